#pragma once

#include <gtest/gtest.h>
#include <TA_core/TA_core.h>
#include <TestLogCapture.h>
#include <TemporaryFolder.h>
#include <WrappedXml.h>

#include <vector>

// A product as the maker's core expects one: a processor on the maker's base with a small
// parameter tree whose changes go through the base's undo manager, and a manager derived over it.
// The program's HOME is a fresh temporary folder (TemporaryHome.cpp), so the preset folder lies
// inside it.
namespace ta::test
{
juce::File temporaryHome();

struct ParameterEvent
{
    enum Kind
    {
        begin,
        change,
        end
    } kind;
    int index;
};

class HarnessProcessor : public TarvikProcessorBase, private juce::AudioProcessorListener
{
public:
    HarnessProcessor()
        : TarvikProcessorBase (apvts),
          apvts (*this, &undoManager, "PARAMETERS", createLayout())
    {
        addListener (this);
    }

    ~HarnessProcessor() override { removeListener (this); }

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        using namespace TarvikAudio::Core::Params;
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (INPUT_GAIN_ID, "Input Volume", juce::NormalisableRange<float> (-24.0f, 12.0f, 0.1f), 0.0f));
        layout.add (std::make_unique<juce::AudioParameterBool> (GATE_ON_ID, "Gate Enable", true));
        layout.add (std::make_unique<juce::AudioParameterChoice> (GATE_MODE_ID, "Gate Mode", juce::StringArray { "Soft", "Hard" }, 0));
        layout.add (std::make_unique<juce::AudioParameterFloat> (GATE_THRESHOLD_ID, "Gate Threshold", juce::NormalisableRange<float> (-127.0f, 20.0f, 0.5f), -60.0f));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Amp-Gain", 1 }, "Amp Gain", juce::NormalisableRange<float> (0.0f, 10.0f, 0.01f), 6.3f));
        return layout;
    }

    void prepareToPlay (double, int) override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    StateAndPresetManager* getManager() const noexcept { return stateAndPresetManager; }
    bool sectionState (int i) const { return sectionStates[(size_t) i].load(); }
    bool loadStartedFlag() const { return presetStateLoadStarted.load(); }
    bool loadFinishedFlag() const { return presetStateLoadFinished.load(); }

    float get (const juce::String& id) const
    {
        auto* p = apvts.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    void set (const juce::String& id, float plainValue)
    {
        auto* p = apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    // An edit as the user makes it: its own undo transaction, the tree brought up to date as the
    // parameter state's timer would, and the undo manager's change message delivered.
    void edit (const juce::String& id, float plainValue)
    {
        undoManager.beginNewTransaction ("Edit");
        set (id, plainValue);
        apvts.copyState();
        undoManager.dispatchPendingMessages();
    }

    juce::AudioProcessorValueTreeState apvts;
    std::vector<ParameterEvent> events;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ({ ParameterEvent::change, index }); }
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ ParameterEvent::begin, index }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ ParameterEvent::end, index }); }
};

// The product's stock loader: default and reset bring the parameters to their defaults, "Crunch"
// is a stock preset of its own. Every call is recorded.
class HarnessManager : public StateAndPresetManager
{
public:
    explicit HarnessManager (HarnessProcessor& p)
        : StateAndPresetManager (p, p.apvts, parameterIds, p.getUndoManager(), juce::ValueTree ("HarnessState")),
          harness (p)
    {
    }

    void addStockPresetData() override { stockPresetNames.add ("Crunch"); }

    // With stockDefaults, default and reset load as a product's do: through its stock loader.
    bool loadDefaultPreset() override
    {
        const auto result = StateAndPresetManager::loadDefaultPreset();
        return stockDefaults ? loadStockPreset (defaultPresetName) : result;
    }

    bool loadZeroPreset() override
    {
        const auto result = StateAndPresetManager::loadZeroPreset();
        return stockDefaults ? loadStockPreset (resetPresetName) : result;
    }

    bool stockDefaults = false;

    bool loadStockPreset (const juce::String& name) override
    {
        stockLoads.add (name);
        if (name == defaultPresetName || name == resetPresetName)
        {
            for (auto* p : static_cast<const juce::AudioProcessor&> (harness).getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                    ranged->setValueNotifyingHost (ranged->getDefaultValue());
        }
        else if (name == "Crunch")
        {
            harness.set ("Amp-Gain", 8.0f);
        }
        else
        {
            return false;
        }

        (currentSnapshotIsA.load() ? aSnapshotPresetName : bSnapshotPresetName) = name;
        (currentSnapshotIsA.load() ? aSnapshotWasModified : bSnapshotWasModified) = false;
        presetWasModified = false;
        return true;
    }

    juce::StringArray stockLoads;

private:
    inline static juce::StringArray parameterIds;
    HarnessProcessor& harness;
};

inline std::unique_ptr<juce::XmlElement> parseBlock (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

inline juce::MemoryBlock toBlock (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// A tag the framework's parser ends at the quote after its name, and thousands of levels after it.
inline juce::String malformedTagBeforeDeepNesting()
{
    return "<STATE><PARAMETERS\" a=\"1\"/>" + juce::String::repeatedString ("<a>", 50000) + "</STATE>";
}

inline juce::MemoryBlock fileBytes (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}

// Every test starts with an empty preset folder and empty shared lists.
class PresetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (StateAndPresetManager::presetDirectory.isAChildOf (temporaryHome()))
            << "the preset folder must lie in the temporary HOME";
        StateAndPresetManager::presetDirectory.deleteRecursively();
        const juce::ScopedLock sl (StateAndPresetManager::sharedResourcesLock);
        StateAndPresetManager::allPresetFilesAvailable.clear();
        StateAndPresetManager::userPresetFolders.clear();
        StateAndPresetManager::userPresetFolderNames.clear();
        StateAndPresetManager::userPresetNamesByFolders.clear();
    }

    void TearDown() override { StateAndPresetManager::presetDirectory.deleteRecursively(); }

    static juce::File presetFile (const juce::String& relativePath)
    {
        return StateAndPresetManager::presetDirectory.getChildFile (relativePath);
    }

    // Writes a preset file holding the given parameter values (and no others).
    static juce::File writePreset (const juce::String& relativePath, std::initializer_list<std::pair<const char*, float>> values)
    {
        juce::XmlElement state ("STATE");
        auto* params = state.createNewChildElement ("PARAMETERS");
        for (auto& [id, value] : values)
        {
            auto* p = params->createNewChildElement ("PARAM");
            p->setAttribute ("id", id);
            p->setAttribute ("value", value);
        }
        auto f = presetFile (relativePath);
        f.getParentDirectory().createDirectory();
        const auto block = toBlock (state);
        f.replaceWithData (block.getData(), block.getSize());
        return f;
    }

    HarnessProcessor processor;
    HarnessManager manager { processor };
    LogCapture log;
};

// Creation times are the sort key of preset files: waits until the file system's clock has moved
// past the given file's, so the next file is newer. Gives up (false) after a few seconds.
bool waitUntilNewerThan (const juce::File& file);
} // namespace ta::test
