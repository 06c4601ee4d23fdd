/*
 * Pins the identifier strings of several modules' parameters and tree keys, so that renaming or
 * reordering a constant cannot silently change saved state or host automation. Each test pairs
 * pointers to the library's constants with the expected text and compares them in order. The
 * parameter IDs also carry version hints, and the seven-band EQ test checks that the module's band
 * table refers to the same keys.
 */
#include <gtest/gtest.h>
#include <TA_dsp_modules/TA_dsp_modules.h>

namespace
{
TEST (MakerModuleIds, DoublerKeysInOrder)
{
    // Pointers keep the constants themselves in the table, in the same order as texts below.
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
    // A key added to one array and not the other fails at compile time, before the loop could read
    // past the shorter array.
    static_assert (std::size (keys) == std::size (texts));
    for (size_t i = 0; i < std::size (keys); ++i)
        EXPECT_EQ (keys[i]->toString(), texts[i]);
}

TEST (MakerModuleIds, ParameterIdsAndVersions)
{
    // The version hint is part of each ParameterID, so a changed hint fails here just as a changed
    // name does.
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

// The seven-band EQ's keys, in declaration order: per band frequency, gain (not for the cut bands)
// and Q, then the seven on flags in band order.
TEST (MakerModuleIds, SimpleEQKeysInOrder)
{
    using EQ = ta::SimpleEQProcessor;
    const juce::Identifier* keys[] = {
        &EQ::lowCutFreqId, &EQ::lowCutQId, &EQ::lowShelfFreqId, &EQ::lowShelfGainId, &EQ::lowShelfQId,
        &EQ::lowMidPeakFreqId, &EQ::lowMidPeakGainId, &EQ::lowMidPeakQId, &EQ::midMidPeakFreqId, &EQ::midMidPeakGainId,
        &EQ::midMidPeakQId, &EQ::highMidPeakFreqId, &EQ::highMidPeakGainId, &EQ::highMidPeakQId, &EQ::highShelfFreqId,
        &EQ::highShelfGainId, &EQ::highShelfQId, &EQ::highCutFreqId, &EQ::highCutQId,
        &EQ::lowCutOnId, &EQ::lowShelfOnId, &EQ::lowMidPeakOnId, &EQ::midMidPeakOnId, &EQ::highMidPeakOnId,
        &EQ::highShelfOnId, &EQ::highCutOnId,
    };
    const char* texts[] = { "lowCutFreq", "lowCutQ", "lowShelfFreq", "lowShelfGain", "lowShelfQ",
                            "lowMidPeakFreq", "lowMidPeakGain", "lowMidPeakQ", "midMidPeakFreq", "midMidPeakGain",
                            "midMidPeakQ", "highMidPeakFreq", "highMidPeakGain", "highMidPeakQ", "highShelfFreq",
                            "highShelfGain", "highShelfQ", "highCutFreq", "highCutQ",
                            "lowCutOn", "lowShelfOn", "lowMidPeakOn", "midMidPeakOn", "highMidPeakOn",
                            "highShelfOn", "highCutOn" };
    static_assert (std::size (keys) == std::size (texts));
    for (size_t i = 0; i < std::size (keys); ++i)
        EXPECT_EQ (keys[i]->toString(), texts[i]);

    // The module's band table names the same keys, band by band.
    const auto& bands = EQ::getBandIds();
    // Each row gives one band's indexes into keys for its frequency, gain, Q and on flag, with 99
    // marking a band that has no gain. Row 1, for example, names lowShelfFreq, lowShelfGain,
    // lowShelfQ and lowShelfOn at 2, 3, 4 and 20.
    const size_t bandKeys[][4] = { { 0, 99, 1, 19 }, { 2, 3, 4, 20 }, { 5, 6, 7, 21 }, { 8, 9, 10, 22 },
                                   { 11, 12, 13, 23 }, { 14, 15, 16, 24 }, { 17, 99, 18, 25 } };
    for (size_t band = 0; band < bands.size(); ++band)
    {
        EXPECT_EQ (bands[band].frequency, *keys[bandKeys[band][0]]) << band;
        // The cut bands must have an invalid gain identifier; the guarded check below means index
        // 99 is never read.
        EXPECT_EQ (bands[band].gain.isValid(), bandKeys[band][1] != 99) << band;
        if (bands[band].gain.isValid())
            EXPECT_EQ (bands[band].gain, *keys[bandKeys[band][1]]) << band;
        EXPECT_EQ (bands[band].q, *keys[bandKeys[band][2]]) << band;
        EXPECT_EQ (bands[band].on, *keys[bandKeys[band][3]]) << band;
    }
}
} // namespace
