#include <gtest/gtest.h>
#include <TA_dsp_modules/TA_dsp_modules.h>

namespace
{
TEST (MakerModuleIds, DoublerKeysInOrder)
{
    const juce::Identifier* keys[] = {
        &ta::DoublerProcessor::pitchLeftId, &ta::DoublerProcessor::pitchRightId, &ta::DoublerProcessor::pitchMaxId,
        &ta::DoublerProcessor::modDepthId, &ta::DoublerProcessor::modDepthMaxId, &ta::DoublerProcessor::modDepthStartId,
        &ta::DoublerProcessor::modLfoFreqId, &ta::DoublerProcessor::modMaxDelayLengthId, &ta::DoublerProcessor::mute1Id,
        &ta::DoublerProcessor::mute1_05Id, &ta::DoublerProcessor::mute2Id, &ta::DoublerProcessor::mute2_05Id,
        &ta::DoublerProcessor::delayLeftId, &ta::DoublerProcessor::delayRightId, &ta::DoublerProcessor::panLeftId,
        &ta::DoublerProcessor::panRightId, &ta::DoublerProcessor::delayRampTimeId, &ta::DoublerProcessor::wetTrimDBId,
        &ta::DoublerProcessor::wetGainId, &ta::DoublerProcessor::dryGainId, &ta::DoublerProcessor::bypassPitchersId,
        &ta::DoublerProcessor::bypassModulatorsId, &ta::DoublerProcessor::allPassFreqId, &ta::DoublerProcessor::bypassAllPassId,
        &ta::DoublerProcessor::polarityId, &ta::DoublerProcessor::windowId,
    };
    const char* texts[] = { "pitchLeft", "pitchRight", "pitchMax", "modDepth", "modDepthMax", "modDepthStart", "modLfoFreq",
                            "modMaxDelayLength", "mute1", "mute1_05", "mute2", "mute2_05", "delayLeft", "delayRight",
                            "panLeft", "panRight", "delayRampTime", "wetTrimDB", "wetGain", "dryGain", "bypassPitchers",
                            "bypassModulators", "allPassFreq", "bypassAllPass", "polarity", "window" };
    static_assert (std::size (keys) == std::size (texts));
    for (size_t i = 0; i < std::size (keys); ++i)
        EXPECT_EQ (keys[i]->toString(), texts[i]);
}

TEST (MakerModuleIds, ParameterIdsAndVersions)
{
    struct Case { const juce::ParameterID* id; const char* text; int version; };
    const Case cases[] = {
        { &ta::DoublerProcessor::AMOUNT_ID, "amount", 1 },
        { &ta::DoublerProcessor::DEPTH_ID, "depth", 2 },
        { &ta::DoublerProcessor::DOUBLER_POWER_ID, "doubler_power", 3 },
        { &ta::PitcherProcessor::PITCH_ID, "pitch", 1 },
        { &ta::PitcherProcessor::MAX_DELAY_MS_ID, "maxDelayMS", 2 },
        { &ta::PitcherProcessor::WINDOW_FUNCTION_ID, "windowFunction", 3 },
        { &ta::PannerProcessor::PAN_ID, "pan", 1 },
        { &ta::SignalsmithReverbProcessor::maxWetId, "maxWet", 1 },
        { &ta::SignalsmithReverbProcessor::monoVolumeId, "monoVolume", 2 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.id->getParamID(), c.text);
        EXPECT_EQ (c.id->getVersionHint(), c.version) << c.text;
    }
}
} // namespace
