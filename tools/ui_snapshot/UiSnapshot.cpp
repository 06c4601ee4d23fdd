// Writes a picture of the product's editor as the user sees it: builds the processor (as the
// plug-in or as the standalone application), sets the chosen parameter values, opens the editor at the
// chosen width, runs the message loop until every bitmap of the face is
// resampled, and saves the window's content as a PNG. Needs a display (run under xvfb-run -a).
//
//   ui_snapshot [--standalone] [--width N] [--param ID=value ...] [--view NAME] [--settle MS]
//               [--crop X,Y,W,H] [--zoom Z] --out FILE.png
//
// --crop keeps only that rectangle of the editor and --zoom draws it that many times larger, to
// look at small details (meters, buttons).
//
// Parameter values are given in the parameter's own units ("Bypass=0" powers the amp off,
// "Channel=1" picks the second channel). A view prepares what is open on top of the face;
// "main" (the default) shows the face alone, "cab" the cabinet selector open. Later windows add
// their own views to `views()`.
#include <TorvaneProcessor.h>
#include <TorvaneEditor.h>

#include "MessageLoop.h"
#include "WavFiles.h"

#include <iostream>

namespace
{
// `prepare` runs before the message loop settles; `beforeSnapshot`, when set, right before the
// picture is taken (for what the settling loop would close, such as an open pop-up list).
struct View
{
    std::function<void (TorvaneEditor&)> prepare;
    std::function<void (TorvaneEditor&)> beforeSnapshot = {};
};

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

std::map<juce::String, View> views()
{
    return {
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
}

int fail (const juce::String& message)
{
    std::cerr << message << "\n";
    return 1;
}

// True once every bitmap of the face shows its resampled frames.
bool faceIsResampled (TorvaneProcessor& processor)
{
    for (auto* c : processor.getUILoader().getComponents())
    {
        if (auto* r = dynamic_cast<TarvikAudio::ImageResampler::DeferredImageResampler*> (c); r != nullptr && ! r->isResamplingFinished())
            return false;
        if (auto* lamp = dynamic_cast<LampComponent*> (c))
            for (int i = 0; i < lamp->getNumFrames(); ++i)
                if (auto* frame = lamp->getFrame (i); frame != nullptr && frame->isVisible() && ! frame->isResamplingFinished())
                    return false;
    }
    return true;
}

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    bool standalone = false;
    int width = 0;
    int settleMs = 600;
    juce::String out, viewName = "main", crop;
    float zoom = 1.0f;
    juce::StringPairArray parameters;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (a == "--standalone")
            standalone = true;
        else if (a == "--width")
            width = next().getIntValue();
        else if (a == "--param")
        {
            const auto pair = next();
            parameters.set (pair.upToFirstOccurrenceOf ("=", false, false), pair.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (a == "--view")
            viewName = next();
        else if (a == "--settle")
            settleMs = next().getIntValue();
        else if (a == "--crop")
            crop = next();
        else if (a == "--zoom")
            zoom = juce::jlimit (0.1f, 16.0f, next().getFloatValue());
        else if (a == "--out")
            out = next();
        else
            return fail ("unknown argument: " + a);
    }
    if (out.isEmpty())
        return fail ("usage: ui_snapshot [--standalone] [--width N] [--param ID=value ...] [--view NAME] [--settle MS] [--crop X,Y,W,H] [--zoom Z] --out FILE.png");
    const auto allViews = views();
    const auto view = allViews.find (viewName);
    if (view == allViews.end())
        return fail ("unknown view: " + viewName);

    juce::AudioProcessor::setTypeOfNextNewPlugin (standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                             : juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<TorvaneProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    for (const auto& id : parameters.getAllKeys())
    {
        auto* p = processor->getParameterState().getParameter (id);
        if (p == nullptr)
            return fail ("no parameter " + id);
        p->setValueNotifyingHost (p->convertTo0to1 (parameters[id].getFloatValue()));
    }

    auto editor = std::unique_ptr<TorvaneEditor> (dynamic_cast<TorvaneEditor*> (processor->createEditorIfNeeded()));
    if (editor == nullptr)
        return fail ("the processor made no TorvaneEditor");
    if (width > 0)
        editor->setSize (width, (int) ((float) width * TorvaneEditor::designAspectRatio));

    // Drawn as the host's window would draw it; the virtual display has no window manager to put
    // a real window on.
    editor->setVisible (true);

    view->second.prepare (*editor);

    // Parameter listeners, lamp refreshes and fades settle; then the face's resampling runs.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000u;
    ta::test::runMessageLoopFor (settleMs);
    while (! faceIsResampled (*processor) && juce::Time::getMillisecondCounter() < deadline)
        ta::test::runMessageLoopFor (50);
    ta::test::runMessageLoopFor (100);

    if (view->second.beforeSnapshot)
        view->second.beforeSnapshot (*editor);

    auto area = editor->getLocalBounds();
    if (crop.isNotEmpty())
    {
        const auto v = juce::StringArray::fromTokens (crop, ",", {});
        if (v.size() != 4)
            return fail ("--crop needs X,Y,W,H");
        area = area.getIntersection ({ v[0].getIntValue(), v[1].getIntValue(), v[2].getIntValue(), v[3].getIntValue() });
    }
    const auto image = editor->createComponentSnapshot (area, true, zoom);
    juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (out));
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        return fail ("could not write " + file.getFullPathName());

    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ", "
              << (standalone ? "standalone" : "plug-in") << ", view " << viewName << ")"
              << (faceIsResampled (*processor) ? "" : " - face not fully resampled") << "\n";

    editor.reset();
    return 0;
}
