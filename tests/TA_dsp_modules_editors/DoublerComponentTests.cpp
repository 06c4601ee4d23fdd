/*
 * Checks the doubler editor against a DoublerStandIn module that supplies its value tree and two
 * float parameters, Amount and Depth. The editor binds 17 knobs, 8 toggles and a window combo to
 * tree properties, and binds two knobs to the parameters. Each test builds the module first and
 * the editor after it, because the editor holds references to the module and its parameters. The
 * tests write to the tree or to a parameter, build the editor, act on a control found by its label
 * text, and then read back the tree, the parameter or the control.
 */
#include <TA_dsp_modules/TA_dsp_modules.h>
#include <gtest/gtest.h>

#include "ModuleEditorProbe.h"

namespace
{
using D = ta::DoublerProcessor;
using ta::test::sliderLabelled;

// The doubler ships with other products; a module with its tree and its two float parameters
// stands in for it.
struct DoublerStandIn : ta::test::TreeOnlyModule
{
    DoublerStandIn()
    {
        // Range 0 to 100 with step 0.5 and default 40; AmountAndDepthFollowTheirParameters expects
        // exactly these values for the knob's range, its start value and its double-click reset.
        addParameter (amount = new juce::AudioParameterFloat (D::AMOUNT_ID, "Amount", { 0.0f, 100.0f, 0.5f }, 40.0f));
        // The default 0.3 cannot be held exactly in a float, so tests compare Depth within 1e-6.
        addParameter (depth = new juce::AudioParameterFloat (D::DEPTH_ID, "Depth", { 0.0f, 1.0f, 0.001f }, 0.3f));
    }

    bool hasEditor() const override { return true; }
    // The caller owns the returned editor; it points at this module's tree and at the same two
    // parameter objects the fields below keep.
    juce::AudioProcessorEditor* createEditor() override { return new ta::DoublerComponent (*this, *amount, *depth); }

    // These pointers do not own the parameters; they let tests read and set the values the editor
    // is attached to.
    juce::AudioParameterFloat* amount = nullptr;
    juce::AudioParameterFloat* depth = nullptr;
};

// One tree-bound knob as the editor should build it: its label text, tree property, slider range,
// interval, skew, double-click value and whether it accepts input.
struct TreeKnob
{
    const char* label;
    juce::Identifier property;
    double start, end, interval, skew, reset;
    bool enabled;
};

// The 17 knobs here plus Amount and Depth give the 19 sliders counted below. The Allpass skew puts
// 1000 at half travel: (1000 - 100) / (10000 - 100) = 1/11, and (1/11)^0.28906 is 0.5.
const TreeKnob treeKnobs[] = {
    { "Pitch Left Cents", D::pitchLeftId, -100, 100, 0.01, 1, 0, false },
    { "Pitch Right Cents", D::pitchRightId, -100, 100, 0.01, 1, 0, false },
    { "Pitch Max Cents", D::pitchMaxId, 12, 20, 0.01, 1, 18, true },
    { "Delay Ramp Time", D::delayRampTimeId, 3, 50, 0.01, 1, 30, true },
    { "Delay Left", D::delayLeftId, 0, 30, 0.01, 1, 0, true },
    { "Delay Right", D::delayRightId, 0, 30, 0.01, 1, 0, true },
    { "Pan Left", D::panLeftId, -1, 1, 0.1, 1, -1, false },
    { "Pan Right", D::panRightId, -1, 1, 0.1, 1, 1, false },
    { "Wet Trim", D::wetTrimDBId, -12, 0, 0.1, 1, 0, true },
    { "Wet Gain", D::wetGainId, 0, 1, 0.01, 1, 0.5, false },
    { "Dry Gain", D::dryGainId, 0, 1, 0.01, 1, 0, true },
    { "Mod Depth", D::modDepthId, 0, 1, 0.01, 1, 0, false },
    { "Mod Start", D::modDepthStartId, 0, 1, 0.01, 1, 0.5, true },
    { "Mod Max", D::modDepthMaxId, 0, 1, 0.01, 1, 1, true },
    { "Mod Max Delay", D::modMaxDelayLengthId, 5, 50, 0.1, 1, 10, true },
    { "Mod LFO Freq", D::modLfoFreqId, 0.01, 0.5, 0.01, 1, 0.05, true },
    { "Allpass Freq", D::allPassFreqId, 100, 10000, 1, 0.2890648263178878, 1000, true },
};

// Eight toggles, each writing a boolean tree property; the count matches the eight toggle buttons
// expected below.
struct TreeToggle
{
    const char* label;
    juce::Identifier property;
};

const TreeToggle treeToggles[] = {
    { "Mute L", D::mute1Id }, { "Mute L 0.5", D::mute1_05Id }, { "Mute R", D::mute2Id }, { "Mute R 0.5", D::mute2_05Id },
    { "Bypass Pitchers", D::bypassPitchersId }, { "Bypass Modulators", D::bypassModulatorsId },
    { "Bypass Allpass", D::bypassAllPassId }, { "Polarity", D::polarityId },
};

// Returns the control labelled "Window" as a ComboBox.
juce::ComboBox& doublerWindowBox (juce::Component& editor)
{
    return *dynamic_cast<juce::ComboBox*> (ta::test::controlLabelled (editor, "Window"));
}

} // namespace

TEST (DoublerComponent, TwentyEightControlsWithTheirLabels)
{
    DoublerStandIn module;
    // Going through createEditorIfNeeded also exercises the hasEditor and createEditor overrides.
    std::unique_ptr<juce::AudioProcessorEditor> editor (module.createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<ta::DoublerComponent*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 700);
    EXPECT_EQ (editor->getHeight(), 810);
    EXPECT_FALSE (editor->isResizable());

    // A child is tested against each type separately. The label total of 28 is one label per
    // control: 19 knobs, 8 toggles and 1 combo.
    int knobs = 0, toggles = 0, boxes = 0, labels = 0;
    for (auto* child : editor->getChildren())
    {
        knobs += dynamic_cast<juce::Slider*> (child) != nullptr;
        toggles += dynamic_cast<juce::ToggleButton*> (child) != nullptr;
        boxes += dynamic_cast<juce::ComboBox*> (child) != nullptr;
        labels += dynamic_cast<juce::Label*> (child) != nullptr;
    }
    EXPECT_EQ (knobs, 19);
    EXPECT_EQ (toggles, 8);
    EXPECT_EQ (boxes, 1);
    EXPECT_EQ (labels, 28);

    // Every control uses the editor's look-and-feel, which the editor itself uses too.
    for (auto* child : editor->getChildren())
    {
        // Comparing addresses requires one shared look-and-feel object, not merely an equal one.
        EXPECT_EQ (&child->getLookAndFeel(), &editor->getLookAndFeel());
        if (auto* label = dynamic_cast<juce::Label*> (child))
            EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred)) << label->getText();
    }
    // Rules out the case where every child matches only because nothing set a look-and-feel and
    // all fall back to the default.
    EXPECT_NE (&editor->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
}

TEST (DoublerComponent, TreeKnobsRangesResetsAndWhichAreDisabled)
{
    for (const auto& k : treeKnobs)
    {
        SCOPED_TRACE (k.label);
        DoublerStandIn module;
        // Storing the range end before the editor is built shows the knob reads its start value
        // from the tree. Every end is a multiple of its interval, so snapping leaves it unchanged.
        module.tree().setProperty (k.property, k.end, nullptr);
        ta::DoublerComponent editor (module, *module.amount, *module.depth);
        auto& knob = sliderLabelled (editor, k.label);
        auto* label = ta::test::labelWithText (editor, k.label);
        // Knob labels are not attached on the left; toggle labels are, as checked further down.
        EXPECT_FALSE (label->isAttachedOnLeft());
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (knob.getTextBoxWidth(), 50);
        EXPECT_EQ (knob.getTextBoxHeight(), 20);
        EXPECT_EQ (knob.getMinimum(), k.start);
        EXPECT_EQ (knob.getMaximum(), k.end);
        EXPECT_EQ (knob.getInterval(), k.interval);
        // The skew is compared within a tolerance, so a computed factor equal to the table value
        // passes.
        EXPECT_NEAR (knob.getSkewFactor(), k.skew, 1.0e-12);
        EXPECT_EQ (knob.getDoubleClickReturnValue(), k.reset);
        EXPECT_EQ (knob.isEnabled(), k.enabled);
        // The knob shows what the module stores, enabled or not.
        EXPECT_EQ (knob.getValue(), k.end);

        // A double-click resets the enabled ones; the disabled ones stay as the module set them.
        ta::test::doubleClick (knob);
        // For example, Delay Ramp Time is enabled and goes from 50 to 30, while Wet Gain is
        // disabled and stays at 1.
        EXPECT_NEAR ((double) module.tree()[k.property], k.enabled ? k.reset : k.end, 1.0e-12);
    }
}

TEST (DoublerComponent, DisabledKnobsCannotBeDraggedOrTypedInto)
{
    for (const auto& k : treeKnobs)
    {
        if (k.enabled)
            continue;
        SCOPED_TRACE (k.label);
        DoublerStandIn module;
        // Starting at the range start makes any write from the knob visible in the tree.
        module.tree().setProperty (k.property, k.start, nullptr);
        ta::DoublerComponent editor (module, *module.amount, *module.depth);
        auto& knob = sliderLabelled (editor, k.label);

        // A real click reaches a disabled component nowhere, and its value box takes no typing.
        EXPECT_FALSE (knob.isEnabled());
        // typeInto returns false when the slider's value box refuses editing.
        EXPECT_FALSE (ta::test::typeInto (knob, "0.5"));
        // In JUCE, alt-click is the slider's default single-click reset; on a disabled knob the
        // property must still read start.
        ta::test::altClick (knob);
        EXPECT_EQ ((double) module.tree()[k.property], k.start);
    }

    // What the module stores off the knob's grid is still snapped when the editor opens.
    DoublerStandIn module;
    // 0.123456 lies between steps of 0.01. Snapping gives 0 + 0.01 * round(12.3456) = 0.12.
    module.tree().setProperty (D::wetGainId, 0.123456, nullptr);
    // (-0.96 - (-1)) / 0.1 = 0.4, which rounds to step 0, so the value snaps to -1.0. The snapped
    // values reach the tree even though both knobs are disabled.
    module.tree().setProperty (D::panLeftId, -0.96, nullptr);
    ta::DoublerComponent editor (module, *module.amount, *module.depth);
    EXPECT_NEAR ((double) module.tree()[D::wetGainId], 0.12, 1.0e-12);
    EXPECT_NEAR ((double) module.tree()[D::panLeftId], -1.0, 1.0e-12);
}

TEST (DoublerComponent, WetTrimStopsAtZeroDecibels)
{
    DoublerStandIn module;
    ta::DoublerComponent editor (module, *module.amount, *module.depth);
    // 4 lies above the 0 dB maximum and is clamped, so the tree gets 0.
    ASSERT_TRUE (ta::test::typeInto (sliderLabelled (editor, "Wet Trim"), "4"));
    EXPECT_EQ ((double) module.tree()[D::wetTrimDBId], 0.0);
    // (-3.14 + 12) / 0.1 = 88.6, which rounds to 89, and -12 + 8.9 = -3.1.
    ASSERT_TRUE (ta::test::typeInto (sliderLabelled (editor, "Wet Trim"), "-3.14"));
    EXPECT_NEAR ((double) module.tree()[D::wetTrimDBId], -3.1, 1.0e-12);
    ta::test::doubleClick (sliderLabelled (editor, "Wet Trim"));
    EXPECT_EQ ((double) module.tree()[D::wetTrimDBId], 0.0);

    // The all-pass frequency resets to the middle of its travel.
    auto& allPass = sliderLabelled (editor, "Allpass Freq");
    ta::test::doubleClick (allPass);
    EXPECT_EQ ((double) module.tree()[D::allPassFreqId], 1000.0);
    // Checks the skew worked out next to the knob table: 1000 maps to proportion 0.5.
    EXPECT_NEAR (allPass.valueToProportionOfLength (1000.0), 0.5, 1.0e-12);
}

TEST (DoublerComponent, TogglesWriteTheirPropertyOnEachClick)
{
    DoublerStandIn module;
    // One editor serves every toggle. Each toggle is clicked twice and ends false, so a later
    // toggle never sees a changed earlier one.
    ta::DoublerComponent editor (module, *module.amount, *module.depth);

    for (const auto& t : treeToggles)
    {
        SCOPED_TRACE (t.label);
        auto* toggle = dynamic_cast<juce::ToggleButton*> (ta::test::controlLabelled (editor, t.label));
        ASSERT_NE (toggle, nullptr);
        EXPECT_TRUE (ta::test::labelWithText (editor, t.label)->isAttachedOnLeft());
        ta::test::clickOn (*toggle);
        // The first click writing true shows each toggle starts off.
        EXPECT_EQ (module.tree()[t.property], juce::var (true));
        ta::test::clickOn (*toggle);
        EXPECT_EQ (module.tree()[t.property], juce::var (false));
    }
}

TEST (DoublerComponent, WindowComboShowsTheStoredWindowOrNothing)
{
    struct Case
    {
        juce::var stored;
        int selectedId;
        const char* text;
    };
    // Ids 1 to 3 select an item. The out-of-range values 0, 4 and -1, and a property that was
    // never set, all leave the combo with id 0 and empty text.
    const Case cases[] = { { 1, 1, "Hann" }, { 2, 2, "Welch" }, { 3, 3, "Sine" }, { 0, 0, "" }, { 4, 0, "" }, { -1, 0, "" }, { juce::var(), 0, "" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        DoublerStandIn module;
        // A void var means the property is left off the tree entirely.
        if (! c.stored.isVoid())
            module.tree().setProperty (D::windowId, c.stored, nullptr);
        ta::DoublerComponent editor (module, *module.amount, *module.depth);
        auto& box = doublerWindowBox (editor);
        ASSERT_EQ (box.getNumItems(), 3);
        EXPECT_EQ (box.getItemText (0), "Hann");
        EXPECT_EQ (box.getItemText (1), "Welch");
        EXPECT_EQ (box.getItemText (2), "Sine");
        EXPECT_EQ (box.getItemId (0), 1);
        EXPECT_EQ (box.getItemId (2), 3);

        EXPECT_EQ (box.getSelectedId(), c.selectedId);
        EXPECT_EQ (box.getText(), c.text);
        // Showing nothing writes nothing.
        EXPECT_EQ (module.tree()[D::windowId], c.stored);

        // The user's pick is stored as the item's id.
        box.setSelectedId (2, juce::sendNotificationSync);
        EXPECT_EQ ((int) module.tree()[D::windowId], 2);
    }
}

TEST (DoublerComponent, AmountAndDepthFollowTheirParameters)
{
    DoublerStandIn module;
    ta::DoublerComponent editor (module, *module.amount, *module.depth);
    auto& amount = sliderLabelled (editor, "Amount");
    auto& depth = sliderLabelled (editor, "Depth");

    // Range, value and reset come from the parameter.
    EXPECT_EQ (amount.getMinimum(), 0.0);
    EXPECT_EQ (amount.getMaximum(), 100.0);
    EXPECT_EQ (amount.getValue(), 40.0);
    // The reset value is the parameter's default, not a number fixed in the editor.
    EXPECT_EQ (amount.getDoubleClickReturnValue(), 40.0);
    EXPECT_NEAR (depth.getValue(), 0.3, 1.0e-6);
    EXPECT_EQ (amount.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (depth.getTextBoxPosition(), juce::Slider::TextBoxBelow);

    ASSERT_TRUE (ta::test::typeInto (amount, "75"));
    EXPECT_EQ (module.amount->get(), 75.0f);
    ASSERT_TRUE (ta::test::typeInto (depth, "0.8"));
    EXPECT_NEAR (module.depth->get(), 0.8f, 1.0e-6f);
    ta::test::doubleClick (amount);
    EXPECT_EQ (module.amount->get(), 40.0f);

    // A host change reaches the knob; the parameters never touch the tree.
    module.amount->setValueNotifyingHost (module.amount->convertTo0to1 (10.0f));
    EXPECT_EQ (amount.getValue(), 10.0);
    EXPECT_FALSE (module.tree().hasProperty ("amount"));
}

TEST (DoublerComponent, BoxesAt700By810)
{
    DoublerStandIn module;
    ta::DoublerComponent editor (module, *module.amount, *module.depth);

    struct Box
    {
        const char* label;
        int x, y, size;
    };
    const Box boxes[] = {
        { "Pitch Left Cents", 66, 30, 100 }, { "Delay Left", 76, 190, 80 }, { "Pan Left", 76, 330, 80 },
        { "Mute L", 96, 440, 40 }, { "Mute L 0.5", 96, 480, 40 }, { "Bypass Pitchers", 96, 520, 40 },
        { "Bypass Modulators", 96, 560, 40 }, { "Pitch Max Cents", 153, 590, 80 },
        { "Pitch Right Cents", 533, 30, 100 }, { "Delay Right", 543, 190, 80 }, { "Pan Right", 543, 330, 80 },
        { "Mute R", 563, 440, 40 }, { "Mute R 0.5", 563, 480, 40 }, { "Allpass Freq", 466, 562, 100 },
        { "Bypass Allpass", 663, 540, 40 }, { "Polarity", 663, 580, 40 },
        { "Amount", 289, 50, 120 }, { "Depth", 299, 250, 100 }, { "Delay Ramp Time", 241, 425, 100 },
        { "Wet Trim", 357, 425, 100 }, { "Dry Gain", 241, 550, 100 }, { "Wet Gain", 357, 550, 100 },
        { "Mod Depth", 20, 707, 100 }, { "Mod Start", 160, 707, 100 }, { "Mod Max", 300, 707, 100 },
        { "Mod Max Delay", 440, 707, 100 }, { "Mod LFO Freq", 580, 707, 100 },
    };
    // Bounds are in the editor's own coordinates, and every box here is square.
    for (const auto& b : boxes)
        EXPECT_EQ (ta::test::controlLabelled (editor, b.label)->getBounds(), juce::Rectangle<int> (b.x, b.y, b.size, b.size)) << b.label;

    EXPECT_EQ (doublerWindowBox (editor).getBounds(), juce::Rectangle<int> (20, 612, 80, 40));
}

TEST (DoublerComponent, FramesAroundTheParameterTheModulationAndTheAllPassSections)
{
    DoublerStandIn module;
    ta::DoublerComponent editor (module, *module.amount, *module.depth);
    // At scale 1.0, image pixels line up with editor coordinates, so probes can use component
    // positions.
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), false, 1.0f);

    const auto green = juce::Colours::green.darker (0.4f);
    const auto blue = juce::Colours::blue.darker (0.4f);
    const auto purple = juce::Colours::purple.darker (0.4f);
    const auto amountLabelTop = ta::test::labelWithText (editor, "Amount")->getY();
    auto* allPassLabel = ta::test::labelWithText (editor, "Allpass Freq");

    struct Probe
    {
        const char* what;
        int x, y;
        juce::Colour colour;
    };
    // The green frame spans x 233 to 465 and its top edge lies 10 px above the Amount label. The
    // blue frame runs from 810 - 135 = 675 down to the last row, 809. The purple probe is 30 px
    // below the Allpass label's top-left corner.
    const Probe probes[] = {
        { "background", 5, 5, juce::Colours::black },
        { "green frame, left edge", 233, 300, green },
        { "green frame, right edge", 233 + 233 - 1, 300, green },
        { "green frame, top edge", 350, amountLabelTop - 10, green },
        { "blue frame, top edge", 350, 810 - 135, blue },
        { "blue frame, bottom edge", 350, 809, blue },
        { "purple frame, left edge", allPassLabel->getX(), allPassLabel->getY() + 30, purple },
    };
    // Comparing whole ARGB values means alpha must match as well.
    for (const auto& p : probes)
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), p.colour.getARGB()) << p.what;
}
