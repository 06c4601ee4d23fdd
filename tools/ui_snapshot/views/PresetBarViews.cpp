// The maker's preset bar in a harness editor (the product itself never shows it): a manager over
// the product's parameters, a few user presets in two folders, the bar with its list open.
//
//   --view preset-bar                the bar with its list open
//   --view preset-bar save [error]   the save dialog over a harness of the editor's size ("error":
//                                    after SAVE with a name that leaves no file name)
#include "../SnapshotViews.h"

#include "MessageLoop.h"

namespace
{
class HarnessPresetManager : public StateAndPresetManager
{
public:
    HarnessPresetManager (TorvaneProcessor& p, juce::UndoManager& undo)
        : StateAndPresetManager (p, p.getParameterState(), parameterIds, undo, juce::ValueTree ("PresetBarHarness"))
    {
    }

    bool loadStockPreset (const juce::String& name) override { return name == defaultPresetName || name == resetPresetName; }

private:
    inline static juce::StringArray parameterIds;
};

// Shows the list's pop-up inside the harness, so the picture of the harness holds it.
class HarnessLook : public BaseLookAndFeel<TorvaneColors>
{
public:
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override
    {
        return BaseLookAndFeel<TorvaneColors>::getOptionsForComboBoxPopupMenu (box, label)
            .withParentComponent (box.getTopLevelComponent())
            .withStandardItemHeight (box.getHeight());
    }

    // The bar's own arrows step presets; the box shows no drop-down arrow of its own.
    void drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box) override
    {
        g.setColour (box.isPopupActive() ? juce::Colour (52, 52, 58) : juce::Colour (16, 16, 18));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 0.12f * (float) height);
    }
};

class PresetBarHarness : public juce::Component
{
public:
    explicit PresetBarHarness (TorvaneProcessor& processor) : manager (processor, undo)
    {
        setLookAndFeel (&look);
        // The menu's presets without touching the user's preset folder: the shared lists are
        // filled as a scan of two folders and a loose preset would fill them.
        {
            const juce::ScopedLock sl (StateAndPresetManager::sharedResourcesLock);
            const auto folder = StateAndPresetManager::presetDirectory;
            StateAndPresetManager::userPresetFolderNames = { "Cleans", "Leads" };
            StateAndPresetManager::userPresetNamesByFolders = { juce::StringArray { "Glass", "Sparkle" },
                                                                juce::StringArray { "Big Lead", "Singing Solo" } };
            StateAndPresetManager::allPresetFilesAvailable.clear();
            for (auto path : { "Cleans/Glass.xml", "Cleans/Sparkle.xml", "Leads/Big Lead.xml", "Leads/Singing Solo.xml", "Crunch Rhythm.xml" })
                StateAndPresetManager::allPresetFilesAvailable.add (folder.getChildFile (path));
        }
        bar = manager.createPresetManagerComponent (*this, true);
        addAndMakeVisible (*bar);
        manager.presetFilesAvailableChanged();
        manager.currentPresetId = 5;
        manager.aSnapshotPresetName = "Big Lead";
        bar->presetsAvailableChanged (false);
        bar->presetList.setSelectedId (5, juce::dontSendNotification);
        bar->updatePresetMenuHighlighting();
        bar->undoButton.setEnabled (true);
        setSize (1000, 420);
    }

    ~PresetBarHarness() override
    {
        bar.reset();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (24, 24, 26));
        g.setColour (juce::Colour (34, 34, 38));
        g.fillRect (0, 0, getWidth(), 52);
    }

    void resized() override { bar->setBoundsFloat (0.0f, 4.0f, (float) getWidth(), 44.0f); }

    HarnessLook look;
    juce::UndoManager undo;
    HarnessPresetManager manager;
    std::unique_ptr<PresetManagerComponent> bar;
};

std::unique_ptr<PresetBarHarness> harness;

// The harness goes with the editor, while its processor and the framework are still there: its
// manager works on the processor, and a clicked button's timer needs the message thread.
struct HarnessRelease : juce::ComponentListener
{
    void componentBeingDeleted (juce::Component& editor) override
    {
        editor.removeComponentListener (this);
        harness.reset();
    }
} harnessRelease;

bool hasArgument (const char* word)
{
    return ta::snapshot::viewArguments().contains (word);
}

const ta::snapshot::ViewRegistration presetBarViews {
    { "preset-bar",
      { [] (TorvaneEditor& editor)
        {
            harness = std::make_unique<PresetBarHarness> (dynamic_cast<TorvaneProcessor&> (*editor.getAudioProcessor()));
            // The dialogs take their size from their parent's height: the editor's, as in a product.
            if (hasArgument ("save"))
                harness->setSize (editor.getWidth(), editor.getHeight());
            harness->setVisible (true);
            editor.addComponentListener (&harnessRelease);
        },
        [] (TorvaneEditor&)
        {
            if (hasArgument ("save"))
            {
                harness->bar->saveButton.triggerClick();
                ta::test::dispatchPendingMessages();
                if (auto* dialog = harness->bar->savePopup.getComponent(); dialog != nullptr && hasArgument ("error"))
                {
                    // Writes nothing: the name is refused before the preset folder is touched.
                    dialog->nameField.setText ("???");
                    ta::test::dispatchPendingMessages();
                    dialog->saveButton.triggerClick();
                    ta::test::dispatchPendingMessages();
                }
                return;
            }
            // Opened last: a pop-up left open through the settling loop closes itself (the
            // virtual display gives the process no focus).
            harness->bar->presetList.showPopup();
            ta::test::dispatchPendingMessages();
        },
        [] (TorvaneEditor&) -> juce::Component* { return harness.get(); } } },
};
} // namespace
