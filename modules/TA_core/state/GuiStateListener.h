#pragma once

// Runs a callback when a key of a tree is written: the callback of the changed key, with the key's
// current value read from the tree, synchronously on the thread that made the change. Keys without
// a callback are ignored.
class GuiStateListener : private juce::ValueTree::Listener
{
public:
    using UpdateFunctions = std::map<juce::Identifier, std::function<void (const juce::var&)>>;

    // Keeps a copy of the tree and a reference to the map, which must outlive the listener.
    GuiStateListener (juce::ValueTree tree, const UpdateFunctions& functions);
    ~GuiStateListener() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;

    juce::ValueTree state;
    const UpdateFunctions& updateFunctions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiStateListener)
};
