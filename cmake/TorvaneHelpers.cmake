# Test and tool executables link the plug-in's shared-code library directly, so JUCE is
# compiled once per build tree. They see its include paths and definitions through this target.
add_library(torvane_shared_code_usage INTERFACE)
target_include_directories(torvane_shared_code_usage INTERFACE
    $<TARGET_PROPERTY:Torvane,INCLUDE_DIRECTORIES>)
target_compile_definitions(torvane_shared_code_usage INTERFACE
    $<TARGET_PROPERTY:Torvane,COMPILE_DEFINITIONS>)
target_compile_options(torvane_shared_code_usage INTERFACE
    $<TARGET_PROPERTY:Torvane,COMPILE_OPTIONS>)
target_link_libraries(torvane_shared_code_usage INTERFACE Torvane torvane_libs)

# ta_add_gtest(<name> [XVFB] <sources...>): one GoogleTest executable linked against the whole
# shared code (every module, the product, the embedded data), registered with ctest.
# XVFB: the program creates components, which need an X display; it is registered as one ctest
# entry that runs under its own virtual X server, so the tests pass on a machine with no display.
function(ta_add_gtest name)
    cmake_parse_arguments(TA_GTEST "XVFB" "" "" ${ARGN})
    if(NOT TARGET GTest::gtest)
        find_package(GTest REQUIRED)
        include(GoogleTest)
    endif()
    add_executable(${name} ${TA_GTEST_UNPARSED_ARGUMENTS} ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
    target_link_libraries(${name} PRIVATE torvane_shared_code_usage GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        TORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        TORVANE_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
    include(GoogleTest)
    if(TA_GTEST_XVFB)
        find_program(XVFB_RUN_PROGRAM xvfb-run REQUIRED)
        add_test(NAME ${name}
                 COMMAND ${XVFB_RUN_PROGRAM} -a -s "-screen 0 1600x1000x24" $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES TIMEOUT 600)
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
    endif()
endfunction()

# ta_add_tool(<name> <sources...>): a console program (benchmark, generator) on the shared code.
function(ta_add_tool name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE torvane_shared_code_usage)
    target_compile_definitions(${name} PRIVATE
        TORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        TORVANE_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
endfunction()
