#include "PanelTestHelpers.h"
#include "TemporaryFolder.h"
#include "TestSignals.h"

namespace
{
using namespace ta::test;

constexpr double takeRate = 48000.0;
constexpr int takeBlock = 480;
constexpr double takeFrequency = 400.0; // a period of exactly 120 samples at 48 kHz
constexpr int takePeriod = 120;

// How far a signal is from repeating itself every `lag` samples, relative to its energy, from
// `start` on (0: periodic).
double periodicityError (const std::vector<float>& x, int lag, size_t start)
{
    double diff = 0.0, energy = 0.0;
    for (size_t n = start; n + (size_t) lag < x.size(); ++n)
    {
        const auto d = (double) x[n] - (double) x[n + (size_t) lag];
        diff += d * d;
        energy += (double) x[n] * x[n];
    }
    return energy > 0.0 ? diff / energy : 1.0;
}

// The periodicity error of the worst 10 ms stretch: a click stands out there even when it
// hardly changes the whole signal's figure.
double worstStretchError (const std::vector<float>& x, int lag, size_t start)
{
    const size_t stretch = (size_t) (0.01 * takeRate);
    double worst = 0.0;
    for (size_t s = start; s + stretch + (size_t) lag < x.size(); s += stretch)
    {
        const std::vector<float> part (x.begin() + (std::ptrdiff_t) s, x.begin() + (std::ptrdiff_t) (s + stretch + (size_t) lag));
        worst = std::max (worst, periodicityError (part, lag, 0));
    }
    return worst;
}

// The shortest lag at which the signal repeats itself (the first clear dip of the difference
// function), as a frequency.
double fundamentalOf (const std::vector<float>& x, double rate, size_t start)
{
    for (int lag = 20; lag < 1000; ++lag)
        if (periodicityError (x, lag, start) < 0.05 && periodicityError (x, lag, start) <= periodicityError (x, lag + 1, start))
            return rate / lag;
    return 0.0;
}

struct ReadBack
{
    unsigned channels = 0;
    double rate = 0.0;
    juce::int64 length = 0;
    std::vector<float> samples;
};

ReadBack readBack (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ReadBack r;
    if (reader == nullptr)
        return r;
    r.channels = reader->numChannels;
    r.rate = reader->sampleRate;
    r.length = reader->lengthInSamples;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    r.samples.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    return r;
}

// Records two seconds of a sine through the standalone processor with the recorder's own buttons
// while the metronome plays, and saves the take with the save pop-up in the chosen format.
// Returns the processor's output (which holds the clicks) through `output`.
juce::File recordTake (EditorFixture& f, const juce::String& name, bool ogg, std::vector<float>& output)
{
    auto& e = *f.editor;
    auto* format = e.tabbedSettingsWindow.getSettingsComponent().getToggleRow ("Format:");
    userClick (ogg ? format->offButton : format->onButton);

    userClick (e.startRecordingButton);
    EXPECT_TRUE (f.processor->getRecorder().isRecording());

    juce::AudioBuffer<float> block (2, takeBlock);
    juce::MidiBuffer midi;
    output.clear();
    const auto numBlocks = (int) (2.0 * takeRate) / takeBlock;
    for (int b = 0; b < numBlocks; ++b)
    {
        fillSine (block, takeFrequency, takeRate, 0.25f, b * takeBlock);
        f.processor->processBlock (block, midi);
        output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + takeBlock);
    }

    userClick (e.stopRecordingButton);
    auto& popup = e.recordingPopupWindow;
    EXPECT_TRUE (popup.isVisible());
    popup.nameEditor.setText (name, juce::sendNotification);
    dispatchPendingMessages();
    userClick (popup.saveButton);
    EXPECT_FALSE (popup.isVisible());

    const auto folder = juce::File (FreshSettings::store().getStringSettingFor ("rec-folder-dir"));
    return folder.getChildFile (name + (ogg ? ".ogg" : ".wav"));
}

TEST (RecordingEndToEnd, ASineRecordedFromTheButtonsReadsBackAsWavAndOgg)
{
    FreshSettings settings;
    TemporaryFolder folder;
    EditorFixture f (juce::AudioProcessor::wrapperType_Standalone);
    f.processor->prepareToPlay (takeRate, takeBlock);
    dispatchPendingMessages();
    FreshSettings::store().setStringSetting ("rec-folder-dir", folder.folder.getFullPathName());

    // The metronome clicks into the output, never into the recording.
    f.editor->metronomeButton.onRightClick();
    ASSERT_TRUE (f.editor->metronomeManager.getIsMetronomePlaying());

    std::vector<float> output;
    const auto settle = (size_t) (0.5 * takeRate); // the amp's start-up is left out of the measures
    // WAV keeps the take to 16 bits; Ogg at its lowest quality spreads a little noise, far
    // less than a click adds to the stretch it falls in.
    struct Take
    {
        const char* name;
        bool ogg;
        double maxError, maxWorstStretchError;
    };
    constexpr double clickedStretchError = 0.1;
    for (const auto& take : { Take { "sine take", false, 1.0e-6, 1.0e-6 }, Take { "sine take", true, 5.0e-3, 0.5 * clickedStretchError } })
    {
        SCOPED_TRACE (take.ogg ? "ogg" : "wav");
        const auto file = recordTake (f, take.name, take.ogg, output);
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();

        const auto r = readBack (file);
        EXPECT_EQ (r.channels, 1u);
        EXPECT_EQ (r.rate, takeRate);
        EXPECT_NEAR ((double) r.length, 2.0 * takeRate, 0.01 * takeRate);
        ASSERT_GT (r.samples.size(), settle + 4 * takePeriod);

        EXPECT_NEAR (fundamentalOf (r.samples, r.rate, settle), takeFrequency, 0.5);
        EXPECT_LT (periodicityError (r.samples, takePeriod, settle), take.maxError);
        EXPECT_LT (worstStretchError (r.samples, takePeriod, settle), take.maxWorstStretchError);

        // What the guitarist heard did carry the clicks.
        EXPECT_GT (worstStretchError (output, takePeriod, settle), clickedStretchError);
    }

    // Both takes are in the folder; the Ogg one needs no number beside the WAV of the same name.
    EXPECT_TRUE (folder.folder.getChildFile ("sine take.wav").existsAsFile());
    EXPECT_TRUE (folder.folder.getChildFile ("sine take.ogg").existsAsFile());
    EXPECT_EQ (folder.folder.getNumberOfChildFiles (juce::File::findFiles), 2);

    f.editor->metronomeButton.onRightClick();
    f.processor->releaseResources();
}
} // namespace
