#include <BinaryData.h>
#include <ta_ui_loader/ta_ui_loader.h>

#include <gtest/gtest.h>

// The product's embedded resource table, as the interface reads it.

using TarvikAudio::UILoading::BinaryAssetImageLoader;
using TarvikAudio::Accessibility::AccessibilityPropertiesLoader;

namespace
{
template <typename Loader>
Loader makeProductLoader()
{
    return Loader (BinaryData::namedResourceList, BinaryData::namedResourceListSize,
                   &BinaryData::getNamedResource, &BinaryData::getNamedResourceOriginalFilename);
}

bool hasResource (const juce::String& resourceName)
{
    int size = 0;
    return BinaryData::getNamedResource (resourceName.toRawUTF8(), size) != nullptr && size > 0;
}

juce::StringArray withSuffixes (const juce::StringArray& bases, const juce::StringArray& suffixes)
{
    juce::StringArray names;
    for (auto& base : bases)
        for (auto& suffix : suffixes)
            names.add (base + suffix);
    return names;
}
} // namespace

TEST (EmbeddedResources, FontsAndLayoutAssetsArePresent)
{
    for (auto* name : { "Montserrat_Bold_ttf", "Montserrat_Medium_ttf", "Montserrat_Regular_ttf", "Montserrat_Light_ttf",
                        "tuner_digital_font_ttf", "NotoMusic_Regular_ttf", "metadata_xml", "accessibility_properties_xml" })
        EXPECT_TRUE (hasResource (name)) << name;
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
    for (int i = 0; i < 127; ++i)
        absent.add ("DialWithRef0" + juce::String (i).paddedLeft ('0', 3) + "_png");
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

    ASSERT_EQ (xml->getNumChildElements(), 9);
    int i = 0;
    for (auto* child : xml->getChildIterator())
    {
        const auto& e = expected[i++];
        EXPECT_EQ (child->getTagName(), e.tag);
        EXPECT_EQ (child->getStringAttribute ("name"), e.name);
        EXPECT_EQ (child->getStringAttribute ("imageType"), "raster");
        EXPECT_EQ (child->getIntAttribute ("x"), e.x) << e.name;
        EXPECT_EQ (child->getIntAttribute ("y"), e.y) << e.name;
        EXPECT_EQ (child->getIntAttribute ("width"), e.width) << e.name;
        EXPECT_EQ (child->getIntAttribute ("height"), e.height) << e.name;
        EXPECT_EQ (child->getIntAttribute ("numberOfFrames"), e.frames) << e.name;
        EXPECT_EQ (child->getStringAttribute ("file"), e.file) << e.name;
        EXPECT_EQ (child->getStringAttribute ("fileNamePrefix"), e.prefix) << e.name;
        EXPECT_EQ (child->getStringAttribute ("fileNameSuffix"), e.frames > 0 ? ".png" : "") << e.name;
        EXPECT_EQ (child->getStringAttribute ("hitboxMask"), e.hitbox) << e.name;
    }
}

TEST (EmbeddedResources, AccessibilityAssetHoldsThirteenEntriesInOrder)
{
    const auto records = makeProductLoader<AccessibilityPropertiesLoader>().loadAccessibilityProperties ("accessibility_properties.xml");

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
        EXPECT_TRUE (records[i].title.isNotEmpty()) << expected[i].first;
        EXPECT_TRUE (records[i].helpText.isNotEmpty()) << expected[i].first;
    }
    EXPECT_EQ (records[0].title, "Gain");
    EXPECT_EQ (records[0].description, "Set the amount of amp gain");
    EXPECT_EQ (records[0].helpText, "Sets the amount of amp gain and distortion.");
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
        const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (typeface, nullptr) << f.resource;
        const juce::Font font (typeface);
        EXPECT_GT (font.getStringWidthFloat (juce::String::fromUTF8 (f.sample)), 0.0f) << f.resource;
    }
}
