// The face and the amp editor's own views: the face alone, the cabinet selector open, the meters.
#include "../SnapshotViews.h"

#include "MessageLoop.h"
#include "WavFiles.h"

namespace
{
using ta::snapshot::View;

// A folder of generated impulse responses (short decaying noise) for the cabinet view.
juce::File makeImpulseResponseFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ui_snapshot_irs").getChildFile ("My IRs");
    folder.deleteRecursively();
    folder.createDirectory();
    juce::Random random (450);
    for (auto name : { "Closed back 4x12 - dynamic mic on the cone edge.wav", "Open back 2x12 - ribbon.wav", "Studio 1x12.wav" })
    {
        juce::AudioBuffer<float> ir (1, 2048);
        for (int i = 0; i < ir.getNumSamples(); ++i)
            ir.setSample (0, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-0.005f * (float) i));
        ta::test::writeWav (folder.getChildFile (name), ir, 48000.0, 24);
    }
    return folder;
}

const ta::snapshot::ViewRegistration faceViews {
    { "main", { [] (TorvaneEditor&) {} } },
    // The cabinet selector open, with a user impulse response loaded from a folder of three.
    { "cab",
      { [] (TorvaneEditor& editor)
        {
            const auto folder = makeImpulseResponseFolder();
            // "Load IR..." as the user clicks it; the chooser's answer is handed over directly.
            editor.cabIrSelection.launchFileChooser = [] (juce::FileChooser&, int, auto) {};
            editor.cabIrDropDownMenu.loadIrButton.onClick();
            editor.cabIrSelection.handleChooserResult (folder.getChildFile ("Closed back 4x12 - dynamic mic on the cone edge.wav"));
        },
        [] (TorvaneEditor& editor)
        {
            editor.irSelector.showPopup();
            ta::test::dispatchPendingMessages();
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ui_snapshot_irs").deleteRecursively();
        } } },
    // The meters showing a signal: input -6 and -12 dB, output 0 dB (with its clip lamp) and -20 dB.
    { "meters",
      { [] (TorvaneEditor& editor)
        {
            editor.ampProcessor.outputClipL.store (true);
            editor.setMeterLevels (0.5f, 0.25f, 1.0f, 0.1f, 0.0f);
        } } },
};
} // namespace
