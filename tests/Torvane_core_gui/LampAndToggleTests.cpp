/*
 * Tests the lamp's frame visibility and the KT9 toggle factory: which component a name yields, how
 * toggle frames follow the power, pedal and channel parameters, and what paints when a frame is
 * missing. The fixture serves one 4 by 4 red PNG for any "T_<n>" asset with n below numFrames.
 * Lowering numFrames makes later frames missing.
 */
#include "GuiTestSupport.h"

using namespace TarvikAudio::UILoading;

namespace
{
// Returns each frame's visibility in frame order.
std::vector<bool> visibility (const LampComponent& lamp)
{
    std::vector<bool> v;
    for (int i = 0; i < lamp.getNumFrames(); ++i)
        v.push_back (lamp.getFrame (i)->isVisible());
    return v;
}

// Parameters that a toggle can watch, outside any processor.
struct Parameters
{
    juce::AudioParameterBool power { juce::ParameterID { "Bypass", 1 }, "Power", true };
    juce::AudioParameterBool pedal { juce::ParameterID { "Pedal", 1 }, "Pedal", true };
    juce::AudioParameterChoice channel { juce::ParameterID { "Channel", 1 }, "Channel", { "1", "2" }, 1 };
};

// Returns -1 when the toggle's look-and-feel is neither toggle kind.
int frameOf (juce::ToggleButton& toggle)
{
    if (auto* l = dynamic_cast<PedalPowerToggleLookAndFeel*> (&toggle.getLookAndFeel()))
        return l->getFrameIndex();
    if (auto* l = dynamic_cast<ChannelPowerToggleLookAndFeel*> (&toggle.getLookAndFeel()))
        return l->getFrameIndex();
    return -1;
}

std::unique_ptr<KT9ToggleFactory> makeFactory (BinaryAssetImageLoader& images, Parameters& p, bool withPedal = true)
{
    // With withPedal false, the factory receives a null pedal parameter.
    return std::make_unique<KT9ToggleFactory> (images, &p.power, &p.channel, withPedal ? &p.pedal : nullptr);
}
} // namespace

TEST (LampComponent, ShowsExactlyTheChosenFrame)
{
    auto frames = facetest::framesOf (3);
    LampComponent lamp ("Channel Lamp", frames, {}, {}, {});
    EXPECT_EQ (frames.size(), 3); // read, not taken over
    // A frame's name is the lamp name, an underscore and the frame index.
    EXPECT_EQ (lamp.getFrame (1)->getName(), "Channel Lamp_1");
    EXPECT_EQ (visibility (lamp), (std::vector<bool> { true, false, false }));

    // The indices 3 and -1 are out of range and 0 is already active, so none of them changes the
    // index or visibility.
    for (int bad : { 3, -1, 0 })
    {
        lamp.setActiveImageIndex (bad);
        EXPECT_EQ (lamp.getActiveImageIndex(), 0) << bad;
        EXPECT_EQ (visibility (lamp), (std::vector<bool> { true, false, false })) << bad;
    }

    lamp.setActiveImageIndex (2);
    EXPECT_EQ (visibility (lamp), (std::vector<bool> { false, false, true }));

    // The frame already shown touches nobody's visibility.
    lamp.getFrame (0)->setVisible (true);
    lamp.setActiveImageIndex (2);
    EXPECT_EQ (visibility (lamp), (std::vector<bool> { true, false, true }));

    // Every frame fills the lamp's whole bounds after a resize.
    lamp.setSize (40, 30);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (lamp.getFrame (i)->getBounds(), juce::Rectangle<int> (0, 0, 40, 30));
}

struct ToggleFactoryTest : ::testing::Test
{
    // Empties JUCE's ImageCache of unused images before each test, so no cached image from an
    // earlier test is left to be found.
    ToggleFactoryTest() { juce::ImageCache::releaseUnusedImages(); }

    // getIntValue reads the leading digits after "T_". For example, "T_2_png" gives 2, which is
    // served while numFrames is 3 and returns null with size 0 when numFrames is 2.
    static const char* data (const char* name, int& size)
    {
        // The PNG is encoded once, on first use, and the same bytes are returned for every frame.
        static juce::MemoryBlock png = []
        {
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream (facetest::solidImage (juce::Colours::red, 4, 4), out);
            return out.getMemoryBlock();
        }();
        size = 0;
        if (name == nullptr || ! juce::String (name).startsWith ("T_"))
            return nullptr;
        const auto frame = juce::String (name).fromFirstOccurrenceOf ("T_", false, false).getIntValue();
        if (frame >= numFrames)
            return nullptr;
        size = (int) png.getSize();
        return (const char*) png.getData();
    }
    // The name lookup always returns null.
    static const char* name (const char*) { return nullptr; }

    UILoader::ComponentMetadata meta (const juce::String& name) const
    {
        UILoader::ComponentMetadata m;
        m.name = name;
        m.fileNamePrefix = "T_";
        m.fileNameSuffix = ".png";
        m.numberOfFrames = 3;
        return m;
    }

    // This is static so the static data callback can read it. Tests change it and restore it to 3.
    static inline int numFrames = 3;
    const char* const names[1] = { "T_0_png" };
    BinaryAssetImageLoader images { names, 1, &data, &name };
    Parameters p;
};

TEST_F (ToggleFactoryTest, NamesChooseTheToggleKind)
{
    auto factory = makeFactory (images, p);
    struct Case
    {
        const char* name;
        int channelNumber; // -1: pedal toggle, -2: plain switch
    };
    // A name containing CH3 gives channel 0 even if it also contains CH4. CH4 alone gives 1,
    // "Pedal Toggle" gives the pedal toggle, and any other name gives a plain switch.
    for (const auto& c : { Case { "Toggle CH3", 0 }, Case { "Toggle CH4", 1 }, Case { "CH4 and CH3", 0 },
                           Case { "Pedal Toggle", -1 }, Case { "Other", -2 } })
    {
        std::unique_ptr<juce::Component> comp (factory->createComponent (meta (c.name)));
        if (c.channelNumber >= 0)
        {
            auto* t = dynamic_cast<ChannelPowerToggleComponent*> (comp.get());
            ASSERT_NE (t, nullptr) << c.name;
            EXPECT_EQ (t->getSwitchLookAndFeel().channelNumber, c.channelNumber) << c.name;
        }
        else if (c.channelNumber == -1)
            EXPECT_NE (dynamic_cast<PedalPowerToggleComponent*> (comp.get()), nullptr) << c.name;
        else
            EXPECT_NE (dynamic_cast<SwitchComponent<SwitchLookAndFeel>*> (comp.get()), nullptr) << c.name;
    }

    // Without a pedal parameter, a pedal toggle name yields a placeholder.
    auto noPedal = makeFactory (images, p, false);
    std::unique_ptr<juce::Component> placeholder (noPedal->createComponent (meta ("Pedal Toggle")));
    EXPECT_NE (dynamic_cast<PlaceholderComponent*> (placeholder.get()), nullptr);
}

TEST_F (ToggleFactoryTest, FramesFollowPowerAndSelection)
{
    auto factory = makeFactory (images, p);
    std::unique_ptr<juce::Component> pedalComp (factory->createComponent (meta ("Pedal Toggle")));
    std::unique_ptr<juce::Component> ch4Comp (factory->createComponent (meta ("CH4")));
    auto& pedal = dynamic_cast<juce::ToggleButton&> (*pedalComp);
    auto& ch4 = dynamic_cast<juce::ToggleButton&> (*ch4Comp);

    struct Case
    {
        bool power, pedalOn;
        int channelIndex;
        int pedalFrame, channelFrame;
    };
    // With power on, both toggles show frame 2. With power off, they show frame 0 while the pedal
    // is on or channel 1 is selected, and frame 1 once the pedal is off or channel 0 is selected.
    const Case cases[] = { { true, true, 1, 2, 2 }, { false, true, 1, 0, 0 }, { true, false, 0, 1, 1 },
                           { false, false, 0, 1, 1 } };
    for (const auto& c : cases)
    {
        p.power.setValueNotifyingHost (c.power ? 1.0f : 0.0f);
        p.pedal.setValueNotifyingHost (c.pedalOn ? 1.0f : 0.0f);
        // For a two-choice parameter, the normalised values 0 and 1 are the indices 0 and 1
        // themselves.
        p.channel.setValueNotifyingHost ((float) c.channelIndex);
        EXPECT_EQ (frameOf (pedal), c.pedalFrame) << c.power << c.pedalOn;
        EXPECT_EQ (frameOf (ch4), c.channelFrame) << c.power << c.channelIndex;
    }
}

TEST_F (ToggleFactoryTest, AMissingFramePaintsTheNotice)
{
    // Frame T_2 is missing only while the factory builds the toggle.
    numFrames = 2;
    auto factory = makeFactory (images, p);
    std::unique_ptr<juce::Component> comp (factory->createComponent (meta ("Pedal Toggle")));
    // numFrames is restored before any assertion, so a failing ASSERT cannot leave the static at 2
    // for later tests.
    numFrames = 3;
    auto& toggle = dynamic_cast<juce::ToggleButton&> (*comp);
    toggle.setSize (20, 20);
    p.power.setValueNotifyingHost (1.0f);
    p.pedal.setValueNotifyingHost (1.0f);
    // Frame 2 is exactly the one that failed to load.
    ASSERT_EQ (frameOf (toggle), 2);

    juce::Image image (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (image);
    toggle.getLookAndFeel().drawToggleButton (g, toggle, false, false);
    EXPECT_NEAR (image.getPixelAt (0, 0).getAlpha(), 77, 2); // grey notice, not the red frame
}
