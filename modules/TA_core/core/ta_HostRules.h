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

// The host is asked once per process.
inline HostType currentHostType()
{
    static const HostType type = juce::PluginHostType().type;
    return type;
}
} // namespace ta::HostRules
