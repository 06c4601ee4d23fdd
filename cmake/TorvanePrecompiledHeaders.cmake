# Every source of our modules and of the product includes the framework's headers and the large
# library headers the amp stage exposes (Eigen, JSON): they are parsed once per target in a
# precompiled header instead of once per source file.

set(TORVANE_PRECOMPILED_HEADERS
    <juce_audio_utils/juce_audio_utils.h>
    <juce_dsp/juce_dsp.h>
    <Eigen/Dense>
    <nlohmann/json.hpp>)

# ta_precompile_shared_headers(<target>): a precompiled header for <target>'s own sources. The
# framework's module sources that a target compiles set options before they include their own
# headers, so they are compiled without it, and so is our unit that does the same (it asks for the
# window system's headers).
function(ta_precompile_shared_headers target)
    target_precompile_headers(${target} PRIVATE ${TORVANE_PRECOMPILED_HEADERS})
    get_target_property(module_path juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    file(GLOB_RECURSE framework_sources "${module_path}/*.cpp")
    set_source_files_properties(${framework_sources} ${PROJECT_SOURCE_DIR}/modules/TA_core/TA_core_display.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    if(TORVANE_SANITIZER)
        # The sanitizer trees build the framework only to instrument it: unoptimised, its interface,
        # hosting and file-format code compiles in about a third of the time. What every state load
        # and every block runs (strings, XML, value trees, buffers, the convolution) stays at the
        # tree's -O1 with our own code, so the checks and the fuzzer keep their pace.
        set(hot_modules juce_core juce_data_structures juce_audio_basics juce_dsp)
        foreach(source ${framework_sources})
            get_filename_component(module ${source} NAME_WE)
            if(NOT module IN_LIST hot_modules)
                set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -O0)
            endif()
        endforeach()
    endif()
endfunction()
