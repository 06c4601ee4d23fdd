#pragma once

// Host-dependent behaviour as pure functions of the host and wrapper type, so every host's
// answer can be checked without that host.
namespace ta::HostRules
{
using HostType = juce::PluginHostType::HostType;

inline bool isCubase (HostType t) noexcept
{
    using H = juce::PluginHostType;
    return t == H::SteinbergCubase4 || t == H::SteinbergCubase5 || t == H::SteinbergCubase5Bridged
        || t == H::SteinbergCubase6 || t == H::SteinbergCubase7 || t == H::SteinbergCubase8
        || t == H::SteinbergCubase8_5 || t == H::SteinbergCubase9 || t == H::SteinbergCubase9_5
        || t == H::SteinbergCubase10 || t == H::SteinbergCubase10_5 || t == H::SteinbergCubaseGeneric;
}

// Hosts that give a guitar track a mono input of their own start in stereo-input mode.
inline bool defaultMonoInputMode (HostType t, juce::AudioProcessor::WrapperType wrapper) noexcept
{
    using H = juce::PluginHostType;
    if (wrapper == juce::AudioProcessor::wrapperType_AAX)
        return false;
    return ! (t == H::AvidProTools || t == H::AppleLogic || t == H::StudioOne || isCubase (t));
}

// Logic feeds a mono track's signal to both outputs 3 dB lower; the family base makes up for it.
inline bool needsMonoToStereoBoost (HostType t) noexcept { return t == juce::PluginHostType::AppleLogic; }

// Hosts that count the main buses' channels once, when they load the plug-in, and hand over that
// many channels with every block whatever arrangement they ask for later: Ardour asks for a mono
// input on a mono track and keeps handing over two channels. The framework answers a block whose
// channel count differs from the bus layout with silence, so there the main buses keep the
// channel counts they were loaded with.
inline bool keepsChannelCountsFromLoad (HostType t) noexcept { return t == juce::PluginHostType::Ardour; }

// The host is asked once per process. Ardour's headless session tool has a name of its own but
// lives in Ardour's folder.
inline HostType currentHostType()
{
    static const HostType type = []
    {
        const auto detected = juce::PluginHostType().type;
        if (detected == juce::PluginHostType::UnknownHost && juce::PluginHostType::getHostPath().containsIgnoreCase ("ardour"))
            return juce::PluginHostType::Ardour;
        return detected;
    }();
    return type;
}
} // namespace ta::HostRules
