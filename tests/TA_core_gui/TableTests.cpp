/*
 * Pins the shared colour, font and name tables to exact values. Every table is reached through
 * juce::SharedResourcePointer, so all holders alive at once share one instance, built with the
 * first holder and released with the last. Tables are indexed with operator[] and report their
 * sizes. Font tests that need embedded faces skip themselves in builds without those resources.
 * Name rows carry a name, a description and a help text, which applyTo copies onto a component.
 */
#include "GuiTestHelpers.h"

namespace
{
TEST (ColourTables, SpotValues)
{
    juce::SharedResourcePointer<Colors> colors;
    juce::SharedResourcePointer<TorvaneColors> torvane;
    juce::SharedResourcePointer<TAColors> ta;
    juce::SharedResourcePointer<PopupColors> popup;
    juce::SharedResourcePointer<MetronomeColors> metronome;

    struct Case
    {
        juce::Colour actual;
        juce::uint32 expected;
        const char* what;
    };
    // Each row is a looked-up colour, its expected 32-bit ARGB value and a label for failure
    // output. Colors 79 and 80 carry the same values as TAColors 14 and 15, and PopupColors 10, 15
    // and 20 open the three five-colour blocks that TAPopupButton copies.
    const Case cases[] = {
        { (*colors)[0], 0xff121212, "Colors 0" },
        { (*colors)[14], 0xff373737, "Colors 14" },
        { (*colors)[15], 0xff2a2a2a, "Colors 15" },
        { (*colors)[16], 0xffa9a9a9, "Colors 16" },
        { (*colors)[47], 0xffffaa28, "Colors 47" },
        { (*colors)[76], 0xffa5a5a5, "Colors 76" },
        { (*colors)[79], 0x00000000, "Colors 79" },
        { (*colors)[80], 0x4c000000, "Colors 80" },
        { (*colors)[81], 0xfff80d1b, "Colors 81" },
        { (*colors)[82], 0xffaaaaaa, "Colors 82" },
        { (*torvane)[14], 0xff444444, "TorvaneColors 14" },
        { (*torvane)[15], 0xff2a2a2a, "TorvaneColors 15" },
        { (*torvane)[16], 0xff9e9e9e, "TorvaneColors 16" },
        { (*torvane)[76], 0xffb4b4b4, "TorvaneColors 76" },
        { (*torvane)[4], 0xff27282b, "TorvaneColors 4" },
        { (*ta)[0], 0xff000000, "TAColors 0" },
        { (*ta)[11], 0xffc8c8c8, "TAColors 11" },
        { (*ta)[14], 0x00000000, "TAColors 14" },
        { (*ta)[15], 0x4c000000, "TAColors 15" },
        { (*ta)[47], 0xff0a0a0a, "TAColors 47" },
        { (*popup)[0], 0xff27282b, "PopupColors 0" },
        { (*popup)[9], 0xffe53935, "PopupColors 9" },
        { (*popup)[10], 0xff505050, "style 0 first" },
        { (*popup)[15], 0xffeaeaea, "style 1 first" },
        { (*popup)[20], 0xff871d1d, "style 2 first" },
        { (*popup)[24], 0xff9a9a9a, "style 2 last" },
        { (*popup)[26], 0xfff44336, "PopupColors 26" },
        { (*metronome)[41], 0xff5e5e5e, "MetronomeColors 41" },
        { (*metronome)[32], 0xff191919, "MetronomeColors 32" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual.getARGB(), c.expected) << c.what;

    // numEntries is compared as a static count, so a table that gains or loses an entry fails
    // here.
    EXPECT_EQ (Colors::numEntries, 83u);
    EXPECT_EQ (TAColors::numEntries, 48u);
    EXPECT_EQ (PopupColors::numEntries, 27u);

    // Every entry is opaque except the two black overlays.
    for (size_t i = 0; i < Colors::numEntries; ++i)
        if (i != 79 && i != 80)
            EXPECT_TRUE ((*colors)[i].isOpaque()) << i;
    // Alpha 76 out of 255 is about 30 % opacity, while entry 79 is fully transparent.
    EXPECT_EQ ((*colors)[80].getAlpha(), 76);
}

TEST (FontTables, HaveTheirSizesAndModifications)
{
    juce::SharedResourcePointer<Fonts> fonts;
    juce::SharedResourcePointer<TAFonts> taFonts;
    juce::SharedResourcePointer<PopupFonts> popupFonts;
    // The entry counts come first because the cases below index the tables directly.
    EXPECT_EQ (fonts->entries.size(), 15u);
    EXPECT_EQ (taFonts->entries.size(), 6u);
    EXPECT_EQ (popupFonts->entries.size(), 2u);

    struct Case
    {
        size_t entry;
        float kerning;
        bool underlined;
    };
    // Each row is a font index, its extra kerning factor and whether it is underlined. The rows
    // sample the ends of runs: 6 and 8 share 0.4, 9 and 11 share 0.1, 12 and 14 share 0.05, and 5
    // is the only underlined row listed.
    const Case cases[] = { { 0, 0.0f, false }, { 5, 0.0f, true }, { 6, 0.4f, false }, { 8, 0.4f, false },
                           { 9, 0.1f, false }, { 11, 0.1f, false }, { 12, 0.05f, false }, { 14, 0.05f, false } };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ ((*fonts)[c.entry].getExtraKerningFactor(), c.kerning) << c.entry;
        EXPECT_EQ ((*fonts)[c.entry].isUnderlined(), c.underlined) << c.entry;
    }
    EXPECT_TRUE ((*taFonts)[4].isUnderlined());
    EXPECT_FALSE ((*taFonts)[5].isUnderlined());
}

TEST (FontTables, EmbeddedFacesDrawWhenTheyAreShipped)
{
    // Where the build ships a face, its font is that face; otherwise the default font stands in.
    int size = 0;
    // Probing the bold face's resource decides whether the face checks below can apply at all.
    if (ta::assets::getNamedResource ("Montserrat_Bold_ttf", size) == nullptr)
        GTEST_SKIP() << "no embedded Montserrat in this build";

    juce::SharedResourcePointer<TAFonts> taFonts;
    EXPECT_TRUE ((*taFonts)[0].getTypefaceName().containsIgnoreCase ("Montserrat"));
    // A positive width for W shows the face actually lays out glyphs, not just that its name
    // matches.
    EXPECT_GT ((*taFonts)[0].withHeight (20.0f).getStringWidthFloat ("W"), 0.0f);
}

TEST (FontTables, TheMetronomesFacesAreTheMusicAndTheTextFace)
{
    int size = 0;
    // The test needs both the music face and the text face, so either one missing skips it.
    if (ta::assets::getNamedResource ("NotoMusic_Regular_ttf", size) == nullptr
        || ta::assets::getNamedResource ("Montserrat_Regular_ttf", size) == nullptr)
        GTEST_SKIP() << "no embedded metronome faces in this build";

    juce::SharedResourcePointer<MetronomeFonts> fonts;
    EXPECT_EQ (fonts->entries.size(), 2u);
    EXPECT_TRUE ((*fonts)[0].getTypefaceName().containsIgnoreCase ("Noto Music"));
    EXPECT_TRUE ((*fonts)[1].getTypefaceName().containsIgnoreCase ("Montserrat"));
    EXPECT_GT ((*fonts)[1].withHeight (20.0f).getStringWidthFloat ("TAP TEMPO"), 0.0f);
}

TEST (SharedTables, HoldersShareOneInstanceThatGoesWithTheLast)
{
    {
        // Leaving the inner block drops both holders and frees the instance. The next holder
        // builds a new one with a reference count of 1, holding the same values.
        juce::SharedResourcePointer<PopupColors> first;
        juce::SharedResourcePointer<PopupColors> second;
        EXPECT_EQ (&first.get(), &second.get());
        EXPECT_EQ (second.getReferenceCount(), 2);
    }
    juce::SharedResourcePointer<PopupColors> fresh;
    EXPECT_EQ (fresh.getReferenceCount(), 1); // built anew
    EXPECT_EQ ((*fresh)[0].getARGB(), 0xff27282bu);
}

TEST (NameTables, TextsAreUsedExactlyAsWritten)
{
    juce::SharedResourcePointer<TAComponentNames> ta;
    juce::SharedResourcePointer<DelvinComponentNames> delvin;
    juce::SharedResourcePointer<TorvaneComponentNames> torvane;

    // The row counts guard the indices that every check below depends on.
    EXPECT_EQ (ta->rows.size(), 54u);
    EXPECT_EQ (delvin->rows.size(), 38u);
    EXPECT_EQ (torvane->rows.size(), 39u);
    EXPECT_EQ (ta->tooltipTranslations, "Tooltip Translations");

    struct Case
    {
        // The reference points into the shared table, which stays alive while the holders above
        // do. A null help leaves that row's help text unchecked.
        const ComponentNameRow& row;
        const char *name, *description, *help;
    };
    // The expected strings are compared character for character, so each must match its table
    // entry exactly as spelled. Row 18 of the TA table is empty in all three texts.
    const Case cases[] = {
        { (*ta)[0], "Close", "Close Window", "Press to close the current window." },
        { (*ta)[25], "About", "About window", "Genereal plugin information" },
        { (*ta)[30], "Don't save recording", "Dob't save the recorded idea", "Discard the recorded idea and delete forever." },
        { (*ta)[35], "BPM", "Metronome BPM value", "Metronome beats per minut (BPM) value. This sets the metronome tempo." },
        { (*ta)[38], "Decrease BPM", "Decrease metronome BPM", "Decrease metronome BPM value." },
        { (*ta)[43], "Decrease BPM", "Decrease the number of beats", "Remove beats to construct a different rhythm pattern" },
        { (*ta)[53], "Speed Trainer Enabled", "Enable or disabled the Speed Trainer", "Enable or disabled the Speed Trainer." },
        { (*ta)[18], "", "", "" },
        { (*delvin)[5], "Tuner Pitch", "Tuner Pitch value", "Set referefence pitch for the tuner." },
        { (*delvin)[31], "Gain", "Set the amount of amp gain", "Settgs the amount of amp gain and distortion." },
        { (*delvin)[24], "Cab 1", "Use the first cab", nullptr },
        { (*delvin)[37], "Cab Menu", "Open cab menu", "Open cab menu to pick from stock cab, no cab, or custom IR." },
        { (*torvane)[24], "Modern Cab", "Use the modern cab", nullptr },
        { (*torvane)[25], "Vintage Cab", "Use the vintage cab", nullptr },
        { (*torvane)[26], "Cab 3", "Use the third cab", nullptr },
        { (*torvane)[38], "Channel", "Channel Switch", "Switch between Channel 1 and Channel 2." },
        { (*torvane)[34], "Pedal", "Pedal On/Off", "Switch the pedal on or off." },
        { (*torvane)[35], "Pedal", "Pedal On/Off", "Switch the pedal on or off." },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.row.name, c.name);
        EXPECT_EQ (c.row.description, c.description) << c.name;
        if (c.help != nullptr)
            EXPECT_EQ (c.row.helpText, c.help) << c.name;
    }

    // The renamed cabinets keep the line's help texts.
    EXPECT_EQ ((*torvane)[24].helpText, (*delvin)[24].helpText);
    // Only the opening phrase of this help text is checked; the rest is free to change.
    EXPECT_TRUE ((*delvin)[24].helpText.startsWith ("Use the cab perfectly matched by producer "));
}

TEST (NameTables, ARowIsAppliedAsNameDescriptionAndHelp)
{
    juce::SharedResourcePointer<TAComponentNames> ta;
    // The component starts blank; applyTo fills its name, description and help text from row 43.
    juce::Component c;
    (*ta)[43].applyTo (c);
    EXPECT_EQ (c.getName(), "Decrease BPM");
    EXPECT_EQ (c.getDescription(), "Decrease the number of beats");
    EXPECT_EQ (c.getHelpText(), "Remove beats to construct a different rhythm pattern");
}
} // namespace
