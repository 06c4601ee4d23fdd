/*
 * Tests the component factory registry reached through UILoader. It covers how keys join type and
 * image type, which component each built-in key creates, and that lookups cache a factory so later
 * registrations leave that key alone. It also checks that a constructor yielding no factory makes
 * loadUI skip elements with a log line, and which image names the built-in factories read. Fixture
 * tests fill the fake table before calling makeLoader, as the loader is built over it.
 */
#include "LoaderTestHelpers.h"

using namespace TarvikAudio::UILoading;
using ta::test::LoaderFixture;

namespace
{
// Only type, image type and name are set; every other field keeps its default, so each test sets
// just what it needs.
UILoader::ComponentMetadata meta (const juce::String& type, const juce::String& imageType, const juce::String& name = "c")
{
    UILoader::ComponentMetadata m;
    m.type = type;
    m.imageType = imageType;
    m.name = name;
    return m;
}

// Bumps a counter the test owns on each construction, so a test can tell when the registry builds
// the factory, not only whether it does.
struct CountingFactory : ComponentFactory
{
    CountingFactory (BinaryAssetImageLoader& il, int* counterToUse) : ComponentFactory (il), counter (counterToUse) { ++*counter; }
    juce::Component* createComponent (const UILoader::ComponentMetadata& m) override { return new juce::Component (m.name); }
    int* counter;
};
} // namespace

using RegistryTest = LoaderFixture;

TEST (RegistryKey, TypeAndImageType)
{
    // An empty image type gives the bare type with no trailing colon.
    EXPECT_EQ (ComponentFactoryRegistry::getKey ("IMAGE", "raster"), "IMAGE:raster");
    EXPECT_EQ (ComponentFactoryRegistry::getKey ("DROPDOWN", ""), "DROPDOWN");
}

TEST_F (RegistryTest, BuiltInKeysGiveTheirComponents)
{
    // Frames F_0.png and F_1.png, so the frame-based factories below find both frames for
    // numberOfFrames 2.
    addFrames ("F_", 2);
    auto& l = makeLoader();
    auto& r = l.getFactoryRegistry();

    struct Case
    {
        const char* type;
        const char* imageType;
        std::function<bool (juce::Component*)> isExpected;
    };
    const Case cases[] = {
        { "IMAGE", "raster", [] (auto* c) { return dynamic_cast<ImageComponent*> (c) != nullptr; } },
        { "TWEENABLE", "", [] (auto* c) { return dynamic_cast<TweenableComponent*> (c) != nullptr; } },
        { "DROPDOWN", "raster", [] (auto* c) { return dynamic_cast<TarvikAudio::UILoading::ComboBox*> (c) != nullptr; } },
        { "KNOB", "raster", [] (auto* c) { return dynamic_cast<KnobComponent*> (c) != nullptr; } },
        { "DIAL", "raster", [] (auto* c) { return dynamic_cast<KnobComponent*> (c) != nullptr; } },
        { "BUTTONS", "raster", [] (auto* c) { return dynamic_cast<RadioButtonGroup*> (c) != nullptr; } },
        { "SWITCH", "raster", [] (auto* c) { return dynamic_cast<SwitchComponent<SwitchLookAndFeel>*> (c) != nullptr; } },
        { "HOOVERABLE", "raster", [] (auto* c) { return dynamic_cast<HooverableSwitchComponent*> (c) != nullptr; } },
        { "LED", "raster", [] (auto* c) { return dynamic_cast<HooverableSwitchComponent*> (c) != nullptr; } },
        { "PLACEHOLDER", "", [] (auto* c) { return dynamic_cast<PlaceholderComponent*> (c) != nullptr; } },
        // Registered only with "raster": no image type, or another one, is a placeholder.
        { "IMAGE", "", [] (auto* c) { return dynamic_cast<PlaceholderComponent*> (c) != nullptr; } },
        { "TOGGLE", "raster", [] (auto* c) { return dynamic_cast<PlaceholderComponent*> (c) != nullptr; } },
    };
    // Every case shares prefix, suffix and frame count, so only the key decides which component
    // comes back; the name "c" comes from meta's default.
    for (const auto& c : cases)
    {
        auto m = meta (c.type, c.imageType);
        m.fileNamePrefix = "F_";
        m.fileNameSuffix = ".png";
        m.numberOfFrames = 2;
        // Unregistered keys such as TOGGLE:raster or a bare IMAGE still return a factory, one that
        // builds a placeholder, so a null here means a lookup broke.
        auto* factory = r.getFactory (m, &l);
        ASSERT_NE (factory, nullptr) << c.type;
        std::unique_ptr<juce::Component> component (factory->createComponent (m));
        EXPECT_TRUE (c.isExpected (component.get())) << c.type << ":" << c.imageType;
        EXPECT_EQ (component->getName(), "c");
    }

    // KNOB and DIAL are cached apart; DROPDOWN under its full key.
    EXPECT_NE (r.getFactory (meta ("KNOB", "raster"), &l), r.getFactory (meta ("DIAL", "raster"), &l));
    // Two lookups of one key return the same pointer, so the factory is cached; a different image
    // type is a different key and factory.
    EXPECT_EQ (r.getFactory (meta ("DROPDOWN", "raster"), &l), r.getFactory (meta ("DROPDOWN", "raster"), &l));
    EXPECT_NE (r.getFactory (meta ("DROPDOWN", "raster"), &l), r.getFactory (meta ("DROPDOWN", "other"), &l));
}

TEST_F (RegistryTest, ABareTypePlaceholderDoesNotShadowTheRasterKey)
{
    table.addPng ("a.png", juce::Colours::red);
    auto& l = makeLoader();
    auto& r = l.getFactoryRegistry();

    auto bare = meta ("IMAGE", "");
    // The bare key is looked up first so that, had it cached a placeholder under IMAGE:raster too,
    // the raster lookup below would fail.
    std::unique_ptr<juce::Component> placeholder (r.getFactory (bare, &l)->createComponent (bare));
    EXPECT_NE (dynamic_cast<PlaceholderComponent*> (placeholder.get()), nullptr);

    auto raster = meta ("IMAGE", "raster");
    raster.file = "a.png";
    std::unique_ptr<juce::Component> image (r.getFactory (raster, &l)->createComponent (raster));
    EXPECT_NE (dynamic_cast<ImageComponent*> (image.get()), nullptr);
}

TEST_F (RegistryTest, RegistrationReplacesOnlyUncachedKeys)
{
    auto& l = makeLoader();
    auto& r = l.getFactoryRegistry();
    int made = 0;

    // Extra arguments after type and image type reach the factory's constructor, here the counter.
    r.registerFactory<CountingFactory> ("SWITCH", "raster", &made);
    auto* first = r.getFactory (meta ("SWITCH", "raster"), &l);
    EXPECT_NE (dynamic_cast<CountingFactory*> (first), nullptr);
    EXPECT_EQ (r.getFactory (meta ("SWITCH", "raster"), &l), first);
    // Still 1 after two lookups: the factory is built once, on the first lookup, and reused.
    EXPECT_EQ (made, 1);

    // After the key is cached a new registration changes nothing.
    r.registerFactory<PlaceholderComponentFactory> ("SWITCH", "raster");
    // The cached CountingFactory is still returned, even though a placeholder factory was
    // registered for the same key.
    EXPECT_EQ (r.getFactory (meta ("SWITCH", "raster"), &l), first);
}

TEST_F (RegistryTest, AConstructorWithoutFactorySkipsTheElementWithALine)
{
    // Two NULLTYPE elements, so each is skipped on its own and gives its own log line.
    table.addText ("l.xml", R"(<m width="10" height="10"><NULLTYPE name="a" imageType="raster"/><NULLTYPE name="b" imageType="raster"/></m>)");
    auto& l = makeLoader();
    // The constructor returns an empty pointer: the key is registered, yet no factory results.
    l.getFactoryRegistry().registerConstructor ("NULLTYPE", "raster", [] (UILoader*) { return std::unique_ptr<ComponentFactory>(); });
    ta::test::LogCapture log;
    l.loadUI ("l.xml");
    // Neither element becomes a component, and loading goes on past the first skip.
    EXPECT_EQ (l.getComponents().size(), 0);
    EXPECT_EQ (log.countStartingWith ("No factory found for component type: NULLTYPE"), 2);
}

TEST_F (RegistryTest, ImageNamesOfTheBuiltInFactories)
{
    table.addPng ("Info.png", juce::Colours::red, 4, 4);
    table.addPng ("Top.jpg", juce::Colours::green, 4, 4);
    auto& l = makeLoader();
    auto& r = l.getFactoryRegistry();

    // A single hover image is name + suffix, not "file".
    auto hover = meta ("HOOVERABLE", "raster", "Info");
    hover.numberOfFrames = 1;
    hover.fileNameSuffix = ".png";
    hover.file = "Top.jpg";
    std::unique_ptr<juce::Component> h (r.getFactory (hover, &l)->createComponent (hover));
    auto* hoverSwitch = dynamic_cast<HooverableSwitchComponent*> (h.get());
    ASSERT_NE (hoverSwitch, nullptr);
    hoverSwitch->setSize (4, 4);
    juce::Image lit (juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g (lit);
        // The third argument asks for the highlighted state, which draws the hover image over the
        // whole 4 x 4 button.
        hoverSwitch->getLookAndFeel().drawToggleButton (g, *hoverSwitch, true, false);
    }
    EXPECT_EQ (lit.getPixelAt (2, 2), juce::Colours::red); // Info.png, not the green "file"

    // Frame factories with no frames are placeholders; an image without its file is still an image.
    for (const auto* type : { "BUTTONS", "KNOB", "SWITCH" })
    {
        auto m = meta (type, "raster");
        // absent_0.png to absent_2.png are not in the table, so no frame loads.
        m.numberOfFrames = 3;
        m.fileNamePrefix = "absent_";
        std::unique_ptr<juce::Component> c (r.getFactory (m, &l)->createComponent (m));
        EXPECT_NE (dynamic_cast<PlaceholderComponent*> (c.get()), nullptr) << type;
    }
    auto img = meta ("IMAGE", "raster");
    img.file = "absent.png";
    std::unique_ptr<juce::Component> c (r.getFactory (img, &l)->createComponent (img));
    auto* ic = dynamic_cast<ImageComponent*> (c.get());
    ASSERT_NE (ic, nullptr);
    ASSERT_EQ (ic->images.size(), 1);
    // Rather than a placeholder, the image component keeps one image, and that image is invalid.
    EXPECT_FALSE (ic->images[0]->isValid());
}
