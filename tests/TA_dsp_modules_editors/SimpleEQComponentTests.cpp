/*
 * Drives the EQ editor the way a user would and checks what lands in the module's value tree and
 * filters. knobRows lists the nineteen knobs with the range, step, skew and reset each must carry.
 * onProperties gives the seven on-flags in the order the toggles appear among the editor's
 * children, which togglesOf collects. Tests build either a real SimpleEQProcessor or a
 * TreeOnlyModule and open a SimpleEQComponent on it. They find controls through their attached
 * label text, then compare tree properties, filter state, component bounds and rendered levels
 * against fixed expectations.
 */
#include <TA_dsp_modules/TA_dsp_modules.h>
#include <gtest/gtest.h>

#include "ModuleEditorProbe.h"
#include "TestSignals.h"

#include <cmath>

namespace
{
using EQ = ta::SimpleEQProcessor;
using ta::test::sliderLabelled;

// One knob's expected settings. label is the text of its attached label and the key used to find
// the knob, property is the tree key it must write, and start, end, interval, skew and reset are
// the slider's range, step, skew factor and double-click value.
struct KnobRow
{
    const char* label;
    juce::Identifier property;
    double start, end, interval, skew, reset;
};

// Skews as the knob stores them: ln 0.5 / ln ((centre - start) / (end - start)).
const KnobRow knobRows[] = {
    { "Low Cut Freq", EQ::lowCutFreqId, 0, 500, 1, 0.5757166424934449, 0 },
    { "Low Cut Q", EQ::lowCutQId, 0.3, 3, 0.01, 0.5134702290554963, 1 },
    { "Low Shelf Freq", EQ::lowShelfFreqId, 20, 1000, 1, 0.47820625490461277, 200 },
    { "Low Shelf Gain", EQ::lowShelfGainId, -12, 12, 0.1, 1, 0 },
    { "Low Shelf Q", EQ::lowShelfQId, 0.18, 5.65, 0.01, 0.365250769624197, 1 },
    { "Low Mid Peak Freq", EQ::lowMidPeakFreqId, 20, 20000, 1, 0.22990455846863825, 500 },
    { "Low Mid Peak Gain", EQ::lowMidPeakGainId, -12, 12, 0.1, 1, 0 },
    { "Low Mid Peak Q", EQ::lowMidPeakQId, 0.025, 40, 0.01, 0.18665241123894336, 1 },
    { "Mid Mid Peak Freq", EQ::midMidPeakFreqId, 20, 20000, 1, 0.22990455846863825, 1000 },
    { "Mid Mid Peak Gain", EQ::midMidPeakGainId, -12, 12, 0.1, 1, 0 },
    { "Mid Mid Peak Q", EQ::midMidPeakQId, 0.025, 40, 0.01, 0.18665241123894336, 1 },
    { "High Mid Peak Freq", EQ::highMidPeakFreqId, 20, 20000, 1, 0.22990455846863825, 4000 },
    { "High Mid Peak Gain", EQ::highMidPeakGainId, -12, 12, 0.1, 1, 0 },
    { "High Mid Peak Q", EQ::highMidPeakQId, 0.025, 40, 0.01, 0.18665241123894336, 1 },
    { "High Shelf Freq", EQ::highShelfFreqId, 1000, 22000, 1, 0.41800473067594224, 8000 },
    { "High Shelf Gain", EQ::highShelfGainId, -12, 12, 0.1, 1, 0 },
    { "High Shelf Q", EQ::highShelfQId, 0.18, 5.65, 0.01, 0.365250769624197, 1 },
    { "High Cut Freq", EQ::highCutFreqId, 1000, 22000, 1, 0.8180678991012515, 22000 },
    { "High Cut Q", EQ::highCutQId, 0.3, 3, 0.01, 0.5134702290554963, 1 },
};

// Indexed by toggle position: the toggle test pairs the k-th toggle among the editor's children
// with the k-th key here, so this order must match the editor's child order, from low cut to high
// cut.
const juce::Identifier* const onProperties[] = { &EQ::lowCutOnId, &EQ::lowShelfOnId, &EQ::lowMidPeakOnId, &EQ::midMidPeakOnId,
                                                 &EQ::highMidPeakOnId, &EQ::highShelfOnId, &EQ::highCutOnId };

// Collects only the editor's direct children that are toggle buttons, in child order; nested
// components are not searched.
std::vector<juce::ToggleButton*> togglesOf (juce::Component& editor)
{
    std::vector<juce::ToggleButton*> toggles;
    for (auto* child : editor.getChildren())
        if (auto* t = dynamic_cast<juce::ToggleButton*> (child))
            toggles.push_back (t);
    return toggles;
}

} // namespace

TEST (SimpleEQComponent, NineteenKnobsWithTheirRangesResetsAndProperties)
{
    EQ eq;
    // createEditor hands back an owned pointer; the unique_ptr, declared after eq, deletes the
    // editor before eq is destroyed.
    std::unique_ptr<juce::AudioProcessorEditor> editor (eq.createEditor());
    ASSERT_NE (dynamic_cast<ta::SimpleEQComponent*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 600);
    EXPECT_FALSE (editor->isResizable());

    // Nineteen knobs and seven toggles, each after its label, nothing else.
    EXPECT_EQ (editor->getNumChildComponents(), 2 * (19 + 7));

    for (const auto& row : knobRows)
    {
        SCOPED_TRACE (row.label);
        auto* label = ta::test::labelWithText (*editor, row.label);
        ASSERT_NE (label, nullptr);
        auto& knob = sliderLabelled (*editor, row.label);
        EXPECT_FALSE (label->isAttachedOnLeft());
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (knob.isTextBoxEditable());
        EXPECT_EQ (knob.getTextBoxWidth(), 50);
        EXPECT_EQ (knob.getTextBoxHeight(), 20);
        EXPECT_EQ (knob.getMinimum(), row.start);
        EXPECT_EQ (knob.getMaximum(), row.end);
        EXPECT_EQ (knob.getInterval(), row.interval);
        // Skews are compared within 1e-12 rather than exactly, since each comes from a ratio of
        // logarithms and the table holds rounded decimals.
        EXPECT_NEAR (knob.getSkewFactor(), row.skew, 1.0e-12);
        EXPECT_EQ (knob.getDoubleClickReturnValue(), row.reset);
        // Each knob shares one look-and-feel with its label, and that look-and-feel differs from
        // the editor's own.
        EXPECT_EQ (&knob.getLookAndFeel(), &label->getLookAndFeel());
        EXPECT_NE (&knob.getLookAndFeel(), &editor->getLookAndFeel());

        // Bound to its own property: a move lands there and nowhere else.
        const auto before = eq.getModuleTree().createCopy();
        // Moving the knob to its maximum makes it write the tree; before is a deep copy, so it
        // keeps the old values while the live tree changes.
        knob.setValue (knob.getMaximum());
        // (The top of a Q range that is not a whole number of steps from its start lies a hair below it.)
        EXPECT_NEAR ((double) eq.getModuleTree()[row.property], row.end, 1.0e-9);
        // Every other property must equal its snapshot, so a knob wired to the wrong key, or to
        // two keys, fails here.
        for (int i = 0; i < before.getNumProperties(); ++i)
            if (const auto name = before.getPropertyName (i); name != row.property)
                EXPECT_EQ (eq.getModuleTree()[name], before[name]) << name.toString();
    }
}

TEST (SimpleEQComponent, DoubleClickResetsEachKnobToTheModulesDefault)
{
    for (const auto& row : knobRows)
    {
        SCOPED_TRACE (row.label);
        ta::test::TreeOnlyModule module;
        // The knob's property is pushed to the top of its range first, so a reset that did nothing
        // would leave end rather than the reset value.
        module.tree().setProperty (row.property, row.end, nullptr);
        ta::SimpleEQComponent editor (module);
        ta::test::doubleClick (sliderLabelled (editor, row.label));
        // The reset goes through the grid: the peak bands' Q of 1 lies between 0.995 and 1.005.
        const auto expected = row.start == 0.025 ? 1.005 : row.reset;
        EXPECT_NEAR ((double) module.tree()[row.property], expected, 1.0e-12);
    }
}

TEST (SimpleEQComponent, OpeningSnapsOnlyThePeakBandsQs)
{
    EQ eq;
    // TreeWrites records each write to the tree from here on, so the test can count how often
    // opening the editor touched each key.
    ta::test::TreeWrites writes (eq.getModuleTree());
    const auto before = eq.getModuleTree().createCopy();
    // Constructing the editor is the whole action under test; no control is moved.
    ta::SimpleEQComponent editor (eq);

    for (const auto* q : { &EQ::lowMidPeakQId, &EQ::midMidPeakQId, &EQ::highMidPeakQId })
    {
        EXPECT_NEAR ((double) eq.getModuleTree()[*q], 1.005, 1.0e-12) << q->toString();
        // Exactly one write per peak Q: the snap from 1 to the nearest grid point, 1.005.
        EXPECT_EQ (writes.of (*q).size(), 1u);
    }
    // Bands 2, 3 and 4 are the three peak bands; their filter Q is the tree Q divided by root two,
    // 1.005 / 1.41421 ≈ 0.7107.
    for (size_t band : { 2u, 3u, 4u })
        EXPECT_FLOAT_EQ (eq.getFilter (band).q, (float) (1.005 / std::sqrt (2.0)));

    // Everything else, the 0 Hz low cut and the cut and shelf Qs of 1 among it, stays as it was.
    for (int i = 0; i < before.getNumProperties(); ++i)
    {
        const auto name = before.getPropertyName (i);
        // The other Qs already sit on their grids: the cut Qs start at 0.3 with step 0.01, so 1 is
        // 70 steps up, and the shelf Qs start at 0.18, so 1 is 82 steps up. The 0 Hz low cut is
        // its range's start.
        if (name != EQ::lowMidPeakQId && name != EQ::midMidPeakQId && name != EQ::highMidPeakQId)
        {
            EXPECT_EQ (eq.getModuleTree()[name], before[name]) << name.toString();
            EXPECT_TRUE (writes.of (name).empty()) << name.toString();
        }
    }
    // Band 0, the low cut, keeps the unsnapped tree Q of 1, which becomes 1 / root two ≈ 0.7071 in
    // the filter.
    EXPECT_FLOAT_EQ (eq.getFilter (0).q, (float) (1.0 / std::sqrt (2.0)));
}

TEST (SimpleEQComponent, TypedFrequenciesStayInTheirKnobsRange)
{
    struct Case
    {
        const char* label;
        juce::Identifier property;
        const char* typed;
        double stored;
    };
    // Each case gives a knob, the text typed into its box and the value the tree must then hold.
    // 500 and 20 rise to the 1000 Hz minimum of the high bands, 30000 falls to the 22000 maximum,
    // 80.4 rounds to the 1 Hz step as 80, and -20 dB stops at -12.
    const Case cases[] = {
        { "High Cut Freq", EQ::highCutFreqId, "500", 1000 },
        { "High Shelf Freq", EQ::highShelfFreqId, "20", 1000 },
        { "High Cut Freq", EQ::highCutFreqId, "30000", 22000 },
        { "Low Cut Freq", EQ::lowCutFreqId, "0", 0 },
        { "Low Cut Freq", EQ::lowCutFreqId, "80.4", 80 },
        { "Low Mid Peak Gain", EQ::lowMidPeakGainId, "-20", -12 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.label) + " " + c.typed);
        EQ eq;
        // A starting value that no case expects, so each check proves the typed text was written
        // rather than left over.
        eq.getModuleTree().setProperty (c.property, 1234.0, nullptr);
        ta::SimpleEQComponent editor (eq);
        ASSERT_TRUE (ta::test::typeInto (sliderLabelled (editor, c.label), c.typed));
        EXPECT_NEAR ((double) eq.getModuleTree()[c.property], c.stored, 1.0e-9);
    }
}

TEST (SimpleEQComponent, OnTogglesSwitchTheirBandAtOnce)
{
    EQ eq;
    eq.prepareToPlay (48000.0, 256);
    ta::SimpleEQComponent editor (eq);
    const auto toggles = togglesOf (editor);
    ASSERT_EQ (toggles.size(), 7u);

    for (size_t band = 0; band < toggles.size(); ++band)
    {
        SCOPED_TRACE (band);
        auto* label = ta::test::labelWithText (editor, "On");
        ASSERT_NE (label, nullptr);
        // The band's own label is the child just before its toggle, so this picks this band's
        // label rather than the first "On" label in the editor.
        auto* bandLabel = dynamic_cast<juce::Label*> (editor.getChildComponent (editor.getIndexOfChildComponent (toggles[band]) - 1));
        ASSERT_NE (bandLabel, nullptr);
        EXPECT_EQ (bandLabel->getText(), "On");
        EXPECT_EQ (bandLabel->getAttachedComponent(), toggles[band]);
        EXPECT_TRUE (bandLabel->isAttachedOnLeft());
        EXPECT_EQ (bandLabel->getJustificationType(), juce::Justification (juce::Justification::left));

        // Every band starts on; each click must flip both the tree flag and the matching filter's
        // enabled flag, with no audio block processed in between.
        EXPECT_TRUE (toggles[band]->getToggleState());
        ta::test::clickOn (*toggles[band]);
        EXPECT_EQ (eq.getModuleTree()[*onProperties[band]], juce::var (false));
        EXPECT_FALSE (eq.getFilter (band).enabled);
        ta::test::clickOn (*toggles[band]);
        EXPECT_EQ (eq.getModuleTree()[*onProperties[band]], juce::var (true));
        EXPECT_TRUE (eq.getFilter (band).enabled);
    }
}

TEST (SimpleEQComponent, GridOfKnobsAndToggles)
{
    struct Case
    {
        int width, height;
        std::vector<int> gainX, toggleX, knobX;
        int gainY, gainSize, toggleY, toggleWidth, frequencyY, frequencySize, qY, qSize;
    };
    // Expected bounds at two sizes. Each gain knob shares its x with the frequency knob of bands 1
    // to 5 (187 to 687 at 1000 wide, 150 to 550 at 800 wide). Columns step 125 px at 1000 wide and
    // 100 px at 800 wide.
    const Case cases[] = {
        { 1000, 600, { 187, 312, 437, 562, 687 }, { 105, 230, 355, 480, 605, 730, 855 }, { 62, 187, 312, 437, 562, 687, 812 },
          66, 115, 201, 105, 266, 105, 466, 101 },
        // c 100, m 50, t 50, r 150
        { 800, 450, { 150, 250, 350, 450, 550 }, { 80, 180, 280, 380, 480, 580, 680 }, { 50, 150, 250, 350, 450, 550, 650 },
          50, 90, 135, 80, 200, 80, 350, 76 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        EQ eq;
        ta::SimpleEQComponent editor (eq);
        // setSize lays the controls out again only when the size changes; 1000 × 600 is the
        // editor's opening size, so that case checks the layout made at construction.
        editor.setSize (c.width, c.height);

        const char* gains[] = { "Low Shelf Gain", "Low Mid Peak Gain", "Mid Mid Peak Gain", "High Mid Peak Gain", "High Shelf Gain" };
        for (size_t k = 0; k < 5; ++k)
            EXPECT_EQ (sliderLabelled (editor, gains[k]).getBounds(), juce::Rectangle<int> (c.gainX[k], c.gainY, c.gainSize, c.gainSize)) << gains[k];

        const char* frequencies[] = { "Low Cut Freq", "Low Shelf Freq", "Low Mid Peak Freq", "Mid Mid Peak Freq", "High Mid Peak Freq", "High Shelf Freq", "High Cut Freq" };
        const char* qs[] = { "Low Cut Q", "Low Shelf Q", "Low Mid Peak Q", "Mid Mid Peak Q", "High Mid Peak Q", "High Shelf Q", "High Cut Q" };
        const auto toggles = togglesOf (editor);
        for (size_t k = 0; k < 7; ++k)
        {
            EXPECT_EQ (sliderLabelled (editor, frequencies[k]).getBounds(), juce::Rectangle<int> (c.knobX[k], c.frequencyY, c.frequencySize, c.frequencySize)) << frequencies[k];
            EXPECT_EQ (sliderLabelled (editor, qs[k]).getBounds(), juce::Rectangle<int> (c.knobX[k], c.qY, c.qSize, c.qSize)) << qs[k];
            // Every toggle is 50 px tall; only its x, y and width change with the editor size.
            EXPECT_EQ (toggles[k]->getBounds(), juce::Rectangle<int> (c.toggleX[k], c.toggleY, c.toggleWidth, 50)) << k;
        }

        // Attached labels follow their controls: above each knob, left of each toggle.
        auto* label = ta::test::labelWithText (editor, "Mid Mid Peak Freq");
        // A knob's label sits directly above it: same left edge, with the label's bottom touching
        // the knob's top.
        EXPECT_EQ (label->getX(), c.knobX[3]);
        EXPECT_EQ (label->getBottom(), c.frequencyY);
        auto* on = dynamic_cast<juce::Label*> (editor.getChildComponent (editor.getIndexOfChildComponent (toggles[0]) - 1));
        // The first toggle's On label ends exactly where the toggle begins and shares its top.
        EXPECT_EQ (on->getRight(), c.toggleX[0]);
        EXPECT_EQ (on->getY(), c.toggleY);
    }
}

// A gain knob reaches the filter: a tone at the band's centre comes out louder by the knob's gain.
TEST (SimpleEQComponent, AGainKnobChangesTheLevelOfTheNextBlocks)
{
    // Repeated at three sample rates, so the gain must hold whatever rate the filters are designed
    // for.
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        EQ eq;
        eq.prepareToPlay (rate, 512);
        ta::SimpleEQComponent editor (eq);

        // levelAt resets the filter state first so each measurement starts from silence, then
        // renders one second of tone in 512-sample blocks, writing the output back into buffer.
        const auto levelAt = [&] (double frequency)
        {
            eq.reset();
            const int n = (int) rate;
            juce::AudioBuffer<float> buffer (2, n);
            ta::test::fillSine (buffer, frequency, rate, 0.1f);
            juce::MidiBuffer midi;
            for (int start = 0; start < n; start += 512)
            {
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, juce::jmin (512, n - start));
                eq.processBlock (block, midi);
            }
            // RMS of channel 0 over the second half only, after the filters' start-up transient
            // has passed.
            return buffer.getRMSLevel (0, n / 2, n / 2);
        };

        // Both references are taken before any knob moves, with every gain at 0 dB, so the ratios
        // below isolate the knob's effect and the 0.1 amplitude drops out.
        const auto flat = levelAt (1000.0);
        const auto flatHigher = levelAt (3000.0);
        ASSERT_TRUE (ta::test::typeInto (sliderLabelled (editor, "Mid Mid Peak Gain"), "6"));
        // 1 kHz is the mid-mid band's default centre, so typing 6 must make that tone 6 dB louder,
        // within 0.05 dB.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (levelAt (1000.0) / flat), 6.0f, 0.05f);
        ASSERT_TRUE (ta::test::typeInto (sliderLabelled (editor, "Mid Mid Peak Gain"), "-9.5"));
        EXPECT_NEAR (juce::Decibels::gainToDecibels (levelAt (1000.0) / flat), -9.5f, 0.05f);

        // Moving the band moves the boost with it.
        ASSERT_TRUE (ta::test::typeInto (sliderLabelled (editor, "Mid Mid Peak Freq"), "3000"));
        // After the band moves to 3 kHz, a 3 kHz tone gets the -9.5 dB, measured against the flat
        // 3 kHz level.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (levelAt (3000.0) / flatHigher), -9.5f, 0.05f);
    }
}
