# Removes the files an install wrote, as its manifest lists them (with the DESTDIR it had), and
# then the game's own folders once they are empty. Shared folders such as share/applications
# stay even when empty: other software may expect them.
#
# Usage: cmake -DMANIFEST=<build>/install_manifest.txt -DOWN_FOLDERS=<paths> -P uninstall.cmake
# OWN_FOLDERS holds the final absolute paths of the game's folders, deepest first; a folder that
# holds installed files is removed when its path ends with one of them, whatever DESTDIR stood
# before it.
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "${MANIFEST} is missing: nothing was installed from this build folder")
endif()
file(STRINGS "${MANIFEST}" installed)
set(folders)
foreach(path IN LISTS installed)
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        message(STATUS "Removing ${path}")
        file(REMOVE "${path}")
    endif()
    get_filename_component(folder "${path}" DIRECTORY)
    list(APPEND folders "${folder}")
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(own IN LISTS OWN_FOLDERS)
    string(LENGTH "${own}" ownLength)
    foreach(folder IN LISTS folders)
        string(LENGTH "${folder}" length)
        if(length LESS ownLength OR NOT IS_DIRECTORY "${folder}")
            continue()
        endif()
        math(EXPR start "${length} - ${ownLength}")
        string(SUBSTRING "${folder}" ${start} -1 tail)
        file(GLOB left "${folder}/*" "${folder}/.*")
        if(tail STREQUAL own AND NOT left)
            message(STATUS "Removing ${folder}/")
            file(REMOVE_RECURSE "${folder}")
        endif()
    endforeach()
endforeach()
