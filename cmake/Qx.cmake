# Build helpers shared by every folder of the tree.

# Adds every folder below DIR that holds a CMakeLists.txt, in name order. A folder
# without one is searched further down; a folder with one owns what lies beneath it.
function(qx_add_subdirs dir)
    if(NOT IS_DIRECTORY ${dir})
        return()
    endif()
    if(EXISTS ${dir}/CMakeLists.txt AND NOT dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
        add_subdirectory(${dir})
        return()
    endif()
    file(GLOB children LIST_DIRECTORIES true ${dir}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${child})
            qx_add_subdirs(${child})
        endif()
    endforeach()
endfunction()

set(QX_TEST_ENV
    "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")

# qx_add_test(NAME n SOURCES ... [LIBS ...] [LABELS ...])
# One GoogleTest program, run by CTest. LABELS threads also puts it in the
# ThreadSanitizer run.
function(qx_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT QX_TESTS)
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${QX_TEST_ENV}"
        LABELS "unit;${T_LABELS}")
    if("threads" IN_LIST T_LABELS)
        add_dependencies(tests_threads ${T_NAME})
    endif()
endfunction()

# qx_add_fuzz(NAME n SOURCES ... [LIBS ...])
# A libFuzzer target whose seed corpus is the folder corpus/ beside its
# CMakeLists.txt. In the fuzz build it links libFuzzer; in the other builds the
# same entry replays the corpus as a test.
function(qx_add_fuzz)
    cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
    set_property(GLOBAL APPEND PROPERTY QX_FUZZ_TARGETS "${F_NAME} ${corpus}")
    if(QX_FUZZ)
        add_executable(${F_NAME} ${F_SOURCES})
        target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
        target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
        target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
        add_dependencies(fuzz_all ${F_NAME})
    elseif(QX_TESTS)
        add_executable(${F_NAME} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
        target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
        target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
        add_test(NAME ${F_NAME}_corpus COMMAND ${F_NAME} ${corpus})
        set_tests_properties(${F_NAME}_corpus PROPERTIES ENVIRONMENT "${QX_TEST_ENV}"
            LABELS "fuzz-replay")
    endif()
endfunction()

# qx_add_bench(NAME n SOURCES ... [LIBS ...]): a Google Benchmark program.
function(qx_add_bench)
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
    if(NOT QX_BENCH)
        return()
    endif()
    add_executable(${B_NAME} ${B_SOURCES})
    target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# qx_parted_library(name): a shared library that several parts of the tree add
# to, each through a fragment NAME.cmake beside this CMakeLists.txt that calls
# target_sources / target_link_libraries on the target. No fragment, no library.
function(qx_parted_library name)
    file(GLOB parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
    if(NOT parts)
        return()
    endif()
    list(SORT parts)
    add_library(${name} SHARED)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC qxbase)
    foreach(part ${parts})
        include(${part})
    endforeach()
endfunction()

# qx_closed_floor(floor): the static library FLOOR alone over what it links,
# every object taken, as a shared object FLOOR_closed that may leave no symbol
# undefined, so that a call from the floor up into one above it stops the
# build. (Nothing to build where shared objects cannot link closed.)
function(qx_closed_floor floor)
    if(NOT QX_CLOSED_LINK_FLAG)
        return()
    endif()
    add_library(${floor}_closed SHARED $<TARGET_OBJECTS:${floor}>)
    target_link_libraries(${floor}_closed PRIVATE ${floor})
endfunction()
