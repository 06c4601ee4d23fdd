/*
 * Checks the pitcher, panner and reverb editors, which attach only to AudioParameters and read
 * nothing from the tree. Each module subclass adds parameters under the processors' identifiers
 * and returns its editor with references to them. The tests cover sizes, label and knob styling,
 * layouts at the default and at resized sizes, the two-way link between the window combo and its
 * choice parameter, and knob edits, resets and host changes. Each module is declared before the
 * editors built from it, so it outlives them.
 */
#include <TA_dsp_modules/TA_dsp_modules.h>
#include <gtest/gtest.h>

#include "ModuleEditorProbe.h"

namespace
{
using ta::test::sliderLabelled;

// The pitch-shift, pan and reverb modules ship with other products; these stand-ins own the
// parameters their editors attach, with the identifiers the real modules use.
struct PitcherStandIn : ta::test::TreeOnlyModule
{
    // windowIndex is the choice parameter's default, so a test can open the editor with any window
    // already selected.
    explicit PitcherStandIn (int windowIndex = 0)
    {
        addParameter (pitch = new juce::AudioParameterFloat (ta::PitcherProcessor::PITCH_ID, "Pitch", { -12.0f, 12.0f, 0.01f }, 0.0f));
        addParameter (maxDelay = new juce::AudioParameterFloat (ta::PitcherProcessor::MAX_DELAY_MS_ID, "Max Delay", { 5.0f, 100.0f, 0.1f }, 20.0f));
        // The combo shows these four choices with ids equal to index + 1.
        addParameter (window = new juce::AudioParameterChoice (ta::PitcherProcessor::WINDOW_FUNCTION_ID, "Window Function",
                                                               juce::StringArray { "Hann", "Welch", "Sine", "Triangle" }, windowIndex));
    }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new ta::PitcherComponent (*this, *pitch, *maxDelay, *window); }

    juce::AudioParameterFloat* pitch = nullptr;
    juce::AudioParameterFloat* maxDelay = nullptr;
    juce::AudioParameterChoice* window = nullptr;
};

struct PannerStandIn : ta::test::TreeOnlyModule
{
    PannerStandIn() { addParameter (pan = new juce::AudioParameterFloat (ta::PannerProcessor::PAN_ID, "Pan", { -1.0f, 1.0f, 0.01f }, 0.0f)); }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new ta::PannerComponent (*this, *pan); }

    juce::AudioParameterFloat* pan = nullptr;
};

struct ReverbStandIn : ta::test::TreeOnlyModule
{
    ReverbStandIn()
    {
        // Wet is registered under monoVolumeId.
        addParameter (wet = new juce::AudioParameterFloat (ta::SignalsmithReverbProcessor::monoVolumeId, "Wet", { 0.0f, 1.0f, 0.01f }, 0.25f));
        addParameter (maxWet = new juce::AudioParameterFloat (ta::SignalsmithReverbProcessor::maxWetId, "Max Wet", { 0.0f, 1.0f, 0.01f }, 0.8f));
    }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new ta::SignalsmithReverbComponent (*this, *wet, *maxWet); }

    juce::AudioParameterFloat* wet = nullptr;
    juce::AudioParameterFloat* maxWet = nullptr;
};

// Returns the control labelled "Window Function" as a ComboBox.
juce::ComboBox& pitcherWindowBox (juce::Component& editor)
{
    return *dynamic_cast<juce::ComboBox*> (ta::test::controlLabelled (editor, "Window Function"));
}
} // namespace

TEST (ParameterEditors, SizesLabelsAndKnobStyles)
{
    PitcherStandIn pitcher;
    PannerStandIn panner;
    ReverbStandIn reverb;

    struct Case
    {
        juce::AudioProcessor* module;
        int width, height;
        // Labels come from the editor rather than the parameter names: the pitcher shows "Max
        // Delay (ms)" for the parameter named "Max Delay".
        std::vector<const char*> knobs;
    };
    const Case cases[] = {
        { &pitcher, 200, 200, { "Pitch", "Max Delay (ms)" } },
        { &panner, 200, 200, { "Pan" } },
        { &reverb, 200, 400, { "Wet", "Max Wet" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knobs.front());
        // Each editor is destroyed at the end of its loop pass, while the modules declared above
        // live until the test ends.
        std::unique_ptr<juce::AudioProcessorEditor> editor (c.module->createEditorIfNeeded());
        // All three editors share TarvikProcessorModuleEditorBase.
        ASSERT_NE (dynamic_cast<TarvikProcessorModuleEditorBase*> (editor.get()), nullptr);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_FALSE (editor->isResizable());

        for (auto* text : c.knobs)
        {
            auto* label = ta::test::labelWithText (*editor, text);
            ASSERT_NE (label, nullptr) << text;
            auto& knob = sliderLabelled (*editor, text);
            EXPECT_FALSE (label->isAttachedOnLeft());
            EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));
            EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
            EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
            EXPECT_TRUE (knob.isTextBoxEditable());
            EXPECT_EQ (knob.getTextBoxWidth(), 50);
            EXPECT_EQ (knob.getTextBoxHeight(), 20);
            // Knob and label share one look-and-feel, and the next check requires it to differ
            // from JUCE's default.
            EXPECT_EQ (&knob.getLookAndFeel(), &label->getLookAndFeel());
            EXPECT_NE (&knob.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
        }
    }
}

TEST (ParameterEditors, Layouts)
{
    struct Case
    {
        const char* name;
        // Zero skips setSize, so the boxes are checked at the size the editor opens with.
        int width, height; // 0: as opened
        std::vector<std::pair<const char*, juce::Rectangle<int>>> boxes;
    };
    const Case pitcherCases[] = {
        // The combo box takes the whole working area; the knobs sit above and overlap it.
        { "pitcher 200 x 200", 0, 0, { { "Pitch", { 50, 0, 100, 100 } }, { "Max Delay (ms)", { 100, 0, 100, 100 } }, { "Window Function", { 30, 80, 140, 40 } } } },
        // Area (150, 150, 300, 300): combo in the bottom 120, Pitch in the left 100 of the rest.
        { "pitcher 600 x 600", 600, 600, { { "Pitch", { 150, 190, 100, 100 } }, { "Max Delay (ms)", { 300, 190, 100, 100 } }, { "Window Function", { 230, 370, 140, 40 } } } },
    };
    for (const auto& c : pitcherCases)
    {
        SCOPED_TRACE (c.name);
        PitcherStandIn module;
        std::unique_ptr<juce::AudioProcessorEditor> editor (module.createEditor());
        // setSize triggers resized, so the bounds checked below come from the new size.
        if (c.width > 0)
            editor->setSize (c.width, c.height);
        for (const auto& [label, box] : c.boxes)
            EXPECT_EQ (ta::test::controlLabelled (*editor, label)->getBounds(), box) << label;
    }

    {
        PannerStandIn module;
        std::unique_ptr<juce::AudioProcessorEditor> editor (module.createEditor());
        // The knob is half the editor's width and 110 tall, centred. At 200 x 200 that gives x =
        // 50 and y = (200 - 110) / 2 = 45; at 300 x 150 it gives x = 75, width 150 and y = 20.
        EXPECT_EQ (sliderLabelled (*editor, "Pan").getBounds(), juce::Rectangle<int> (50, 45, 100, 110));
        editor->setSize (300, 150);
        EXPECT_EQ (sliderLabelled (*editor, "Pan").getBounds(), juce::Rectangle<int> (75, 20, 150, 110));
    }
    {
        ReverbStandIn module;
        std::unique_ptr<juce::AudioProcessorEditor> editor (module.createEditor());
        // Each knob is centred in its own half of the height. At 200 x 400, Max Wet sits at y =
        // 200 + 45.
        EXPECT_EQ (sliderLabelled (*editor, "Wet").getBounds(), juce::Rectangle<int> (50, 45, 100, 110));
        EXPECT_EQ (sliderLabelled (*editor, "Max Wet").getBounds(), juce::Rectangle<int> (50, 245, 100, 110));
        // With an odd height of 301, Max Wet still lands at 150 + 20 = 170.
        editor->setSize (300, 301);
        EXPECT_EQ (sliderLabelled (*editor, "Wet").getBounds(), juce::Rectangle<int> (75, 20, 150, 110));
        EXPECT_EQ (sliderLabelled (*editor, "Max Wet").getBounds(), juce::Rectangle<int> (75, 170, 150, 110));
    }
}

TEST (ParameterEditors, PitcherWindowComboFollowsTheChoiceParameter)
{
    for (const auto index : { 0, 2, 3 })
    {
        SCOPED_TRACE (index);
        PitcherStandIn module (index);
        std::unique_ptr<juce::AudioProcessorEditor> editor (module.createEditor());
        auto& box = pitcherWindowBox (*editor);
        ASSERT_EQ (box.getNumItems(), 4);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (box.getItemId (i), i + 1);
            // Item texts come from the parameter's choices, so the combo and the parameter list
            // the same names in the same order.
            EXPECT_EQ (box.getItemText (i), module.window->choices[i]);
        }
        EXPECT_EQ (box.getSelectedId(), index + 1);
        EXPECT_EQ (box.getText(), module.window->choices[index]);
        // Showing the choice does not set the parameter again.
        EXPECT_EQ (module.window->getIndex(), index);

        for (const auto id : { 2, 4, 1 })
        {
            // Ids 2, 4 and 1 map to indexes 1, 3 and 0, covering the last item and a return to the
            // first.
            box.setSelectedId (id, juce::sendNotificationSync);
            EXPECT_EQ (module.window->getIndex(), id - 1);
        }
    }
}

TEST (ParameterEditors, KnobsDriveTheirParametersAndResetToTheirDefaults)
{
    PitcherStandIn pitcher;
    PannerStandIn panner;
    ReverbStandIn reverb;

    struct Case
    {
        juce::AudioProcessor* module;
        const char* label;
        juce::AudioParameterFloat* parameter;
        const char* typed;
        float value;
    };
    const Case cases[] = {
        { &pitcher, "Pitch", pitcher.pitch, "-7.25", -7.25f },
        { &pitcher, "Max Delay (ms)", pitcher.maxDelay, "55.5", 55.5f },
        { &panner, "Pan", panner.pan, "0.4", 0.4f },
        { &reverb, "Wet", reverb.wet, "0.6", 0.6f },
        { &reverb, "Max Wet", reverb.maxWet, "0.35", 0.35f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        std::unique_ptr<juce::AudioProcessorEditor> editor (c.module->createEditor());
        auto& knob = sliderLabelled (*editor, c.label);
        // The knob's range matches the parameter's own range.
        EXPECT_EQ (knob.getMinimum(), c.parameter->range.start);
        EXPECT_EQ (knob.getMaximum(), c.parameter->range.end);
        EXPECT_FLOAT_EQ ((float) knob.getValue(), c.parameter->get());

        ASSERT_TRUE (ta::test::typeInto (knob, c.typed));
        EXPECT_NEAR (c.parameter->get(), c.value, 1.0e-5f);

        ta::test::doubleClick (knob);
        // The cast reaches getDefaultValue through the base parameter interface. It returns a
        // normalised default, which is converted back to the parameter's range, for example 0 for
        // Pan and 0.25 for Wet.
        EXPECT_FLOAT_EQ (c.parameter->get(), c.parameter->convertFrom0to1 (static_cast<juce::AudioProcessorParameter&> (*c.parameter).getDefaultValue()));

        // A host-side write must reach the knob, the reverse direction of the typing above.
        c.parameter->setValueNotifyingHost (c.parameter->convertTo0to1 (c.value));
        EXPECT_NEAR ((float) knob.getValue(), c.value, 1.0e-5f);
    }
}
