/*
 * Checks the small editors of the amp, speaker-dynamics (VEXA) and cabinet modules. Each editor is
 * a resizable 400 x 300 column of label-and-slider rows centred in the window, and the corner
 * resizer is counted in the layout only from the first resize on. Sliders are bound to properties
 * of the module's tree. Opening an editor clamps and snaps the stored values and writes back only
 * what changed; typed values, resets and drags are written at once, and equal values notify
 * nobody. Most checks use a TreeOnlyModule, while the last tests use the real modules to show that
 * writes reach their gains and that tree changes reach the sliders on a later message turn.
 */
#include <Torvane_core/Torvane_core.h>
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "ModuleEditorProbe.h"
#include "TestSignals.h"

#include <cmath>
#include <functional>
#include <memory>

namespace
{
using ta::test::sliderLabelled;
using ta::test::TreeOnlyModule;

// The trims' single-precision grid step, as a double.
constexpr double ampStep = 0.10000000149011612;

// An amp configuration without models: enough for the trims, which is all the editor touches.
struct TrimsOnlyConfig : TorvaneConfigBase
{
    juce::Identifier getCurrentModelId() const override { return {}; }
};

// The gate is declared first because the amp takes it by reference and members are built in
// declaration order.
struct AmpRig
{
    SkipGate<float> gate;
    AmpProcessor amp { gate, std::make_unique<TrimsOnlyConfig>() };
};

// A cabinet configuration with no cabinets at all.
CabConfig noCabinets()
{
    return {};
}

enum class EditorKind
{
    amp,
    vexa,
    cab
};

std::unique_ptr<juce::AudioProcessorEditor> makeEditor (EditorKind kind, TarvikProcessorModuleBase& module)
{
    switch (kind)
    {
        case EditorKind::amp:  return std::make_unique<AmpProcessorEditor> (module);
        case EditorKind::vexa: return std::make_unique<VEXAProcessorEditor> (module);
        case EditorKind::cab:  return std::make_unique<CabProcessorEditor> (module);
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

std::vector<juce::Rectangle<int>> boundsOfChildren (juce::Component& c)
{
    std::vector<juce::Rectangle<int>> bounds;
    for (auto* child : c.getChildren())
        bounds.push_back (child->getBounds());
    return bounds;
}

// One 200 x 40 row per y, all at the same x, matching the row size the editors use.
std::vector<juce::Rectangle<int>> rowsAt (int x, std::initializer_list<int> ys)
{
    std::vector<juce::Rectangle<int>> rows;
    for (auto y : ys)
        rows.push_back ({ x, y, 200, 40 });
    return rows;
}
} // namespace

//==============================================================================
TEST (ChainModuleEditors, EachModuleOpensItsOwnEditorWithLabelAndSliderRows)
{
    AmpRig ampRig;
    VEXA1Processor vexa;
    CabProcessor cab (noCabinets());

    struct Case
    {
        TarvikProcessorModuleBase* module;
        std::function<bool (juce::AudioProcessorEditor*)> isRightEditor;
        std::vector<juce::String> labels;
    };
    const Case cases[] = {
        { &ampRig.amp, [] (auto* e) { return dynamic_cast<AmpProcessorEditor*> (e) != nullptr; }, { "Clipper Input", "Clipper Output", "Amp Output" } },
        { &vexa, [] (auto* e) { return dynamic_cast<VEXAProcessorEditor*> (e) != nullptr; }, { "Drive", "Amount", "Out Boost" } },
        { &cab, [] (auto* e) { return dynamic_cast<CabProcessorEditor*> (e) != nullptr; }, { "Convolution Out" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.labels.front());
        // createEditorIfNeeded registers the editor as the module's active one; the test owns it,
        // and resetting it at the end clears that registration.
        EXPECT_TRUE (c.module->hasEditor());
        // The graph view asks through the framework, which keeps the editor as the module's active one.
        std::unique_ptr<juce::AudioProcessorEditor> editor (c.module->createEditorIfNeeded());
        ASSERT_TRUE (c.isRightEditor (editor.get()));
        EXPECT_EQ (c.module->getActiveEditor(), editor.get());
        EXPECT_EQ (editor->getWidth(), 400);
        EXPECT_EQ (editor->getHeight(), 300);
        EXPECT_TRUE (editor->isResizable());

        // Label, slider, label, slider ... and the framework's corner resizer last.
        const auto children = editor->getChildren();
        // Two children per row plus the resizer: 7 for the amp and speaker dynamics, 3 for the
        // cabinet.
        ASSERT_EQ (children.size(), (int) c.labels.size() * 2 + 1);
        for (size_t row = 0; row < c.labels.size(); ++row)
        {
            auto* label = dynamic_cast<juce::Label*> (children[(int) row * 2]);
            auto* slider = dynamic_cast<juce::Slider*> (children[(int) row * 2 + 1]);
            ASSERT_NE (label, nullptr);
            ASSERT_NE (slider, nullptr);
            EXPECT_EQ (label->getText(), c.labels[row]);
            // The labels are separate children, not attached to their sliders.
            EXPECT_EQ (label->getAttachedComponent(), nullptr);
            EXPECT_TRUE (label->isVisible() && slider->isVisible());
            EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearHorizontal);
            EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::TextBoxRight);
            EXPECT_TRUE (slider->isTextBoxEditable());
            EXPECT_EQ (slider->getTextBoxWidth(), 50);
            EXPECT_EQ (slider->getTextBoxHeight(), 20);
            // Every row shares the editor's one look-and-feel, which is not the default one.
            EXPECT_EQ (&label->getLookAndFeel(), &slider->getLookAndFeel());
            EXPECT_NE (&slider->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
            EXPECT_NE (dynamic_cast<juce::LookAndFeel_V4*> (&slider->getLookAndFeel()), nullptr);
            // Comparing against the first slider shows that every row uses the same look-and-feel
            // instance.
            EXPECT_EQ (&slider->getLookAndFeel(), &dynamic_cast<juce::Slider*> (children[1])->getLookAndFeel());
        }
        EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (children.getLast()), nullptr);

        editor.reset();
        EXPECT_EQ (c.module->getActiveEditor(), nullptr);
    }
}

TEST (ChainModuleEditors, RowsAreCentredAndTheCornerResizerCountsFromTheFirstResize)
{
    struct Case
    {
        const char* name;
        EditorKind kind;
        int width, height; // 0: as opened
        std::vector<juce::Rectangle<int>> controls;
        juce::Rectangle<int> resizer;
    };
    // Rows are 200 x 40 and centred: x = (400 - 200) / 2 = 100. With six rows counted, y starts at
    // (300 - 240) / 2 = 30, and the cabinet's two rows give (300 - 80) / 2 = 110. The resizer
    // fills the last 18 x 18 pixels.
    const Case cases[] = {
        // The first layout runs before the resizer exists: six (or two) children.
        { "amp opened", EditorKind::amp, 0, 0, rowsAt (100, { 30, 70, 110, 150, 190, 230 }), { 382, 282, 18, 18 } },
        { "speaker dynamics opened", EditorKind::vexa, 0, 0, rowsAt (100, { 30, 70, 110, 150, 190, 230 }), { 382, 282, 18, 18 } },
        { "cabinet opened", EditorKind::cab, 0, 0, rowsAt (100, { 110, 150 }), { 382, 282, 18, 18 } },
        // Later layouts count it: seven (three) children.
        { "amp 400 x 340", EditorKind::amp, 400, 340, rowsAt (100, { 30, 70, 110, 150, 190, 230 }), { 382, 322, 18, 18 } },
        { "amp back to 400 x 300", EditorKind::amp, 400, 300, rowsAt (100, { 10, 50, 90, 130, 170, 210 }), { 382, 282, 18, 18 } },
        { "speaker dynamics 600 x 500", EditorKind::vexa, 600, 500, rowsAt (200, { 110, 150, 190, 230, 270, 310 }), { 582, 482, 18, 18 } },
        { "cabinet 400 x 340", EditorKind::cab, 400, 340, rowsAt (100, { 110, 150 }), { 382, 322, 18, 18 } },
        { "cabinet back to 400 x 300", EditorKind::cab, 400, 300, rowsAt (100, { 90, 130 }), { 382, 282, 18, 18 } },
        // Too small: the column starts above the top and left of the left edge.
        { "amp 150 x 200", EditorKind::amp, 150, 200, rowsAt (-25, { -40, 0, 40, 80, 120, 160 }), { 132, 182, 18, 18 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TreeOnlyModule module;
        auto editor = makeEditor (c.kind, module);
        // A size one pixel larger comes first, so the final size always differs from the current
        // one and triggers a layout even when it equals the opened 400 x 300.
        if (c.width > 0)
        {
            // A size change of its own first, so a return to 400 x 300 is a real resize.
            editor->setSize (c.width + 1, c.height + 1);
            editor->setSize (c.width, c.height);
        }

        // Once the resizer counts, the amp column is 7 x 40 = 280 tall: (300 - 280) / 2 = 10 and
        // (340 - 280) / 2 = 30, and the cabinet's 3 x 40 gives 90 and 110. At 600 x 500, x is 200
        // and y is 110. At 150 x 200, x = (150 - 200) / 2 = -25 and y = (200 - 280) / 2 = -40. The
        // resizer sits at width - 18, height - 18.
        auto bounds = boundsOfChildren (*editor);
        ASSERT_EQ (bounds.size(), c.controls.size() + 1);
        EXPECT_EQ (bounds.back(), c.resizer);
        bounds.pop_back();
        EXPECT_EQ (bounds, c.controls);
    }
}

//==============================================================================
TEST (ChainModuleEditors, SliderRangesAndResetValues)
{
    struct Case
    {
        EditorKind kind;
        const char* label;
        double start, end, interval, reset;
    };
    // ampStep is the float nearest 0.1 widened to double, and 0.4000000059604645 is the float 0.4
    // widened, so these expectations carry single-precision values.
    const Case cases[] = {
        { EditorKind::amp, "Clipper Input", -6.0, 6.0, ampStep, 0.0 },
        { EditorKind::amp, "Clipper Output", -6.0, 6.0, ampStep, 0.0 },
        { EditorKind::amp, "Amp Output", -6.0, 6.0, ampStep, 0.0 },
        { EditorKind::vexa, "Drive", 0.0, 30.0, 0.01, 20.0 },
        { EditorKind::vexa, "Amount", 0.0, 1.0, 0.01, 0.4000000059604645 },
        { EditorKind::vexa, "Out Boost", -6.0, 6.0, 0.1, 0.0 },
        { EditorKind::cab, "Convolution Out", -12.0, 12.0, 0.1, 5.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        TreeOnlyModule module;
        auto editor = makeEditor (c.kind, module);
        auto& slider = sliderLabelled (*editor, c.label);
        EXPECT_EQ (slider.getMinimum(), c.start);
        EXPECT_EQ (slider.getMaximum(), c.end);
        EXPECT_EQ (slider.getInterval(), c.interval);
        EXPECT_EQ (slider.getSkewFactor(), 1.0);
        EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
        EXPECT_EQ (slider.getDoubleClickReturnValue(), c.reset);
    }
}

// A reset goes through the slider's snapping like any value; the amp's grid does not hold 0.
TEST (ChainModuleEditors, DoubleClickAndAltClickWriteTheSnappedResetValue)
{
    struct Case
    {
        EditorKind kind;
        const char* label;
        juce::Identifier property;
        double written;
    };
    // The amp's reset of 0 is snapped onto its grid from -6: 60 steps give -6 + 60 x
    // 0.10000000149011612 = 8.94e-08, not 0. The speaker-dynamics amount resets from the float 0.4
    // and snaps to 0.4 on its 0.01 grid.
    const Case cases[] = {
        { EditorKind::amp, "Clipper Input", AmpProcessor::ampClipperInId, 8.940696716308594e-08 },
        { EditorKind::amp, "Clipper Output", AmpProcessor::ampClipperOutId, 8.940696716308594e-08 },
        { EditorKind::amp, "Amp Output", AmpProcessor::ampDspOutId, 8.940696716308594e-08 },
        { EditorKind::vexa, "Drive", VEXA1Processor::vexaDriveId, 20.0 },
        { EditorKind::vexa, "Amount", VEXA1Processor::vexaAmountId, 0.4 },
        { EditorKind::vexa, "Out Boost", VEXA1Processor::vexaOutBoostId, 0.0 },
        { EditorKind::cab, "Convolution Out", CabProcessor::convolutionOutId, 5.0 },
    };

    for (const auto& c : cases)
    {
        for (const bool alt : { false, true })
        {
            SCOPED_TRACE (juce::String (c.label) + (alt ? " alt-click" : " double-click"));
            TreeOnlyModule module;
            // Starting from 1.0 makes every reset a real change that must be written.
            module.tree().setProperty (c.property, 1.0, nullptr);
            auto editor = makeEditor (c.kind, module);
            auto& slider = sliderLabelled (*editor, c.label);
            ASSERT_NE ((double) module.tree()[c.property], c.written);

            if (alt)
                ta::test::altClick (slider);
            else
                ta::test::doubleClick (slider);

            EXPECT_EQ ((double) module.tree()[c.property], c.written);
            // The property holds a double var, not a float.
            EXPECT_TRUE (module.tree()[c.property].isDouble());
        }
    }
}

TEST (ChainModuleEditors, TypedValuesAreSnappedAndClampedBeforeTheyAreStored)
{
    struct Case
    {
        EditorKind kind;
        const char* label;
        juce::Identifier property;
        const char* typed;
        double stored;
    };
    // On the amp grid "0.3" becomes 63 steps above -6: 6.3000000939 - 6 = 0.3000000939. Text
    // outside the range is clamped to the ends, and the decimal grids snap 12.345 to 12.35 and
    // -3.04 to -3.0.
    const Case cases[] = {
        { EditorKind::amp, "Amp Output", AmpProcessor::ampDspOutId, "0.3", 0.3000000938773155 },
        { EditorKind::amp, "Clipper Input", AmpProcessor::ampClipperInId, "9", 6.0 },
        { EditorKind::amp, "Clipper Output", AmpProcessor::ampClipperOutId, "-40", -6.0 },
        { EditorKind::vexa, "Drive", VEXA1Processor::vexaDriveId, "12.345", 12.35 },
        { EditorKind::vexa, "Amount", VEXA1Processor::vexaAmountId, "2", 1.0 },
        { EditorKind::cab, "Convolution Out", CabProcessor::convolutionOutId, "-3.04", -3.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.label) + " " + c.typed);
        TreeOnlyModule module;
        auto editor = makeEditor (c.kind, module);
        ASSERT_TRUE (ta::test::typeInto (sliderLabelled (*editor, c.label), c.typed));
        // Decimal grid values are compared within a tolerance, while the amp's value must equal
        // its grid value exactly.
        EXPECT_NEAR ((double) module.tree()[c.property], c.stored, 1.0e-12);
        if (c.kind == EditorKind::amp)
            EXPECT_EQ ((double) module.tree()[c.property], c.stored);
    }
}

// Connecting a slider to a property clamps and snaps what the property holds, and writes it back
// unless the slider already showed exactly that value (it starts at 0 brought into its range).
TEST (ChainModuleEditors, OpeningAnEditorWritesOffGridValuesBackSnapped)
{
    struct Case
    {
        EditorKind kind;
        juce::Identifier property;
        double before, after;
    };
    // -1.0 lands 50 steps above -6: 5.0000000745 - 6 = -0.9999999255. 7.5 and 30 are clamped to
    // the range ends.
    const Case cases[] = {
        { EditorKind::amp, AmpProcessor::ampClipperInId, 0.0, 0.0 },                 // the slider already held 0's snapped value
        { EditorKind::amp, AmpProcessor::ampClipperOutId, -1.0, -0.999999925494194 }, // -6 + 50 steps
        { EditorKind::amp, AmpProcessor::ampDspOutId, 7.5, 6.0 },
        { EditorKind::vexa, VEXA1Processor::vexaDriveId, 20.0, 20.0 },
        { EditorKind::vexa, VEXA1Processor::vexaAmountId, 0.4000000059604645, 0.4 },
        { EditorKind::vexa, VEXA1Processor::vexaOutBoostId, 3.0, 3.0 },
        { EditorKind::cab, CabProcessor::convolutionOutId, 30.0, 12.0 },
        { EditorKind::cab, CabProcessor::convolutionOutId, 5.0, 5.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.property.toString() + " " + juce::String (c.before));
        TreeOnlyModule module;
        module.tree().setProperty (c.property, c.before, nullptr);
        ta::test::TreeWrites writes (module.tree());
        auto editor = makeEditor (c.kind, module);
        EXPECT_EQ ((double) module.tree()[c.property], c.after);
        // Exactly one write when the value moved, none when it was already on the grid.
        EXPECT_EQ (writes.of (c.property).size(), c.before == c.after ? 0u : 1u);
    }
}

TEST (ChainModuleEditors, AValueEqualToTheStoredOneNotifiesNobody)
{
    TreeOnlyModule module;
    module.tree().setProperty (CabProcessor::convolutionOutId, 5.0, nullptr);
    CabProcessorEditor editor (module);
    ta::test::TreeWrites writes (module.tree());

    auto& slider = sliderLabelled (editor, "Convolution Out");
    // Typing 5, resetting to 5 and setting 5.04, which snaps to 5.0 on the 0.1 grid, all equal the
    // stored value, so nothing is written.
    ASSERT_TRUE (ta::test::typeInto (slider, "5"));
    ta::test::doubleClick (slider);
    slider.setValue (5.04);
    EXPECT_TRUE (writes.writes.empty());

    // 5.06 snaps to 5.1 and is written once.
    slider.setValue (5.06);
    ASSERT_EQ (writes.writes.size(), 1u);
    EXPECT_NEAR ((double) writes.writes[0].value, 5.1, 1.0e-12);
}

TEST (ChainModuleEditors, EveryValueOfADragIsWrittenAtOnce)
{
    TreeOnlyModule module;
    AmpProcessorEditor editor (module);
    auto& slider = sliderLabelled (editor, "Amp Output");
    ta::test::TreeWrites writes (module.tree());

    std::vector<double> seenDuringDrag;
    // The callback reads the tree after each move, before the mouse is released.
    ta::test::dragAcross (slider, 20.0f, { 40.0f, 60.0f, 90.0f }, [&] {
        seenDuringDrag.push_back ((double) module.tree()[AmpProcessor::ampDspOutId]);
    });

    ASSERT_EQ (seenDuringDrag.size(), 3u);
    EXPECT_LT (seenDuringDrag[0], seenDuringDrag[1]);
    EXPECT_LT (seenDuringDrag[1], seenDuringDrag[2]);
    // Each move was one write of the slider's own value, nothing was held back for the release.
    const auto written = writes.of (AmpProcessor::ampDspOutId);
    // At least one write per move.
    ASSERT_GE (written.size(), 3u);
    EXPECT_EQ ((double) written.back(), seenDuringDrag.back());
    EXPECT_EQ (slider.getValue(), seenDuringDrag.back());
}

//==============================================================================
// The real modules apply what their editor writes, synchronously, on the message thread.
TEST (ChainModuleEditors, TheModulesApplyTheirEditorsWrites)
{
    {
        AmpRig rig;
        auto* config = rig.amp.getConfig();
        std::unique_ptr<juce::AudioProcessorEditor> editor (rig.amp.createEditor());
        sliderLabelled (*editor, "Clipper Input").setValue (2.5);
        sliderLabelled (*editor, "Clipper Output").setValue (-4.2);
        sliderLabelled (*editor, "Amp Output").setValue (-1.5);
        // The amp config holds the trims in dB.
        EXPECT_NEAR (config->clipperInputDb.load(), 2.5f, 1.0e-6f);
        EXPECT_NEAR (config->clipperOutputDb.load(), -4.2f, 1.0e-6f);
        EXPECT_NEAR (config->dspOutputDb.load(), -1.5f, 1.0e-6f);
    }
    {
        CabProcessor cab (noCabinets());
        std::unique_ptr<juce::AudioProcessorEditor> editor (cab.createEditor());
        auto& slider = sliderLabelled (*editor, "Convolution Out");
        EXPECT_EQ (slider.getValue(), 5.0);
        slider.setValue (-4.0);
        // The trim gain is 10^(dB / 20): -4 dB gives 10^-0.2, and the double-click reset to 5 dB
        // gives 10^0.25.
        EXPECT_FLOAT_EQ (cab.getTrimGain(), std::pow (10.0f, -0.2f));
        ta::test::doubleClick (slider);
        EXPECT_FLOAT_EQ (cab.getTrimGain(), std::pow (10.0f, 0.25f));
    }
    {
        VEXA1Processor vexa;
        std::unique_ptr<juce::AudioProcessorEditor> editor (vexa.createEditor());
        sliderLabelled (*editor, "Drive").setValue (12.0);
        sliderLabelled (*editor, "Out Boost").setValue (-2.0);
        EXPECT_FLOAT_EQ (vexa.getPreGain(), std::pow (10.0f, 12.0f / 20.0f));
        // The post gain takes the drive back out: an out boost of -2 minus a drive of 12 gives -14
        // dB.
        EXPECT_FLOAT_EQ (vexa.getPostGain(), std::pow (10.0f, -14.0f / 20.0f));
    }
}

// The speaker-dynamics module with its wet amount at 0 passes its input through the drive and
// the output gain, so its block gain is the output boost the editor set.
TEST (ChainModuleEditors, AnOutBoostMovedInTheEditorChangesTheGainOfTheNextBlock)
{
    VEXA1Processor vexa;
    // Without its network the module cannot produce the expected output, so the test is skipped.
    if (! vexa.isNetworkLoaded())
        GTEST_SKIP() << "speaker-dynamics network not present";

    for (const auto rate : { 44100.0, 96000.0 })
    {
        // An odd block size of 37 and a common one of 512, at two sample rates.
        for (const auto blockSize : { 37, 512 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (blockSize));
            VEXA1Processor module;
            module.prepareToPlay (rate, blockSize);
            std::unique_ptr<juce::AudioProcessorEditor> editor (module.createEditor());
            // An amount of 0 removes the network's share, so the block gain comes from the pre and
            // post gains alone.
            ASSERT_TRUE (ta::test::typeInto (sliderLabelled (*editor, "Amount"), "0"));

            const auto gainOfOneBlock = [&]
            {
                juce::AudioBuffer<float> block (2, blockSize);
                ta::test::fillSine (block, 220.0, rate, 0.25f);
                const auto in = block.getRMSLevel (0, 0, blockSize);
                juce::MidiBuffer midi;
                module.processBlock (block, midi);
                return std::pair { block.getRMSLevel (0, 0, blockSize) / in, block.getRMSLevel (1, 0, blockSize) / in };
            };

            const auto before = gainOfOneBlock();
            EXPECT_NEAR (before.first, std::pow (10.0f, 3.0f / 20.0f), 1.0e-4f); // the module's own 3 dB

            // Each typed out boost shows up as the RMS gain of the very next block, on both
            // channels.
            for (const auto& [typed, dB] : { std::pair { "-4.5", -4.5f }, std::pair { "6", 6.0f }, std::pair { "-6", -6.0f } })
            {
                ASSERT_TRUE (ta::test::typeInto (sliderLabelled (*editor, "Out Boost"), typed));
                const auto after = gainOfOneBlock();
                EXPECT_NEAR (after.first, std::pow (10.0f, dB / 20.0f), 1.0e-4f) << typed;
                EXPECT_NEAR (after.second, std::pow (10.0f, dB / 20.0f), 1.0e-4f) << typed;
            }

            // The drive cancels out without the network's share.
            ASSERT_TRUE (ta::test::typeInto (sliderLabelled (*editor, "Drive"), "3"));
            // A drive of 3 raises the pre gain by 3 dB and lowers the post gain by 3 dB more, so
            // the net gain stays at the -6 dB out boost.
            EXPECT_NEAR (gainOfOneBlock().first, std::pow (10.0f, -6.0f / 20.0f), 1.0e-4f);
        }
    }
}

// A setter or a state load changes the tree; the slider follows on a later message-thread turn.
TEST (ChainModuleEditors, ChangesFromTheModuleReachTheSlidersAsynchronously)
{
    CabProcessor cab (noCabinets());
    std::unique_ptr<juce::AudioProcessorEditor> editor (cab.createEditor());
    auto& slider = sliderLabelled (*editor, "Convolution Out");

    ASSERT_EQ (ta::test::valueBoxText (slider), slider.getTextFromValue (5.0));

    // The setter changes the tree right away, but the text box still shows 5 until the next
    // message turn.
    cab.setTrimDB (-3.0f);
    EXPECT_EQ (ta::test::valueBoxText (slider), slider.getTextFromValue (5.0));
    ta::test::dispatchPendingMessages();
    EXPECT_EQ (ta::test::valueBoxText (slider), slider.getTextFromValue (-3.0));

    VEXA1Processor vexa;
    std::unique_ptr<juce::AudioProcessorEditor> vexaEditor (vexa.createEditor());
    const auto state = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VEXA1 vexaDrive=\"10.5\" vexaAmount=\"0.25\" vexaOutBoost=\"-1.0\"/>");
    // The state load updates the tree; the sliders show the loaded values after a message turn,
    // and the pre gain follows the loaded drive.
    vexa.setStateInformation (state.toRawUTF8(), (int) state.getNumBytesAsUTF8());
    ta::test::dispatchPendingMessages();
    EXPECT_EQ (sliderLabelled (*vexaEditor, "Drive").getValue(), 10.5);
    EXPECT_EQ (sliderLabelled (*vexaEditor, "Amount").getValue(), 0.25);
    EXPECT_EQ (sliderLabelled (*vexaEditor, "Out Boost").getValue(), -1.0);
    EXPECT_FLOAT_EQ (vexa.getPreGain(), std::pow (10.0f, 10.5f / 20.0f));
}
