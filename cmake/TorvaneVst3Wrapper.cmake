# The product's VST3 target compiles a copy of the installed JUCE VST3 wrapper with our fixes
# applied, each a patch in cmake/patches/ that says why: damaged state trailers, and the Linux
# plug-in message thread that an exception used to end (its header is copied beside the wrapper
# and included from there). Include this file after juce_add_plugin. Configuration stops if a
# patch does not apply, so a build never silently ships an unfixed wrapper.

function(_ta_use_checked_vst3_wrapper)
    if(NOT TARGET juce_audio_plugin_client_VST3)
        return()
    endif()

    get_target_property(module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client "${module_path}/juce_audio_plugin_client")
    set(patch_files
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce-7.0.5-vst3-wrapper-state-trailer.patch"
        "${PROJECT_SOURCE_DIR}/cmake/patches/juce-7.0.5-linux-message-thread-survives-exceptions.patch")
    set(message_thread_header "utility/juce_LinuxMessageThread.h")
    set(stage "${CMAKE_BINARY_DIR}/juce_vst3_checked_stage")
    set(out "${CMAKE_BINARY_DIR}/juce_vst3_checked")

    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${patch_files} "${client}/VST3/juce_VST3_Wrapper.cpp" "${client}/${message_thread_header}")

    file(REMOVE_RECURSE "${stage}")
    file(COPY "${client}/VST3" "${client}/juce_audio_plugin_client_VST3.cpp"
        DESTINATION "${stage}/juce_audio_plugin_client")
    file(COPY "${client}/${message_thread_header}" DESTINATION "${stage}/juce_audio_plugin_client/utility")

    find_program(TA_PATCH_PROGRAM patch REQUIRED)
    foreach(patch_file IN LISTS patch_files)
        execute_process(
            COMMAND "${TA_PATCH_PROGRAM}" -p1 --forward --batch --no-backup-if-mismatch -i "${patch_file}"
            WORKING_DIRECTORY "${stage}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)
        if(NOT patch_result EQUAL 0)
            message(FATAL_ERROR "The VST3 wrapper fix ${patch_file} does not apply to ${client}:\n${patch_output}")
        endif()
    endforeach()

    # The wrapper's other neighbours stay where they are: the module's own headers include the
    # same files, and a second copy would define everything twice. Only the wrapper includes the
    # message-thread header, so its patched copy beside the wrapper is the one used.
    set(wrapper "${stage}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
    file(READ "${wrapper}" text)
    string(REPLACE "#include \"../utility/" "#include \"${client}/utility/" text "${text}")
    string(REPLACE "#include \"${client}/${message_thread_header}\"" "#include \"../${message_thread_header}\"" text "${text}")
    file(WRITE "${wrapper}" "${text}")

    # Copied only when changed, so reconfiguring does not rebuild the wrapper.
    file(GLOB_RECURSE staged RELATIVE "${stage}" "${stage}/*")
    foreach(f IN LISTS staged)
        get_filename_component(dir "${out}/${f}" DIRECTORY)
        file(MAKE_DIRECTORY "${dir}")
        file(COPY_FILE "${stage}/${f}" "${out}/${f}" ONLY_IF_DIFFERENT)
    endforeach()
    file(REMOVE_RECURSE "${stage}")

    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    set(replaced)
    foreach(source IN LISTS sources)
        if(source MATCHES "juce_audio_plugin_client_VST3\\.cpp$")
            set(source "${out}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
            set(found TRUE)
        endif()
        list(APPEND replaced "${source}")
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "The VST3 wrapper source was not found among: ${sources}")
    endif()
    set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${replaced}")
endfunction()

_ta_use_checked_vst3_wrapper()
