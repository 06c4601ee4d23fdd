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

# ta_add_gtest(<name> <sources...>): one GoogleTest executable linked against the whole
# shared code (every module, the product, the embedded data), registered with ctest.
function(ta_add_gtest name)
    if(NOT TARGET GTest::gtest)
        find_package(GTest REQUIRED)
        include(GoogleTest)
    endif()
    add_executable(${name} ${ARGN} ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
    target_link_libraries(${name} PRIVATE torvane_shared_code_usage GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        TORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        TORVANE_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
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
