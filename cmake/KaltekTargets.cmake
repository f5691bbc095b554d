# Helpers that give every library, test and benchmark of the project the same shape:
# one static library per source folder, includes from src/, warnings as errors for our own code.

set(KALTESK_SOURCE_ROOT "${PROJECT_SOURCE_DIR}/src")

function(kt_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    # The fuzz build uses clang, whose warnings differ from those of the g++ build that gates the
    # code: there they are shown, not fatal.
    if(KALTESK_FUZZ)
        target_compile_options(${target} PRIVATE -Wno-error)
    endif()
endfunction()

# kt_add_library(<name> [FOLDERS <folders...>] [FILES <files...>] [EXCLUDE <files...>] DEPS <targets...>):
# the static library kt_<name> from src/<name>/*.cpp, or from src/<folder>/*.cpp of every folder
# listed (one library, a folder per part). FILES (paths under src/) takes exactly those sources
# instead; EXCLUDE leaves the named sources (paths under src/) to another library.
function(kt_add_library name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;FILES;EXCLUDE;DEPS" ${ARGN})
    if(NOT ARG_FOLDERS)
        set(ARG_FOLDERS ${name})
    endif()
    set(sources "")
    if(ARG_FILES)
        foreach(file IN LISTS ARG_FILES)
            list(APPEND sources "${KALTESK_SOURCE_ROOT}/${file}")
        endforeach()
    else()
        foreach(folder IN LISTS ARG_FOLDERS)
            file(GLOB folder_sources CONFIGURE_DEPENDS "${KALTESK_SOURCE_ROOT}/${folder}/*.cpp")
            list(APPEND sources ${folder_sources})
        endforeach()
    endif()
    foreach(file IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources "${KALTESK_SOURCE_ROOT}/${file}")
    endforeach()
    # A folder's main.cpp belongs to its executable, not to the library.
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(kt_${name} STATIC ${sources})
    target_include_directories(kt_${name} PUBLIC "${KALTESK_SOURCE_ROOT}")
    target_link_libraries(kt_${name} PUBLIC ${ARG_DEPS})
    kt_warnings(kt_${name})
endfunction()

# kt_add_test_folder(<folder> DEPS <targets...>): one GoogleTest program per test folder.
function(kt_add_test_folder folder)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp")
    set(target test_${folder})
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} kt_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    kt_warnings(${target})
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "KT_TEST_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# kt_add_benchmark(<name> <source> DEPS <targets...>)
function(kt_add_benchmark name source)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_executable(bench_${name} ${source})
    target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    kt_warnings(bench_${name})
endfunction()
