# Shared compile settings and the helpers every module uses to declare tests,
# benchmarks and fuzz targets.

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(DISC_WERROR)
    add_compile_options(-Werror)
endif()

if(DISC_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(DISC_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "DISC_FUZZ needs clang (configure with CXX=clang++)")
endif()
# The libraries a fuzz target links carry the coverage counters too, or the fuzzer runs blind
# through the code it is meant to explore.
if(DISC_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

set(DISC_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
set(DISC_BENCH_DIR ${CMAKE_BINARY_DIR}/bench)
set(DISC_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)

# ---- Module boundaries -------------------------------------------------------------------
#
# No folder of the source tree is on any include path. A module's library target publishes the
# headers other modules may use with disc_public_headers: they are linked into
# build/include/<target>/<module>/, the target's public include path, so `#include
# "board/board.h"` works wherever `board` is linked and `#include "engine/search.h"` fails
# outside the engine. The targets of a module itself (its libraries, tests, benchmarks, fuzz
# targets and tools) see all of the module's headers through build/private/<module>/, a link
# to the module's folder.

# The module of the folder being configured: its first folder below the project's.
function(disc_module_of_current_dir out)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" module "${relative}")
    set(${out} ${module} PARENT_SCOPE)
endfunction()

# disc_private_headers(<target> [<module>]): <target> may include every header of <module>
# (default: the module it is declared in).
function(disc_private_headers target)
    if(ARGC GREATER 1)
        set(module ${ARGV1})
    else()
        disc_module_of_current_dir(module)
    endif()
    set(root ${CMAKE_BINARY_DIR}/private/${module})
    if(NOT IS_SYMLINK ${root}/${module})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${module} ${root}/${module} SYMBOLIC)
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PRIVATE ${root})
    endif()
endfunction()

# disc_public_headers(<target> <header>...): the headers of the current module that users of
# <target> may include, as "<module>/<header>"; the target itself sees the whole module.
function(disc_public_headers target)
    disc_module_of_current_dir(module)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/${module})
    foreach(header ${ARGN})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${module}/${header}
             SYMBOLIC)
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
        disc_private_headers(${target} ${module})
    endif()
endfunction()

# disc_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One GoogleTest program, registered with CTest under <name>; it sees its module's headers.
function(disc_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    disc_private_headers(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DISC_TEST_DIR})
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

# disc_bench(<name> SOURCES <files...> LIBS <targets...>): a Google Benchmark program,
# built only with DISC_BENCH and run by `make bench`.
function(disc_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT DISC_BENCH)
        return()
    endif()
    add_executable(${name} ${B_SOURCES})
    disc_private_headers(${name})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DISC_BENCH_DIR})
endfunction()

# disc_fuzz(<name> SOURCES <files...> LIBS <targets...>): a libFuzzer target, built only
# with DISC_FUZZ and run for a bounded time by `make fuzz`.
function(disc_fuzz name)
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT DISC_FUZZ)
        return()
    endif()
    add_executable(${name} ${F_SOURCES})
    disc_private_headers(${name})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DISC_FUZZ_DIR})
endfunction()
