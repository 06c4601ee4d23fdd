// The developer editors of the modules, each drawn on its own as the graph view's module window
// shows it: "module-editor amp", "module-editor cabinet", "module-editor speaker-dynamics" and
// "module-editor eq". The chain's modules are the product processor's own; the EQ, which the
// product's chain does not hold, is a module of the view's own.
#include "../SnapshotViews.h"

#include <iostream>

namespace
{
using ta::snapshot::View;

// Keeps the module editor (and the EQ module) until the product's editor goes, which happens before
// the processor and its modules are destroyed.
struct ModuleEditorHolder : juce::ComponentListener
{
    void componentBeingDeleted (juce::Component& productEditor) override
    {
        productEditor.removeComponentListener (this);
        editor.reset();
        ownModule.reset();
    }

    std::unique_ptr<juce::AudioProcessor> ownModule;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

ModuleEditorHolder& holder()
{
    static ModuleEditorHolder h;
    return h;
}

juce::AudioProcessor* moduleNamed (TorvaneEditor& productEditor, const juce::String& name)
{
    auto& processor = productEditor.ampProcessor;
    if (name == "amp")
        return processor.getAmpProcessor();
    if (name == "cabinet")
        return processor.getCabProcessor();
    if (name == "speaker-dynamics")
        return processor.getVexaProcessor();
    if (name == "eq")
    {
        holder().ownModule = std::make_unique<ta::SimpleEQProcessor>();
        return holder().ownModule.get();
    }
    return nullptr;
}

const ta::snapshot::ViewRegistration moduleEditorViews {
    { "module-editor",
      { [] (TorvaneEditor& productEditor)
        {
            const auto name = ta::snapshot::viewArguments()[0];
            auto* module = moduleNamed (productEditor, name);
            if (module == nullptr)
            {
                std::cerr << "module-editor: no module \"" << name << "\" (amp, cabinet, speaker-dynamics or eq); drawing the face\n";
                return;
            }
            holder().editor.reset (module->createEditorIfNeeded());
            if (holder().editor != nullptr)
            {
                holder().editor->setVisible (true);
                productEditor.addComponentListener (&holder());
            }
        },
        {},
        [] (TorvaneEditor&) -> juce::Component* { return holder().editor.get(); } } },
};
} // namespace
