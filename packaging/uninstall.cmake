# Removes the files an install wrote, as its manifest lists them, below the same DESTDIR as then
# (the manifest holds the final paths), and then the game's own folders once they are empty.
# Shared folders such as share/applications stay even when empty: other software may expect
# them.
#
# Usage: [DESTDIR=<dir>] cmake -DMANIFEST=<build>/install_manifest.txt -DOWN_FOLDERS=<paths>
#        -P uninstall.cmake
# OWN_FOLDERS holds the final absolute paths of the game's folders, deepest first.
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "${MANIFEST} is missing: nothing was installed from this build folder")
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(path IN LISTS installed)
    set(path "$ENV{DESTDIR}${path}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        message(STATUS "Removing ${path}")
        file(REMOVE "${path}")
    endif()
endforeach()
foreach(folder IN LISTS OWN_FOLDERS)
    set(folder "$ENV{DESTDIR}${folder}")
    if(IS_DIRECTORY "${folder}")
        file(GLOB left "${folder}/*" "${folder}/.*")
        if(NOT left)
            message(STATUS "Removing ${folder}/")
            file(REMOVE_RECURSE "${folder}")
        endif()
    endif()
endforeach()
