/*
 * Exercises the popup text editor and the knob looks through their public members and by painting
 * them into images and reading pixels back. The editor tests fix its length cap, password
 * character, layout, colours, and what its own look paints compared with the default drawing. The
 * knob tests pin the geometry helpers with worked sizes and the palette slots the looks read. They
 * also check that no arc is drawn at the middle of the range, while a value just below the middle
 * lights the arc beside the top.
 */
#include "GuiTestHelpers.h"

namespace
{
using namespace ta::test;

TEST (PopupTextEditor, KeepsAtMost34Characters)
{
    TAPopupTextEditor editor;
    editor.setBounds (0, 0, 200, 50);

    // Filling exactly to the cap first makes the next single character the one that meets the
    // limit.
    editor.insertTextAtCaret (juce::String::repeatedString ("a", 34));
    editor.insertTextAtCaret ("b"); // the 35th character is refused
    EXPECT_EQ (editor.getText(), juce::String::repeatedString ("a", 34));

    editor.clear();
    editor.insertTextAtCaret (juce::String::repeatedString ("0123456789", 4)); // a paste of 40
    // An over-long insert is cut at the cap rather than refused whole, so the first 34 of its 40
    // characters remain.
    EXPECT_EQ (editor.getText(), juce::String::repeatedString ("0123456789", 4).substring (0, 34));
}

TEST (PopupTextEditor, PasswordFieldShowsBulletsAndKeepsTheLetters)
{
    TAPopupTextEditor password (true);
    TAPopupTextEditor plain (false);
    EXPECT_EQ (password.getPasswordCharacter(), (juce::juce_wchar) 0x2022);
    // A plain editor reports character 0, which JUCE treats as no masking.
    EXPECT_EQ (plain.getPasswordCharacter(), (juce::juce_wchar) 0);
    password.insertTextAtCaret ("abc");
    // Masking only changes drawing, so getText still returns the typed letters.
    EXPECT_EQ (password.getText(), "abc");
}

TEST (PopupTextEditor, IsCentredWithoutIndentsInThePopupColours)
{
    TAPopupTextEditor editor;
    juce::SharedResourcePointer<PopupColors> colours;
    EXPECT_EQ (editor.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (editor.getLeftIndent(), 0);
    EXPECT_EQ (editor.getTopIndent(), 0);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), (*colours)[3]);
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), (*colours)[4]);
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId), (*colours)[5]);
    EXPECT_TRUE (editor.getName().isEmpty());
}

TEST (PopupTextEditor, LookGivesABlackRoundedBodyWithoutOutlineAndWithoutItTheTableColour)
{
    juce::SharedResourcePointer<TAPopupTextEditorLookAndFeel> look; // shared: lives while any holder does
    {
        TAPopupTextEditor editor;
        editor.setLookAndFeel (&look.get());
        editor.setBounds (0, 0, 200, 50);
        editor.setVisible (true);
        editor.grabKeyboardFocus();
        const auto shot = snapshotOf (editor);
        EXPECT_EQ (shot.getPixelAt (100, 25), juce::Colours::black);
        EXPECT_EQ (shot.getPixelAt (1, 25), juce::Colours::black); // no outline on the edge
        EXPECT_LT (shot.getPixelAt (0, 0).getAlpha(), 128);         // 3-pixel corner
        editor.setLookAndFeel (nullptr);
    }

    TAPopupTextEditor plain;
    plain.setBounds (0, 0, 200, 50);
    // Without the look, the same centre pixel shows a fixed flat colour, so the black body comes
    // from the look alone.
    EXPECT_EQ (snapshotOf (plain).getPixelAt (100, 25), juce::Colour (0xff373737));
}

TEST (KnobLooks, GeometryFollowsTheSmallerHalf)
{
    // For a 50 by 30 area the smaller half is 15. From that the karrow look gets radius 10 and
    // puts the dot 8 from the centre, while the generic look puts its dot 5.75 away.
    const auto karrow = ta::knobs::karrowGeometry (50, 30);
    EXPECT_FLOAT_EQ (karrow.radius, 10.0f);
    EXPECT_FLOAT_EQ (karrow.outerRadius, 11.5f);
    EXPECT_FLOAT_EQ (karrow.dotRadius, 2.5f);
    EXPECT_NEAR (karrow.dotDistance, 8.0f, 1.0e-5f);
    EXPECT_NEAR (ta::knobs::genericGeometry (50, 30).dotDistance, 5.75f, 1.0e-5f);

    const auto big = ta::knobs::genericGeometry (130, 140); // r = 60
    // At radius 60 the dot sits at 0.9 of the outer radius, and the 300 by 300 case checks the
    // factor stays at 0.9 for larger knobs.
    EXPECT_NEAR (big.dotDistance, 0.9f * big.outerRadius, 1.0e-4f);
    const auto bigger = ta::knobs::genericGeometry (300, 300); // f held at 0.9
    EXPECT_NEAR (bigger.dotDistance, 0.9f * bigger.outerRadius, 1.0e-4f);
}

TEST (KnobLooks, ColoursComeFromTheFamilyPalette)
{
    Colors colours;
    KarrowLookAndFeel karrow (colours);
    GenericKnobLookAndFeel generic (colours);
    EXPECT_EQ (karrow.findColour (juce::Slider::thumbColourId), colours[19]);
    EXPECT_EQ (generic.findColour (juce::Slider::rotarySliderOutlineColourId), colours[18]);
}

TEST (KnobLooks, KarrowDrawsNoArcAtTheMiddleOfTheRange)
{
    Colors colours;
    KarrowLookAndFeel look (colours);
    juce::Slider slider;
    slider.setLookAndFeel (&look);

    // Arc pixels sit on the circle of radius r + 4 = 49 around (50, 50); 0 points up.
    auto arcPixelLit = [&] (float pos)
    {
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        // With a range of -2 to 2 radians, proportion 0.5 maps to angle 0 and 0.49 maps to -2 +
        // 0.49 * 4 = -0.04. Only the second case spans the sampled angle of -0.02.
        look.drawRotarySlider (g, 0, 0, 100, 100, pos, -2.0f, 2.0f, slider);
        // Just left of the top, between the value near 0.49 and the middle (angle 0).
        const auto angle = -0.02f;
        // For angle -0.02 the offsets round to -1 and 49, so the pixel read is (49, 1).
        return image.getPixelAt (50 + juce::roundToInt (49.0f * std::sin (angle)), 50 - juce::roundToInt (49.0f * std::cos (angle))).getAlpha() > 0;
    };
    EXPECT_FALSE (arcPixelLit (0.5f));
    EXPECT_TRUE (arcPixelLit (0.49f));
    slider.setLookAndFeel (nullptr);
}
} // namespace
