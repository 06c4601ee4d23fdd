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
// "main" (the default) shows the face alone, "cab" the cabinet selector open. Each window registers
// its own views in a file under views/ (SnapshotViews.h); words after the view's name that are no
// option are handed to the view (e.g. which module's editor).
#include <TorvaneProcessor.h>
#include <TorvaneEditor.h>

#include "MessageLoop.h"
#include "SnapshotViews.h"

#include <iostream>

namespace ta::snapshot
{
std::map<juce::String, View>& viewRegistry()
{
    static std::map<juce::String, View> registry;
    return registry;
}

juce::StringArray& viewArguments()
{
    static juce::StringArray arguments;
    return arguments;
}
} // namespace ta::snapshot

namespace
{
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
        else if (! a.startsWith ("--"))
            ta::snapshot::viewArguments().add (a);
        else
            return fail ("unknown argument: " + a);
    }
    if (out.isEmpty())
        return fail ("usage: ui_snapshot [--standalone] [--width N] [--param ID=value ...] [--view NAME] [--settle MS] [--crop X,Y,W,H] [--zoom Z] --out FILE.png");
    const auto& allViews = ta::snapshot::viewRegistry();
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

    juce::Component* target = editor.get();
    if (view->second.target)
        if (auto* c = view->second.target (*editor))
            target = c;
    auto area = target->getLocalBounds();
    if (crop.isNotEmpty())
    {
        const auto v = juce::StringArray::fromTokens (crop, ",", {});
        if (v.size() != 4)
            return fail ("--crop needs X,Y,W,H");
        area = area.getIntersection ({ v[0].getIntValue(), v[1].getIntValue(), v[2].getIntValue(), v[3].getIntValue() });
    }
    const auto image = target->createComponentSnapshot (area, true, zoom);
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
