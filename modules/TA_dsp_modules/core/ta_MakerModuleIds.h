/*
 * Declares, in namespace ta, four classes that hold nothing but inline static key constants: plain
 * juce::Identifier tree keys for the doubler, and juce::ParameterID values for all four. Being
 * inline static members, each constant is a single object shared by every translation unit that
 * includes the header, built during static initialisation. The classes have no other members, so
 * nothing here processes audio.
 */
#pragma once

// Keys of the maker's other DSP modules (doubler, pitcher, panner, reverb). The modules themselves ship
// with other products of the maker, not with this one: only their vocabulary lives here, so that shared
// tools reading these keys (the developer graph view's doubler editor) build without them.
namespace ta
{
class DoublerProcessor
{
public:
    // A juce::Identifier compares by its pooled string, so a look-up matches only this exact
    // spelling, case included.
    inline static const juce::Identifier pitchLeftId { "pitchLeft" };
    inline static const juce::Identifier pitchRightId { "pitchRight" };
    inline static const juce::Identifier pitchMaxId { "pitchMax" };
    inline static const juce::Identifier modDepthId { "modDepth" };
    inline static const juce::Identifier modDepthMaxId { "modDepthMax" };
    inline static const juce::Identifier modDepthStartId { "modDepthStart" };
    inline static const juce::Identifier modLfoFreqId { "modLfoFreq" };
    inline static const juce::Identifier modMaxDelayLengthId { "modMaxDelayLength" };
    inline static const juce::Identifier mute1Id { "mute1" };
    inline static const juce::Identifier mute1_05Id { "mute1_05" };
    inline static const juce::Identifier mute2Id { "mute2" };
    inline static const juce::Identifier mute2_05Id { "mute2_05" };
    inline static const juce::Identifier delayLeftId { "delayLeft" };
    inline static const juce::Identifier delayRightId { "delayRight" };
    inline static const juce::Identifier panLeftId { "panLeft" };
    inline static const juce::Identifier panRightId { "panRight" };
    inline static const juce::Identifier delayRampTimeId { "delayRampTime" };
    inline static const juce::Identifier wetTrimDBId { "wetTrimDB" };
    inline static const juce::Identifier wetGainId { "wetGain" };
    inline static const juce::Identifier dryGainId { "dryGain" };
    inline static const juce::Identifier bypassPitchersId { "bypassPitchers" };
    inline static const juce::Identifier bypassModulatorsId { "bypassModulators" };
    inline static const juce::Identifier allPassFreqId { "allPassFreq" };
    inline static const juce::Identifier bypassAllPassId { "bypassAllPass" };
    inline static const juce::Identifier polarityId { "polarity" };
    inline static const juce::Identifier windowId { "window" };

    // The second argument is the ParameterID's version hint, not an index or a default value.
    inline static const juce::ParameterID AMOUNT_ID { "amount", 1 };
    inline static const juce::ParameterID DEPTH_ID { "depth", 2 };
    inline static const juce::ParameterID DOUBLER_POWER_ID { "doubler_power", 3 };
};

class PitcherProcessor
{
public:
    // The pitcher, panner and reverb carry parameter IDs only, and their hints start again at 1 in
    // each class.
    inline static const juce::ParameterID PITCH_ID { "pitch", 1 };
    inline static const juce::ParameterID MAX_DELAY_MS_ID { "maxDelayMS", 2 };
    inline static const juce::ParameterID WINDOW_FUNCTION_ID { "windowFunction", 3 };
};

class PannerProcessor
{
public:
    inline static const juce::ParameterID PAN_ID { "pan", 1 };
};

class SignalsmithReverbProcessor
{
public:
    inline static const juce::ParameterID maxWetId { "maxWet", 1 };
    inline static const juce::ParameterID monoVolumeId { "monoVolume", 2 };
};
} // namespace ta
