/*
 * Reads the product's embedded resource table through the same loaders the interface uses, and
 * checks what it contains. Fonts, images, drawings and sounds must be present and decode, and a
 * list of retired names must be absent. Every resource name must follow the filename rule, and the
 * layout and accessibility documents must hold the expected elements in order. makeProductLoader
 * builds any loader from the table's name list, count and two lookup functions, and hasResource
 * treats an empty resource as absent. The sizes and counts are those of the embedded assets, so
 * changing an asset means changing the matching expectation.
 */
#include <BinaryData.h>
#include <ta_ui_loader/ta_ui_loader.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "TestLogCapture.h"

#include <gtest/gtest.h>

// The product's embedded resource table, as the interface reads it.

using TarvikAudio::UILoading::BinaryAssetImageLoader;
using TarvikAudio::Accessibility::AccessibilityPropertiesLoader;

namespace
{
template <typename Loader>
Loader makeProductLoader()
{
    // Both lookups are the table's own functions, so the loader sees exactly the embedded assets.
    return Loader (BinaryData::namedResourceList, BinaryData::namedResourceListSize,
                   &BinaryData::getNamedResource, &BinaryData::getNamedResourceOriginalFilename);
}

bool hasResource (const juce::String& resourceName)
{
    int size = 0;
    // Present means found and non-empty; a zero-length entry counts as absent.
    return BinaryData::getNamedResource (resourceName.toRawUTF8(), size) != nullptr && size > 0;
}

juce::StringArray withSuffixes (const juce::StringArray& bases, const juce::StringArray& suffixes)
{
    juce::StringArray names;
    // Bases form the outer loop, so the names come out grouped by base: 4 bases and 2 suffixes
    // give 8 names.
    for (auto& base : bases)
        for (auto& suffix : suffixes)
            names.add (base + suffix);
    return names;
}
} // namespace

TEST (EmbeddedResources, FontsAndLayoutAssetsArePresent)
{
    // The fonts plus the layout and accessibility documents.
    for (auto* name : { "Montserrat_Bold_ttf", "Montserrat_Medium_ttf", "Montserrat_Regular_ttf", "Montserrat_Light_ttf",
                        "tuner_digital_font_ttf", "NotoMusic_Regular_ttf", "metadata_xml", "accessibility_properties_xml" })
        EXPECT_TRUE (hasResource (name)) << name;
}

TEST (EmbeddedResources, KitImagesAndDrawingsArePresentAndDecode)
{
    const juce::StringArray images { "FaderHandle_png", "FaderHandle_hover_png", "Settings_Logo_png", "MainMenu_Icon_png",
                                     "info_png", "SettingsOff_png", "SettingsHover_png", "Lets_Rock_png", "Paste_Icon_png" };
    // Raster images are checked by decoding them through the loader; the drawings below are built
    // as Drawables from the raw bytes.
    const auto loader = makeProductLoader<BinaryAssetImageLoader>();
    for (auto& name : images)
        EXPECT_TRUE (loader.loadImageFromBinaryData (name).isValid()) << name;

    juce::StringArray drawings { "SettingsOff_svg", "SettingsHover_svg", "VEXA_technology_logo_svg",
                                 "CAB_off_menu_svg", "CAB_off_menu_hover_svg", "CAB_IR_menu_svg", "CAB_IR_menu_hover_svg",
                                 "CAB_1_menu_svg", "CAB_1_hover_menu_svg", "CAB_2_menu_svg", "CAB_2_hover_menu_svg",
                                 "folder_svg", "folder_hover_svg", "tuner_button_off_svg", "tuner_button_on_svg",
                                 "metronome_button_off_svg", "metronome_button_on_svg", "rec_svg", "rec_hover_svg", "rec_circle_svg" };
    // Adds eight more names, such as CAB_1_svg and CAB_1_hover_svg, to the explicit list.
    drawings.addArray (withSuffixes ({ "CAB_1", "CAB_2", "CAB_off", "CAB_IR" }, { "_svg", "_hover_svg" }));

    for (auto& name : drawings)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << name;
        const auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);
        ASSERT_NE (drawable, nullptr) << name;
        // Non-empty bounds show the drawing has visible content, not just that the file parsed.
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty()) << name;
    }

    // The technology logo is drawn at a fixed aspect ratio.
    int size = 0;
    const auto* logo = BinaryData::getNamedResource ("VEXA_technology_logo_svg", size);
    // The logo's bytes are parsed as XML, and the root must be an svg element.
    const auto svg = juce::parseXML (juce::String::createStringFromData (logo, size));
    ASSERT_NE (svg, nullptr);
    EXPECT_EQ (svg->getTagName(), "svg");
}

TEST (EmbeddedResources, NamesTheInterfaceMustNotFindAreAbsent)
{
    juce::StringArray absent { "background_jpg", "background_LED_On_jpg",
                               "CAB_3_svg", "CAB_3_hover_svg", "CAB_3_menu_svg", "CAB_3_hover_menu_svg",
                               "Model_SwitchDown_png", "Model_SwitchUp_png", "PedalLampOn_png", "PedalLampOff_png",
                               "Pedal2LampOn_png", "Pedal2LampOff_png", "Switch1_Up_png", "Switch1_Down_png",
                               "Switch2_Up_png", "Switch2_Down_png",
                               "CAB_1_menu_png", "CAB_1_menu_hover_png", "CAB_2_menu_png", "CAB_2_menu_hover_png",
                               "CAB_off_menu_png", "CAB_off_menu_hover_png", "CAB_IR_menu_png", "CAB_IR_menu_hover_png" };
    // 127 names, DialWithRef0000_png to DialWithRef0126_png: the literal 0 followed by the index
    // padded to three digits.
    for (int i = 0; i < 127; ++i)
        absent.add ("DialWithRef0" + juce::String (i).paddedLeft ('0', 3) + "_png");
    // Eight bases times four suffixes add 32 more names.
    absent.addArray (withSuffixes ({ "preset_arrow_icon_l", "preset_arrow_icon_r", "undo_icon", "redo_icon",
                                     "a_button", "b_button", "copy_button", "copy_button2" },
                                   { "_svg", "_off_svg", "_hover_svg", "_on_svg" }));

    for (auto& name : absent)
        EXPECT_FALSE (hasResource (name)) << name;
}

TEST (EmbeddedResources, ResourceNamesFollowTheFilenameRule)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* name = BinaryData::namedResourceList[i];
        // Every entry needs an original filename that maps back to its own resource name, so a
        // lookup by filename in the loaders reaches it.
        const auto* original = BinaryData::getNamedResourceOriginalFilename (name);
        ASSERT_NE (original, nullptr) << name;
        EXPECT_EQ (BinaryAssetImageLoader::getResourceName (original), juce::String (name)) << original;
    }
}

TEST (EmbeddedResources, LayoutAssetIsTheProductDocument)
{
    const auto loader = makeProductLoader<BinaryAssetImageLoader>();
    const auto xml = juce::parseXML (loader.getStringFromAsset ("metadata.xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "metadata");
    // The layout's design canvas is 2430 by 1733.
    EXPECT_EQ (xml->getIntAttribute ("width"), 2430);
    EXPECT_EQ (xml->getIntAttribute ("height"), 1733);

    struct Element
    {
        const char* tag;
        const char* name;
        int x, y, width, height, frames;
        const char* file;
        const char* prefix;
        const char* hitbox;
    };
    // One row per child in document order: tag, name, bounds, frame count, still file, frame
    // prefix and hitbox mask; stills have 0 frames and no prefix.
    const Element expected[] = {
        { "IMAGE", "TopBackgroundOn", 0, 0, 2430, 458, 0, "TopBackgroundOn.jpg", "", "" },
        { "IMAGE", "SwitchBackgroundOn", 100, 665, 1007, 925, 0, "SwitchBackgroundOn.png", "", "" },
        { "IMAGE", "BackgroundOff", 0, 0, 2430, 1733, 0, "BackgroundOff.jpg", "", "" },
        { "DIAL", "Gain Dial", 1238, 786, 1175, 946, 127, "", "Gain Dial_", "Dial_Gain_HitboxMask.png" },
        { "TOGGLE", "Channel Toggle", 1951, 885, 479, 625, 2, "", "Channel Toggle_", "Toggle_Channel_HitboxMask.png" },
        { "TOGGLE", "Pedal Toggle", 825, 844, 646, 650, 2, "", "Pedal Toggle_", "Toggle_Pedal_HitboxMask.png" },
        { "SWITCH", "Power Switch", 549, 901, 334, 414, 2, "", "Power Switch_", "Switch_Power_HitboxMask.png" },
        { "LAMP", "Channel Lamp", 2070, 895, 142, 141, 3, "", "Channel Lamp_", "" },
        { "LAMP", "Pedal Lamp", 1118, 895, 140, 140, 2, "", "Pedal Lamp_", "" },
    };

    // Exactly nine children, so the loop index never runs past expected.
    ASSERT_EQ (xml->getNumChildElements(), 9);
    int i = 0;
    for (auto* child : xml->getChildIterator())
    {
        const auto& e = expected[i++];
        EXPECT_EQ (child->getTagName(), e.tag);
        EXPECT_EQ (child->getStringAttribute ("name"), e.name);
        // Every element is declared raster.
        EXPECT_EQ (child->getStringAttribute ("imageType"), "raster");
        EXPECT_EQ (child->getIntAttribute ("x"), e.x) << e.name;
        EXPECT_EQ (child->getIntAttribute ("y"), e.y) << e.name;
        EXPECT_EQ (child->getIntAttribute ("width"), e.width) << e.name;
        EXPECT_EQ (child->getIntAttribute ("height"), e.height) << e.name;
        EXPECT_EQ (child->getIntAttribute ("numberOfFrames"), e.frames) << e.name;
        EXPECT_EQ (child->getStringAttribute ("file"), e.file) << e.name;
        EXPECT_EQ (child->getStringAttribute ("fileNamePrefix"), e.prefix) << e.name;
        // Only elements with frames carry a .png suffix; stills have none.
        EXPECT_EQ (child->getStringAttribute ("fileNameSuffix"), e.frames > 0 ? ".png" : "") << e.name;
        EXPECT_EQ (child->getStringAttribute ("hitboxMask"), e.hitbox) << e.name;
    }
}

TEST (EmbeddedResources, AccessibilityAssetHoldsThirteenEntriesInOrder)
{
    const auto records = makeProductLoader<AccessibilityPropertiesLoader>().loadAccessibilityProperties ("accessibility_properties.xml");

    // Focus orders run from 1 to 12 over 13 entries, because StopRecording and
    // RecordingFolderButton both have 8.
    const std::pair<const char*, int> expected[] = {
        { "Gain Dial", 1 }, { "Power Switch", 2 }, { "Pedal Toggle", 3 }, { "Channel Toggle", 4 },
        { "Input Level", 5 }, { "Output Level", 6 }, { "StartRecording", 7 }, { "StopRecording", 8 },
        { "RecordingFolderButton", 8 }, { "Metronome", 9 }, { "TunerButton", 10 }, { "IRs", 11 }, { "Menu", 12 },
    };
    ASSERT_EQ (records.size(), std::size (expected));
    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ (records[i].name, expected[i].first);
        EXPECT_EQ (records[i].explicitFocusOrder, expected[i].second) << expected[i].first;
        // Every entry needs a title and help text; descriptions are checked only for the first.
        EXPECT_TRUE (records[i].title.isNotEmpty()) << expected[i].first;
        EXPECT_TRUE (records[i].helpText.isNotEmpty()) << expected[i].first;
    }
    EXPECT_EQ (records[0].title, "Gain");
    EXPECT_EQ (records[0].description, "Set the amount of amp gain");
    EXPECT_EQ (records[0].helpText, "Sets the amount of amp gain and distortion.");
    // Index 10 is TunerButton and index 11 is IRs in the order above.
    EXPECT_EQ (records[10].title, "Tuner");
    EXPECT_EQ (records[11].helpText, "Open cab menu to pick from stock cab, no cab, or custom IR.");
}

TEST (EmbeddedResources, EveryFontMakesATypefaceWithGlyphs)
{
    struct FontCase
    {
        const char* resource;
        const char* sample;
    };
    // The digital face has digits only, the notation face musical symbols (U+1D15F, a quarter note).
    const FontCase fonts[] = {
        { "Montserrat_Bold_ttf", "Gain" }, { "Montserrat_Medium_ttf", "Gain" }, { "Montserrat_Regular_ttf", "Gain" },
        { "Montserrat_Light_ttf", "Gain" }, { "tuner_digital_font_ttf", "440" }, { "NotoMusic_Regular_ttf", "\xf0\x9d\x85\x9f" },
    };

    for (auto& f : fonts)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (f.resource, size);
        ASSERT_NE (data, nullptr) << f.resource;
        // Each face is built from the embedded bytes, not looked up among installed fonts.
        const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (typeface, nullptr) << f.resource;
        const juce::Font font (typeface);
        // A positive width for the sample string shows the face has glyphs for it.
        EXPECT_GT (font.getStringWidthFloat (juce::String::fromUTF8 (f.sample)), 0.0f) << f.resource;
    }
}

TEST (EmbeddedResources, FaceImagesLoadAndTheDialComesThroughThePool)
{
    const auto loader = makeProductLoader<BinaryAssetImageLoader>();

    struct Still
    {
        const char* file;
        int width, height; // design size of the backgrounds; 0 = any size
    };
    const Still stills[] = {
        { "BackgroundOff.jpg", 2430, 1733 }, { "TopBackgroundOn.jpg", 2430, 458 }, { "SwitchBackgroundOn.png", 1007, 925 },
        { "Dial_Gain_HitboxMask.png", 0, 0 }, { "Toggle_Channel_HitboxMask.png", 0, 0 },
        { "Toggle_Pedal_HitboxMask.png", 0, 0 }, { "Switch_Power_HitboxMask.png", 0, 0 },
    };
    for (auto& s : stills)
    {
        const auto image = loader.loadImageByFilename (s.file);
        ASSERT_TRUE (image.isValid()) << s.file;
        // Hitbox masks are only checked for decoding; backgrounds must also match the layout
        // sizes, for example BackgroundOff at the full 2430 by 1733 canvas.
        if (s.width > 0)
        {
            EXPECT_EQ (image.getWidth(), s.width) << s.file;
            EXPECT_EQ (image.getHeight(), s.height) << s.file;
        }
    }

    // Frame counts match the layout's numberOfFrames for each toggle, switch and lamp.
    const std::pair<const char*, int> sequences[] = { { "Channel Toggle_", 2 }, { "Pedal Toggle_", 2 }, { "Power Switch_", 2 },
                                                      { "Channel Lamp_", 3 }, { "Pedal Lamp_", 2 } };
    for (auto& [prefix, count] : sequences)
    {
        const auto frames = loader.loadImageSequence (prefix, count, ".png");
        ASSERT_EQ (frames.size(), count) << prefix;
        for (auto* f : frames)
            EXPECT_TRUE (f->hasAlphaChannel()) << prefix;
    }

    ta::test::LogCapture log;
    // As with the 11- and 40-frame cases in the loader tests, a missing frame at this count would
    // be logged; none may be.
    const auto dial = loader.loadImageSequence ("Gain Dial_", 127, ".png");
    ASSERT_EQ (dial.size(), 127);
    EXPECT_EQ (log.countStartingWith ("Could not load "), 0);
    for (auto* frame : dial)
    {
        // All frames share the first frame's size.
        EXPECT_EQ (frame->getBounds(), dial[0]->getBounds());
        EXPECT_TRUE (frame->hasAlphaChannel());
    }
    // Drawn stretched into the dial's design rectangle, so only the proportions must match.
    EXPECT_NEAR ((double) dial[0]->getWidth() / dial[0]->getHeight(), 1175.0 / 946.0, 0.01);
}

TEST (EmbeddedResources, TunerMetronomeAndRecorderImages)
{
    const auto loader = makeProductLoader<BinaryAssetImageLoader>();

    juce::StringArray files { "tuner_bg.jpg", "Arrow_red_56x64.png", "Delete_button_51x51.png", "Dropdown_arrow_24x18.png",
                              "Updown_arrow_24x18.png", "Mute button_198x77px.png", "tuner_button_off.png", "tuner_button_on.png",
                              "metronome_button_off.png", "metronome_button_on.png", "metronome_active_right.png",
                              "FaderHandle_metronome.png", "FaderHandle_metronome_hover.png" };
    // Adds six fine-tune images: normal, hover and down, for both up and down.
    files.addArray (withSuffixes ({ "finetune_up_", "finetune_down_" }, { "normal.png", "hover.png", "down.png" }));
    for (auto& f : files)
        EXPECT_TRUE (loader.loadImageByFilename (f).isValid()) << f;

    // The tuner background is 2277 by 620.
    EXPECT_EQ (loader.loadImageByFilename ("tuner_bg.jpg").getBounds(), juce::Rectangle<int> (0, 0, 2277, 620));
    // The mute button image is 154 high, twice the 77 in its file name.
    EXPECT_EQ (loader.loadImageByFilename ("Mute button_198x77px.png").getBounds(), juce::Rectangle<int> (0, 0, 198, 154));

    // Note names are drawn 1.481 times as wide as they are high.
    for (auto* note : { "E", "F", "Fsharp", "G", "Gsharp", "A", "Asharp", "B", "C", "Csharp", "D", "Dsharp" })
    {
        const auto image = loader.loadImageByFilename (juce::String (note) + ".png");
        ASSERT_TRUE (image.isValid()) << note;
        EXPECT_NEAR ((double) image.getWidth() / image.getHeight(), 1.481, 0.01) << note;
    }

    // Each LED is a strip of four frames of the size in its name.
    const char* leds[] = { "n10_100x77", "n9_107x72", "n8_110x71", "n7_110x68", "n6_108x66", "n5_108x65", "n4_108x63",
                           "n3_104x61", "n2_105x59", "n1_105x58", "0_104x56", "1_105x58", "2_104x59", "3_105x61",
                           "4_105x63", "5_108x65", "6_108x66", "7_105x68", "8_109x71", "9_109x72", "10_100x77" };
    for (auto* led : leds)
    {
        // Takes the text after the first underscore and splits it at x: n10_100x77 gives 100 and
        // 77, so Led_n10_100x77px.png must be 100 wide and 4 * 77 = 308 high.
        const auto size = juce::StringArray::fromTokens (juce::String (led).fromFirstOccurrenceOf ("_", false, false), "x", "");
        const auto image = loader.loadImageByFilename ("Led_" + juce::String (led) + "px.png");
        ASSERT_TRUE (image.isValid()) << led;
        EXPECT_EQ (image.getWidth(), size[0].getIntValue()) << led;
        EXPECT_EQ (image.getHeight(), 4 * size[1].getIntValue()) << led;
    }

    for (auto* name : { "metronome_active_right_svg", "button_hover_svg", "note_quarter_svg", "note_eight_svg",
                        "note_sixteenth_svg", "note_triplet_svg", "speed_trainer_button_svg", "speed_trainer_button_on_svg",
                        "sound_1_button_svg", "sound_2_button_svg", "sound_3_button_svg", "volume_button_svg",
                        "volume_button_on_svg" })
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr) << name;
        // These drawings are only required to parse into a Drawable.
        EXPECT_NE (juce::Drawable::createFromImageData (data, (size_t) size), nullptr) << name;
    }
}

TEST (EmbeddedResources, ClickSoundsAreShortMonoClipsWithLouderAccents)
{
    juce::WavAudioFormat wav;
    // Three pairs, Metronome1 to Metronome3, each with a click and an accent.
    for (int pair = 1; pair <= 3; ++pair)
    {
        float peaks[2] {};
        int i = 0;
        for (auto* kind : { "click", "accent" })
        {
            const auto name = "Metronome" + juce::String (pair) + "_" + kind + "_wav";
            int size = 0;
            const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
            ASSERT_NE (data, nullptr) << name;

            std::unique_ptr<juce::AudioFormatReader> reader (
                wav.createReaderFor (new juce::MemoryInputStream (data, (size_t) size, false), true));
            ASSERT_NE (reader, nullptr) << name;
            EXPECT_EQ (reader->numChannels, 1u) << name;
            EXPECT_EQ (reader->sampleRate, 44100.0) << name;
            EXPECT_EQ (reader->bitsPerSample, 16u) << name;
            // 9974 samples at 44100 Hz is about 0.226 seconds.
            EXPECT_EQ (reader->lengthInSamples, 9974) << name;

            juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
            ASSERT_TRUE (reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false));
            // Each clip's peak magnitude is kept for the comparison within its pair.
            peaks[i++] = buffer.getMagnitude (0, buffer.getNumSamples());
            EXPECT_LT (std::abs (buffer.getSample (0, buffer.getNumSamples() - 1)), 1.0e-3f) << name; // ends in silence
        }
        EXPECT_GT (peaks[0], 0.1f) << pair;
        // The click's peak must exceed 0.1, and the accent's must be more than 1.5 times the
        // click's.
        EXPECT_GT (peaks[1], peaks[0] * 1.5f) << pair;
    }
}
