/*
 * Tests CabConfig and CabProcessor with two small synthetic cabinets stored as 96 kHz 32-bit float
 * WAV data. renderChannel copies a signal into every channel and runs processBlock in block-sized
 * slices. waitForCabinet repeatedly renders an impulse until both channels match an offline
 * response, because the convolution takes up a new response asynchronously. The expected output is
 * effectiveResponse scaled by the trim gain and by the sample-rate gain, and after any selection
 * change settleBypass must run before outputs are compared.
 */
#include <gtest/gtest.h>
#include "CabTestHelpers.h"

using namespace cabtest;

namespace
{
// The rate of both synthetic cabinets; it is also the reference rate at which sampleRateGainFor
// returns 1.
constexpr double irRate = 96000.0;

// Two small cabinets stored as 32-bit float WAV files, as the embedded ones are.
struct Cabinets
{
    // The cabinets differ in length (600 and 450 frames), seed and level, so a test can tell which
    // one the engines hold.
    juce::AudioBuffer<float> first = makeResponse (1, 600, 21);
    juce::AudioBuffer<float> second = makeResponse (1, 450, 22, 0.5f);
    juce::MemoryBlock firstWav = makeWav (first, irRate);
    juce::MemoryBlock secondWav = makeWav (second, irRate);

    CabConfig config (bool normaliseBuiltIns = false, bool normaliseUser = false) const
    {
        CabConfig c;
        c.normaliseBuiltInIRs = normaliseBuiltIns;
        c.normaliseUserIR = normaliseUser;
        // addIR returns the config, so calls chain. The config keeps pointers into firstWav and
        // secondWav (the listing test checks the pointer), so a Cabinets must stay alive while a
        // config made from it is decoded.
        c.addIR (static_cast<const char*> (firstWav.getData()), (int) firstWav.getSize())
         .addIR (static_cast<const char*> (secondWav.getData()), (int) secondWav.getSize());
        return c;
    }
};

// For example, 5 dB gives 10^(5/20) ≈ 1.7783, the default trim checked elsewhere, and any value at
// or below -100 dB gives silence.
float trimGainFor (float dB)
{
    return dB > -100.0f ? (float) std::pow (10.0, dB / 20.0) : 0.0f;
}

// 48000 Hz gives 1/sqrt(0.5) ≈ 1.4142, and 192000 Hz gives 1/sqrt(2) ≈ 0.7071.
double sampleRateGainFor (double rate)
{
    return 1.0 / std::sqrt (rate / 96000.0);
}

// Every channel gets the same signal, so any channel can be compared with the same offline result;
// the last slice is shorter when the length is not a multiple of blockSize.
std::vector<float> renderChannel (CabProcessor& cab, const std::vector<float>& signal, int numChannels, int blockSize,
                                  int channelToReturn = 0)
{
    juce::AudioBuffer<float> buffer (numChannels, (int) signal.size());
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, signal[(size_t) i]);

    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        // The block refers to buffer's own channel data at offset start, so processBlock writes
        // its result straight back into buffer.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, start, n);
        cab.processBlock (block, midi);
    }

    std::vector<float> out ((size_t) buffer.getNumSamples());
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        out[(size_t) i] = buffer.getSample (channelToReturn, i);
    return out;
}

// Waits until the cabinet convolves both channels with `response` scaled by `gain`.
bool waitForCabinet (CabProcessor& cab, const std::vector<double>& response, double gain, int blockSize)
{
    std::vector<double> expected (response.size());
    for (size_t i = 0; i < response.size(); ++i)
        expected[i] = response[i] * gain;

    // closeTo stops at the shorter vector, so only the first response.size() samples are compared
    // and the 16 padding samples are not.
    std::vector<float> impulse (response.size() + 16, 0.0f);
    impulse[0] = 1.0f;

    // The cabinet is reset before each channel's render so that the tail from the previous render
    // does not leak in, and channel 1 is rendered only after channel 0 has matched.
    const bool found = waitUntil ([&] {
        cab.reset();
        return closeTo (renderChannel (cab, impulse, 2, blockSize, 0), expected, 1.0e-4)
            && (cab.reset(), closeTo (renderChannel (cab, impulse, 2, blockSize, 1), expected, 1.0e-4));
    });
    // Resetting here leaves the caller with a cleared cabinet whether the wait succeeded or timed
    // out.
    cab.reset();
    return found;
}

// Lets the 0.05 s bypass ramp of the module finish.
void settleBypass (CabProcessor& cab, double rate, int blockSize)
{
    // Renders 0.1 s of silence, twice the ramp length, so at 48000 Hz this is 4800 samples.
    std::vector<float> silence ((size_t) (rate * 0.1), 0.0f);
    renderChannel (cab, silence, 2, blockSize);
}

juce::AudioBuffer<float> fromFileData (const choc::audio::AudioFileData& data)
{
    return ta::toAudioBuffer (data);
}
} // namespace

// Data that is not a WAV file and a null pointer are both skipped, and once three responses are
// listed any further addIR is ignored: one plus three copies of the second leaves three.
TEST (CabConfig, ListsOnlyWavDataAndAtMostThree)
{
    Cabinets cabinets;
    const char notWav[] = "definitely not a RIFF file";

    CabConfig config;
    config.addIR (notWav, (int) sizeof (notWav))
          .addIR (nullptr, 100)
          .addIR (static_cast<const char*> (cabinets.firstWav.getData()), (int) cabinets.firstWav.getSize());
    ASSERT_EQ (config.impulseResponses.size(), 1u);
    EXPECT_EQ (config.impulseResponses[0].sampleRate, irRate);
    EXPECT_EQ (config.impulseResponses[0].size, (int) cabinets.firstWav.getSize());
    EXPECT_EQ (config.impulseResponses[0].data, cabinets.firstWav.getData());

    for (int i = 0; i < 3; ++i)
        config.addIR (static_cast<const char*> (cabinets.secondWav.getData()), (int) cabinets.secondWav.getSize());
    EXPECT_EQ (config.impulseResponses.size(), 3u);
    EXPECT_FALSE (config.normaliseBuiltInIRs);
    EXPECT_FALSE (config.normaliseUserIR);
}

// With both normalise flags off, construction must keep the decoded built-ins sample-exact, set
// the 5 dB trim (1.7783) and select slot 0.
TEST (CabProcessor, ConstructionDecodesTheBuiltInsUnchangedAndSetsTheTrim)
{
    LogCapture log;
    Cabinets cabinets;
    CabProcessor cab (cabinets.config());

    EXPECT_EQ (cab.getName(), "Cab");
    EXPECT_EQ (cab.getModuleTree().getProperty (CabProcessor::convolutionOutId), juce::var (5.0));
    EXPECT_NEAR (cab.getTrimGain(), 1.7783f, 1.0e-4f);
    EXPECT_EQ (cab.getSelectedImpulseResponse(), 0);
    EXPECT_FALSE (log.hasLine ("Trimming and Normalising IR manually!"));

    // An exact comparison works because 32-bit float WAV data is decoded without rounding.
    const auto first = fromFileData (cab.getBuiltInImpulseResponse (0));
    ASSERT_EQ (first.getNumSamples(), cabinets.first.getNumSamples());
    for (int i = 0; i < first.getNumSamples(); ++i)
        ASSERT_EQ (first.getSample (0, i), cabinets.first.getSample (0, i));

    EXPECT_EQ (cab.getBuiltInImpulseResponse (1).sampleRate, irRate);
    EXPECT_EQ (cab.getBuiltInImpulseResponse (2).sampleRate, 0.0); // the third slot stays empty
    EXPECT_EQ (cab.getUserImpulseResponse().sampleRate, 0.0);
}

// At -100 and -120 dB the expected gain is 0, so the relative tolerance becomes 0 and the gain
// must be exactly zero.
TEST (CabProcessor, TrimFollowsTheDecibelRuleAndTheTree)
{
    Cabinets cabinets;
    CabProcessor cab (cabinets.config());

    for (const auto dB : { 5.0f, 0.0f, -6.0f, 12.0f, -99.9f, -100.0f, -120.0f })
    {
        cab.setTrimDB (dB);
        EXPECT_NEAR (cab.getTrimGain(), trimGainFor (dB), trimGainFor (dB) * 1.0e-5f) << dB;
        EXPECT_EQ ((double) cab.getModuleTree().getProperty (CabProcessor::convolutionOutId), (double) dB);
    }

    // Writing the tree property directly must also change the gain, so the gain follows the
    // property and not only setTrimDB.
    cab.getModuleTree().setProperty (CabProcessor::convolutionOutId, -3.0, nullptr);
    EXPECT_FLOAT_EQ (cab.getTrimGain(), trimGainFor (-3.0f));

    // A restored state without the trim brings back the 5 dB default.
    const juce::String stateWithoutTrim ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Cab/>\r\n");
    // This state has no trim property, so restoring it must bring back the 5 dB default in both
    // the gain and the tree.
    cab.setStateInformation (stateWithoutTrim.toRawUTF8(), (int) stateWithoutTrim.getNumBytesAsUTF8());
    EXPECT_NEAR (cab.getTrimGain(), 1.7783f, 1.0e-4f);
    EXPECT_EQ (cab.getModuleTree().getProperty (CabProcessor::convolutionOutId), juce::var (5.0));
}

// Before prepareToPlay the gain is 1, as at 96 kHz. The documented column is the formula rounded
// to four places: at 44100 Hz it gives 1/sqrt(0.459375) ≈ 1.4754.
TEST (CabProcessor, SampleRateGainFollowsTheHostRate)
{
    Cabinets cabinets;
    CabProcessor cab (cabinets.config());
    EXPECT_FLOAT_EQ (cab.getSampleRateGain(), 1.0f);

    struct Case { double rate; float documented; };
    const Case cases[] = { { 44100.0, 1.4754f }, { 48000.0, 1.4142f }, { 88200.0, 1.0433f }, { 96000.0, 1.0f }, { 192000.0, 0.7071f } };

    for (const auto& c : cases)
    {
        cab.prepareToPlay (c.rate, 256);
        EXPECT_NEAR (cab.getSampleRateGain(), sampleRateGainFor (c.rate), 1.0e-6) << c.rate;
        EXPECT_NEAR (cab.getSampleRateGain(), c.documented, 1.0e-4) << c.rate;
    }
}

// Only the built-ins are normalised here, so slot 0 gets no rate gain at 48 kHz. Value 2, the user
// slot in the user-response test, is not normalised and takes the 48 kHz rate gain of sqrt 2.
TEST (CabProcessor, ProgramNormalisedResponsesTakeNoSampleRateGain)
{
    LogCapture log;
    Cabinets cabinets;
    CabProcessor cab (cabinets.config (true, false));
    EXPECT_TRUE (log.hasLine ("Trimming and Normalising IR manually!"));

    cab.prepareToPlay (48000.0, 256);
    cab.setSelectedImpulseResponse (0, true);
    EXPECT_FLOAT_EQ (cab.getSampleRateGain(), 1.0f);
    cab.setSelectedImpulseResponse (2, true);
    EXPECT_NEAR (cab.getSampleRateGain(), std::sqrt (2.0), 1.0e-6);

    // The built-in was normalised to the weighted target at its own rate; the engines play it as stored.
    const auto stored = fromFileData (cab.getBuiltInImpulseResponse (0));
    auto expected = cabinets.first;
    // Running the normaliser at the cabinet's own 96 kHz rate reproduces what construction stored,
    // to within 1e-7.
    ta::ImpulseResponseNormaliser normaliser;
    normaliser.prepare ({ irRate, (juce::uint32) expected.getNumSamples(), 1 });
    normaliser.normaliseImpulseResponse (expected, irRate, true);
    for (int i = 0; i < stored.getNumSamples(); ++i)
        ASSERT_NEAR (stored.getSample (0, i), expected.getSample (0, i), 1.0e-7f);

    cab.setSelectedImpulseResponse (0, true);
    settleBypass (cab, 48000.0, 256);
    // With normalise false, effectiveResponse resamples without the energy step and scales by
    // 96000/48000 = 2. The only other gain is the 5 dB trim, since the rate gain is 1 for this
    // slot.
    EXPECT_TRUE (waitForCabinet (cab, effectiveResponse (stored, irRate, 48000.0, false), trimGainFor (5.0f), 256));
}

struct SelectionCase
{
    int value;
    bool bypassed;
    const char* logLine; // empty when nothing is logged
    int expectedSlot;    // which response the engines hold afterwards: 0 first, 1 second, -1 the previous one
};

// One instance runs for each SelectionCase value in the table below.
class CabSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P (CabSelection, FollowsTheSelectionTable)
{
    const auto c = GetParam();
    constexpr double rate = 96000.0;
    constexpr int blockSize = 256;

    LogCapture log;
    Cabinets cabinets;
    CabProcessor cab (cabinets.config());
    cab.prepareToPlay (rate, blockSize);

    // Start from the second cabinet so that "kept" and "first" can be told apart.
    cab.setSelectedImpulseResponse (3, true);
    settleBypass (cab, rate, blockSize);
    // At 96 kHz the rate gain is 1, so the gain is just the 5 dB trim.
    const auto gain = trimGainFor (5.0f) * sampleRateGainFor (rate);
    ASSERT_TRUE (waitForCabinet (cab, effectiveResponse (cabinets.second, irRate, rate, true), gain, blockSize));
    // Clearing the log here means only lines from the selection under test are seen.
    log.clear();

    cab.setSelectedImpulseResponse (c.value, false);
    EXPECT_EQ (cab.getSelectedImpulseResponse(), c.value);
    EXPECT_EQ (cab.getBypassParameter()->getValue() >= 0.5f, c.bypassed);

    // When no line is expected, the test still checks that the empty-slot warning was not logged.
    if (juce::String (c.logLine).isNotEmpty())
        EXPECT_TRUE (log.hasLine (c.logLine));
    else
        EXPECT_FALSE (log.hasLine ("Trying to select an IR with sampleRate 0.0!!!"));

    settleBypass (cab, rate, blockSize);

    if (c.bypassed)
    {
        // A bypassed cabinet passes the block unprocessed.
        const auto signal = noise (1000, 31);
        EXPECT_EQ (renderChannel (cab, signal, 2, blockSize), signal);

        // Back to the first cabinet: the bypass turns off and the first response is handed over.
        cab.setSelectedImpulseResponse (0, false);
        EXPECT_LT (cab.getBypassParameter()->getValue(), 0.5f);
        settleBypass (cab, rate, blockSize);
        EXPECT_TRUE (waitForCabinet (cab, effectiveResponse (cabinets.first, irRate, rate, true), gain, blockSize));
        return;
    }

    // An expectedSlot of -1 falls through to the second cabinet, which is the one loaded before
    // the selection, so "kept" is checked against it.
    const auto& expected = c.expectedSlot == 0 ? cabinets.first : cabinets.second;
    EXPECT_TRUE (waitForCabinet (cab, effectiveResponse (expected, irRate, rate, true), gain, blockSize));
}

// Value 0 selects the first cabinet, 1 bypasses, 3 selects the second, and 2 and 4 log the
// empty-slot warning and keep the second. Values 7 and -1 keep the second silently.
INSTANTIATE_TEST_SUITE_P (Table, CabSelection,
                          ::testing::Values (SelectionCase { 0, false, "", 0 },
                                             SelectionCase { 1, true, "", -1 },
                                             SelectionCase { 2, false, "Trying to select an IR with sampleRate 0.0!!!", -1 },
                                             SelectionCase { 3, false, "", 1 },
                                             SelectionCase { 4, false, "Trying to select an IR with sampleRate 0.0!!!", -1 },
                                             SelectionCase { 7, false, "", -1 },
                                             SelectionCase { -1, false, "", -1 }));

// Value 1 bypasses, then empty slot 4 turns the bypass off without a response to hand over, so the
// first cabinet must still be the one convolved.
TEST (CabProcessor, NoCabinetKeepsTheEnginesResponse)
{
    constexpr double rate = 48000.0;
    Cabinets cabinets;
    CabProcessor cab (cabinets.config());
    cab.prepareToPlay (rate, 128);
    cab.setSelectedImpulseResponse (0, true);

    cab.setSelectedImpulseResponse (1, false);
    settleBypass (cab, rate, 128);
    // Turning the bypass off again by selecting an empty slot shows that the engines kept their response.
    cab.setSelectedImpulseResponse (4, false);
    settleBypass (cab, rate, 128);
    EXPECT_TRUE (waitForCabinet (cab, effectiveResponse (cabinets.first, irRate, rate, true),
                                 trimGainFor (5.0f) * sampleRateGainFor (rate), 128));
}

// The user response is 48 kHz stereo while the host runs at 44100 Hz. The default config does not
// normalise user responses, so the stored data is the unchanged response at 48000 Hz.
TEST (CabProcessor, UserResponseIsSelectedAfterItIsStored)
{
    constexpr double rate = 44100.0;
    Cabinets cabinets;
    CabProcessor cab (cabinets.config());
    cab.prepareToPlay (rate, 512);
    cab.setSelectedImpulseResponse (0, true);

    // As the processor base loads a user file: prepare it for the slot, store it, select it.
    auto userBuffer = makeResponse (2, 900, 40, 0.6f);
    // The expected response is built from this copy taken before the call, not from userBuffer.
    const auto original = userBuffer;
    cab.setUserImpulseResponse (cab.normaliseInpulseResponse (userBuffer, 48000.0, cab.getNormaliseUserIR(), false));
    cab.setSelectedImpulseResponse (2, false);

    EXPECT_EQ (cab.getUserImpulseResponse().sampleRate, 48000.0);
    settleBypass (cab, rate, 512);
    // Only the response's first channel is convolved, on both channels.
    EXPECT_TRUE (waitForCabinet (cab, effectiveResponse (original, 48000.0, rate, true),
                                 trimGainFor (5.0f) * sampleRateGainFor (rate), 512));
}

struct RenderCase
{
    double rate;
    int preparedBlock;
    int renderBlock;
    int numChannels;
};

class CabRender : public ::testing::TestWithParam<RenderCase> {};

// A 2 dB trim, rather than the default, shows that the trim really reaches the output. Each
// channel is rendered from a reset cabinet and compared with a direct convolution, within a
// tolerance that grows with the peak once it exceeds 1.
TEST_P (CabRender, OutputIsTheOfflineConvolutionWithTrimAndRateGain)
{
    const auto c = GetParam();
    Cabinets cabinets;
    CabProcessor cab (cabinets.config());
    cab.setTrimDB (2.0f);
    cab.prepareToPlay (c.rate, c.preparedBlock);
    cab.setSelectedImpulseResponse (3, true);
    settleBypass (cab, c.rate, c.preparedBlock);

    const auto response = effectiveResponse (cabinets.second, irRate, c.rate, true);
    const auto gain = trimGainFor (2.0f) * sampleRateGainFor (c.rate);
    ASSERT_TRUE (waitForCabinet (cab, response, gain, c.preparedBlock));

    const auto pluck = ta::test::pluckedString (110.0, c.rate, 5000);
    const auto expected = convolve (pluck, response, gain);
    const auto tolerance = 3.0e-5 * std::max (1.0, maxAbs (expected));

    for (int ch = 0; ch < c.numChannels; ++ch)
    {
        cab.reset();
        const auto out = renderChannel (cab, pluck, c.numChannels, c.renderBlock, ch);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR (out[i], expected[i], tolerance) << "channel " << ch << " sample " << i;
    }
}

// Render blocks differ from the prepared size, including single samples and 700-sample blocks
// larger than the prepared 256, and two cases use mono blocks.
INSTANTIATE_TEST_SUITE_P (RatesBlocksAndChannels, CabRender,
                          ::testing::Values (RenderCase { 96000.0, 512, 512, 2 },
                                             RenderCase { 48000.0, 512, 37, 2 },
                                             RenderCase { 44100.0, 256, 1, 1 },
                                             RenderCase { 192000.0, 256, 700, 2 },
                                             RenderCase { 88200.0, 128, 128, 1 }));

// The first cabinet at 96 kHz is used, so the expected gain is only the trim.
TEST (CabProcessor, MonoBlockConvolvesOnlyChannelZero)
{
    constexpr double rate = 96000.0;
    Cabinets cabinets;
    CabProcessor cab (cabinets.config());
    cab.prepareToPlay (rate, 256);
    cab.setSelectedImpulseResponse (0, true);
    settleBypass (cab, rate, 256);
    const auto response = effectiveResponse (cabinets.first, irRate, rate, true);
    const auto gain = trimGainFor (5.0f) * sampleRateGainFor (rate);
    ASSERT_TRUE (waitForCabinet (cab, response, gain, 256));

    // A three-channel block: channels 0 and 1 are convolved, channel 2 only takes the gain.
    const auto signal = noise (800, 50, 0.25f);
    const auto expected = convolve (signal, response, gain);
    // The third channel must equal the input times the gain, with no convolution.
    const auto third = renderChannel (cab, signal, 3, 256, 2);
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_NEAR (third[i], signal[i] * gain, 1.0e-6f);

    cab.reset();
    const auto mono = renderChannel (cab, signal, 1, 256, 0);
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_NEAR (mono[i], expected[i], 2.0e-5);
}

// The trim threshold lies between 9e-5, which counts as silent, and 2e-4, which counts as loud.
// The mono case therefore keeps indices 100 to 899 and drops the 5e-5 sample at 50.
TEST (CabProcessor, TrimmingFollowsTheLoudRangesOfAllChannels)
{
    LogCapture log;
    Cabinets cabinets;
    CabProcessor cab (cabinets.config());

    // Mono, first loud sample at 100, last at 899: 800 samples from index 100.
    juce::AudioBuffer<float> mono (1, 1000);
    mono.clear();
    for (int i = 100; i <= 899; ++i)
        mono.setSample (0, i, i == 100 || i == 899 ? 2.0e-4f : 0.5f * std::sin (0.1f * (float) i));
    mono.setSample (0, 50, 5.0e-5f); // below the threshold
    const auto monoCopy = mono;

    auto result = fromFileData (cab.normaliseInpulseResponse (mono, 96000.0, true, false));
    EXPECT_TRUE (log.hasLine ("Trimming and Normalising IR manually!"));
    ASSERT_EQ (result.getNumSamples(), 800);
    // The normalised result is the trimmed range scaled by one gain.
    const auto scale = result.getSample (0, 1) / monoCopy.getSample (0, 101);
    for (int i = 0; i < 800; i += 50)
        EXPECT_NEAR (result.getSample (0, i), monoCopy.getSample (0, 100 + i) * scale, 1.0e-6f);

    // Stereo: leads 50 and 10, trails 20 and 300 keep the union, samples 10 .. 979.
    juce::AudioBuffer<float> stereo (2, 1000);
    stereo.clear();
    stereo.setSample (0, 50, 0.5f);
    stereo.setSample (0, 979, 0.5f);
    stereo.setSample (1, 10, 0.5f);
    stereo.setSample (1, 699, 0.5f);
    result = fromFileData (cab.normaliseInpulseResponse (stereo, 96000.0, true, false));
    // The union of the loud ranges runs from 10 (channel 1) to 979 (channel 0), which is 970
    // samples. Result index 0 is original sample 10, and indices 40 and 969 are the loud samples
    // at 50 and 979.
    ASSERT_EQ (result.getNumSamples(), 1000 - 10 - 20);
    EXPECT_GT (result.getSample (1, 0), 0.0f);
    EXPECT_GT (result.getSample (0, 40), 0.0f);
    EXPECT_GT (result.getSample (0, 969), 0.0f);

    // Silent: one zero sample per channel, and normalisation keeps it zero.
    juce::AudioBuffer<float> silent (2, 500);
    silent.clear();
    silent.setSample (1, 7, 9.0e-5f);
    // The only nonzero sample, 9e-5, is below the threshold, so each channel trims down to one
    // sample and normalisation must keep it zero rather than amplify it.
    result = fromFileData (cab.normaliseInpulseResponse (silent, 48000.0, true, false));
    ASSERT_EQ (result.getNumChannels(), 2);
    ASSERT_EQ (result.getNumSamples(), 1);
    EXPECT_EQ (result.getSample (0, 0), 0.0f);
    EXPECT_EQ (result.getSample (1, 0), 0.0f);

    // skipTrim normalises the whole response.
    auto untrimmed = monoCopy;
    // With skipTrim set, all 1000 frames are kept, including the quiet ones at the edges.
    EXPECT_EQ (cab.normaliseInpulseResponse (untrimmed, 96000.0, true, true).frames.getNumFrames(), 1000u);
}

TEST (CabProcessor, WithoutTrimAndNormaliseTheResponseIsOnlyCopied)
{
    LogCapture log;
    Cabinets cabinets;
    CabProcessor cab (cabinets.config());
    // The log is cleared after construction so that only the copy call below is watched for the
    // trimming line.
    log.clear();

    auto buffer = makeResponse (2, 321, 60);
    const auto copy = buffer;
    const auto result = cab.normaliseInpulseResponse (buffer, 44100.0, false, false);
    EXPECT_EQ (result.sampleRate, 44100.0);
    const auto decoded = fromFileData (result);
    ASSERT_EQ (decoded.getNumChannels(), 2);
    ASSERT_EQ (decoded.getNumSamples(), 321);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 321; ++i)
            ASSERT_EQ (decoded.getSample (ch, i), copy.getSample (ch, i));
    EXPECT_FALSE (log.hasLine ("Trimming and Normalising IR manually!"));

    juce::AudioBuffer<float> empty;
    // An empty buffer yields zero frames.
    EXPECT_EQ (cab.normaliseInpulseResponse (empty, 44100.0, false, false).frames.getNumFrames(), 0u);
}

TEST (CabProcessor, BuiltInWithoutSampleRateIsNotDecoded)
{
    LogCapture log;
    Cabinets cabinets;
    CabProcessor cab (cabinets.config());
    choc::audio::AudioFileData slot;
    // A sample rate of 0 is refused with a log line, and the slot keeps rate 0, the empty marker.
    cab.initializeImpulseResponse (slot, static_cast<const char*> (cabinets.firstWav.getData()),
                                   (int) cabinets.firstWav.getSize(), 0.0, false, true);
    EXPECT_TRUE (log.hasLine ("Trying to initialize an IR with sampleRate 0.0!!!"));
    EXPECT_EQ (slot.sampleRate, 0.0);

    const char garbage[] = "RIFF....WAVEjunk";
    // A header that names RIFF and WAVE but holds no valid chunks must log exactly one line
    // starting with "Error: " and leave the slot empty.
    cab.initializeImpulseResponse (slot, garbage, (int) sizeof (garbage), 48000.0, false, true);
    EXPECT_EQ (log.countStartingWith ("Error: "), 1);
    EXPECT_EQ (slot.sampleRate, 0.0);
}

TEST (CabProcessor, StockCabinetsDecodeUnchanged)
{
    const juce::File folder (juce::String (TORVANE_SOURCE_DIR) + "/Torvane/resources");
    const auto modern = folder.getChildFile ("KRV450_IR_Modern_v6.wav");
    const auto vintage = folder.getChildFile ("KRV450_IR_Vintage_v7.wav");
    // The stock files are read from the source tree, and the test is skipped when they are absent.
    if (! modern.existsAsFile() || ! vintage.existsAsFile())
        GTEST_SKIP() << "stock cabinets not present";

    juce::MemoryBlock modernData, vintageData;
    modern.loadFileAsData (modernData);
    vintage.loadFileAsData (vintageData);

    CabConfig config;
    config.addIR (static_cast<const char*> (modernData.getData()), (int) modernData.getSize())
          .addIR (static_cast<const char*> (vintageData.getData()), (int) vintageData.getSize());
    ASSERT_EQ (config.impulseResponses.size(), 2u);

    CabProcessor cab (config);
    for (size_t slot = 0; slot < 2; ++slot)
    {
        const auto& decoded = cab.getBuiltInImpulseResponse (slot);
        EXPECT_EQ (decoded.sampleRate, 96000.0);
        EXPECT_EQ (decoded.frames.getNumChannels(), 1u);
        EXPECT_EQ (decoded.frames.getNumFrames(), 23104u);
    }

    // The stream refers to modernData without copying it, and the reader takes ownership of the
    // stream.
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (new juce::MemoryInputStream (modernData, false), true));
    juce::AudioBuffer<float> fromFile ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&fromFile, 0, fromFile.getNumSamples(), 0, true, true);
    const auto stored = fromFileData (cab.getBuiltInImpulseResponse (0));
    for (int i = 0; i < fromFile.getNumSamples(); ++i)
        ASSERT_EQ (stored.getSample (0, i), fromFile.getSample (0, i));

    // The whole module at 48 kHz against an offline convolution of the stored response.
    constexpr double rate = 48000.0;
    cab.prepareToPlay (rate, 512);
    cab.setSelectedImpulseResponse (0, true);
    settleBypass (cab, rate, 512);
    const auto response = effectiveResponse (fromFile, 96000.0, rate, true);
    const auto gain = trimGainFor (5.0f) * sampleRateGainFor (rate);
    ASSERT_TRUE (waitForCabinet (cab, response, gain, 512));

    const auto pluck = ta::test::pluckedString (146.8, rate, 4096);
    const auto expected = convolve (pluck, response, gain);
    // Channel 1 is checked here, the other half of the stereo pair.
    const auto out = renderChannel (cab, pluck, 2, 512, 1);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR (out[i], expected[i], 5.0e-5 * std::max (1.0, maxAbs (expected)));
}

// The slider found is the last slider among the editor's children. It must show the 5 dB default
// over a -12 to 12 range, and moving it to -4 must change the trim gain.
TEST (CabProcessor, EditorShowsTheTrim)
{
    Cabinets cabinets;
    CabProcessor cab (cabinets.config());
    EXPECT_TRUE (cab.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (cab.createEditor());
    ASSERT_NE (dynamic_cast<CabProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 400);
    EXPECT_EQ (editor->getHeight(), 300);

    juce::Slider* slider = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* s = dynamic_cast<juce::Slider*> (child))
            slider = s;
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getValue(), 5.0);
    EXPECT_EQ (slider->getMinimum(), -12.0);
    EXPECT_EQ (slider->getMaximum(), 12.0);

    slider->setValue (-4.0);
    EXPECT_FLOAT_EQ (cab.getTrimGain(), trimGainFor (-4.0f));
}
