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

# ta_add_gtest(<name> [NEEDS_DISPLAY] <sources...>): one GoogleTest executable linked against the
# whole shared code (every module, the product, the embedded data), registered with ctest.
# NEEDS_DISPLAY runs the program (test discovery included) under its own virtual X server, so
# programs that create components pass on a machine without a display.
function(ta_add_gtest name)
    cmake_parse_arguments(TA_GTEST "NEEDS_DISPLAY" "" "" ${ARGN})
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
    if(TA_GTEST_NEEDS_DISPLAY)
        find_program(TA_XVFB_RUN xvfb-run REQUIRED)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${TA_XVFB_RUN};-a")
    endif()
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# ta_add_tool(<name> <sources...>): a console program (benchmark, generator) on the shared code.
function(ta_add_tool name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE torvane_shared_code_usage)
    target_compile_definitions(${name} PRIVATE
        TORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        TORVANE_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
endfunction()
