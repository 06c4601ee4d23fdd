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

# The shared headers and GoogleTest's, parsed once for every test program: one precompiled
# header made by this small program and reused by the tests (they share its flags exactly; a
# library would compile position-independent code for shared objects, which the programs cannot use).
function(_ta_test_pch_target)
    if(TARGET torvane_test_pch)
        return()
    endif()
    add_executable(torvane_test_pch ${PROJECT_SOURCE_DIR}/tests/common/PrecompiledHeaders.cpp)
    _ta_test_settings(torvane_test_pch)
    target_precompile_headers(torvane_test_pch PRIVATE
        ${TORVANE_PRECOMPILED_HEADERS}
        <gtest/gtest.h>
        <gmock/gmock.h>)
endfunction()

# The common main of every test program, compiled once and linked by each.
function(_ta_test_main_target)
    if(TARGET torvane_test_main)
        return()
    endif()
    add_library(torvane_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp)
    _ta_test_settings(torvane_test_main)
endfunction()

# What every program on the shared code needs: the library, and where the sources and the
# shared fixtures are.
function(_ta_shared_code_settings name)
    target_link_libraries(${name} PRIVATE torvane_shared_code_usage)
    target_compile_definitions(${name} PRIVATE
        TORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        TORVANE_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
endfunction()

function(_ta_test_settings name)
    _ta_shared_code_settings(${name})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
endfunction()

# ta_add_gtest(<name> [NEEDS_DISPLAY] <sources...> [ENVIRONMENT <var=value...>]): one GoogleTest executable linked against the
# whole shared code (every module, the product, the embedded data), registered with ctest.
# NEEDS_DISPLAY runs the program (test discovery included) on the current display, or under a
# virtual X server of its own when there is none, so programs that create components pass on a
# machine without a display.
function(ta_add_gtest name)
    cmake_parse_arguments(TA_GTEST "NEEDS_DISPLAY" "" "ENVIRONMENT" ${ARGN})
    _ta_test_pch_target()
    _ta_test_main_target()
    add_executable(${name} ${TA_GTEST_UNPARSED_ARGUMENTS})
    _ta_test_settings(${name})
    target_link_libraries(${name} PRIVATE torvane_test_main)
    target_precompile_headers(${name} REUSE_FROM torvane_test_pch)
    # Loading the precompiled header costs several seconds per source, so a program's test sources
    # are compiled as one unit: helpers in their unnamed namespaces must not share a name.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    if(TA_GTEST_NEEDS_DISPLAY)
        find_program(TA_XVFB_RUN xvfb-run REQUIRED)
        set_target_properties(${name} PROPERTIES
            CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tests/common/run-with-display.sh")
    endif()
    if(TA_GTEST_SANITIZER_ENVIRONMENT)
        # Set where a sanitizer tree builds test programs from their own folders (tests/sanitizers):
        # the whole program is one test, run with that environment (the sanitizer's options, a
        # test filter) beside its own. Instrumented, a process spends about a second on the
        # framework's start-up and the product's first face, several times what most tests take.
        add_test(NAME ${name} COMMAND ${name})
        set(environment ${TA_GTEST_ENVIRONMENT} ${TA_GTEST_SANITIZER_ENVIRONMENT})
        set_tests_properties(${name} PROPERTIES TIMEOUT 1800 ENVIRONMENT "${environment}")
        return()
    endif()
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 ENVIRONMENT "${TA_GTEST_ENVIRONMENT}")
endfunction()

# ta_add_tool(<name> <sources...>): a console program (benchmark, generator) on the shared code.
# Where the tests are built too, a tool takes their settings and precompiled header instead of
# parsing the framework's headers on its own.
function(ta_add_tool name)
    add_executable(${name} ${ARGN})
    if(TORVANE_BUILD_TESTS)
        _ta_test_pch_target()
        _ta_test_settings(${name})
        target_precompile_headers(${name} REUSE_FROM torvane_test_pch)
    else()
        _ta_shared_code_settings(${name})
    endif()
endfunction()

# ta_add_hosting_test(<name> <sources...> [ENVIRONMENT <var=value...>]
#                     [ENVIRONMENT_MODIFICATION <var=op:value...>]): a GoogleTest program with
# its own main that loads the built VST3 bundle as a host does (the modifications, e.g.
# "DISPLAY=unset:", change the environment ctest runs it in). It shares the plug-in's compiled
# framework (built with VST3 hosting for this) instead of compiling one of its own; the bundle it
# loads keeps its own copy.
function(ta_add_hosting_test name)
    cmake_parse_arguments(TA_HOST "" "" "ENVIRONMENT;ENVIRONMENT_MODIFICATION" ${ARGN})
    include(GoogleTest)
    add_executable(${name} ${TA_HOST_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
    target_link_libraries(${name} PRIVATE torvane_shared_code_usage GTest::gtest)
    target_compile_definitions(${name} PRIVATE
        TORVANE_VST3_BUNDLE="$<GENEX_EVAL:$<TARGET_PROPERTY:Torvane_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
    add_dependencies(${name} Torvane_VST3)
    if(TA_HOST_ENVIRONMENT_MODIFICATION)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600
            ENVIRONMENT_MODIFICATION "${TA_HOST_ENVIRONMENT_MODIFICATION}")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 ENVIRONMENT "${TA_HOST_ENVIRONMENT}")
    endif()
endfunction()
