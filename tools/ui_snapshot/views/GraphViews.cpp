// The developer graph view: the product's module graph in a graph window.
#include "../SnapshotViews.h"

#include "MessageLoop.h"
#include "ApplicationXErrorHandling.h"

namespace
{
// Held at file scope so the window outlives the prepare step, which lets the target step return
// its graph document.
std::unique_ptr<Wrenfield::GraphWindow> graphWindow;

const ta::snapshot::ViewRegistration graphViews {
    { "graph",
      { [] (TorvaneEditor& editor)
        {
            // Casting to a reference throws std::bad_cast if the editor's processor is not a
            // TorvaneProcessor.
            auto& processor = dynamic_cast<TorvaneProcessor&> (*editor.getAudioProcessor());
            // Set up before the window is created.
            ta::test::ignoreXErrorsAsTheApplicationDoes();
            graphWindow = std::make_unique<Wrenfield::GraphWindow> (*processor.getProcessorGraph());
            graphWindow->setVisible (true);
        },
        [] (TorvaneEditor&) { ta::test::dispatchPendingMessages(); },
        [] (TorvaneEditor&) -> juce::Component* { return &graphWindow->graphDocument; } } },
};
} // namespace
