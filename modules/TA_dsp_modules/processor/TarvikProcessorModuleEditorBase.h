#pragma once

// Base of the developer editors of the module graph's modules. An editor edits one module's own
// tree (the tree whose XML text is the module's saved state) and nothing else: no host parameter of
// the product and no "GuiState" key. The handle shares the module's data, so a control bound to it
// writes straight into the module, whose tree listener applies the change synchronously on the
// message thread; changes made elsewhere reach the controls asynchronously.
class TarvikProcessorModuleEditorBase : public juce::AudioProcessorEditor
{
public:
    explicit TarvikProcessorModuleEditorBase (TarvikProcessorModuleBase& moduleToEdit);
    ~TarvikProcessorModuleEditorBase() override;

    void resized() override {}

protected:
    // One slider bound to a module-tree property. The skew is stored with the range (1 = linear);
    // the reset value is what a double-click (or an Alt-click) sets, snapped like any other value.
    struct TreeSliderRow
    {
        const char* text;
        juce::Identifier property;
        double start, end, interval, skew, resetValue;
    };

    // The property as a value of the tree handle: no undo manager, asynchronous updates.
    juce::Value getTreeValue (const juce::Identifier& property);

    // Once bound, a slider clamps and snaps what the tree holds and writes the snapped value back
    // when it differs from what the slider already showed: opening an editor may write into the module.
    void bindToTree (juce::Slider&, const juce::Identifier& property);
    void bindToTree (juce::Button&, const juce::Identifier& property);
    void bindToTree (juce::ComboBox&, const juce::Identifier& property);

    static void applyRange (juce::Slider&, const TreeSliderRow&);

    // The label and linear slider of one row of the amp, speaker-dynamics and cabinet editors
    // (the label is not attached; the row layout places both).
    void addLinearRow (juce::Label&, juce::Slider&, const TreeSliderRow&, juce::LookAndFeel&);

    // Every child, in child order, as a 200 x 40 row of a column centred in the editor. The count
    // includes the corner resizer once the editor is resizable; the framework puts that back into
    // its corner right after.
    void layOutChildrenAsRows();

    // The editors own their look-and-feel: their children let go of it before it is destroyed.
    void releaseLookAndFeelOfChildren();

    TarvikProcessorModuleBase& module;
    juce::ValueTree moduleTree;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvikProcessorModuleEditorBase)
};
