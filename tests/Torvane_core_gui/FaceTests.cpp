/*
 * Checks the amplifier face that a TorvaneProcessor builds. Its UI loader creates nine components
 * in document order under the processor's root component, and the root keeps the design ratio when
 * resized. The tests then check that the dial paints the frame for its value and that every bitmap
 * is resampled to its laid-out size. Resampling is driven by hand: each DeferredImageResampler's
 * timerCallback starts its job, waitForPendingJob blocks until it ends, and getResampledImages
 * reads the result. Two faces at one width must share resampled pixel data. Tests that resample
 * end with dispatchPendingMessages while the processors still exist.
 */
#include "GuiTestSupport.h"

#include <gin/gin_resize.h>

using namespace TarvikAudio::UILoading;
using TarvikAudio::ImageResampler::DeferredImageResampler;

namespace
{
// Re-declares uiRootComponent through a using-declaration so the tests can resize and inspect the
// processor's root directly.
struct FaceProbe : TorvaneProcessor
{
    using TorvaneProcessorBase::uiRootComponent;
};
} // namespace

TEST (AmplifierFace, BuiltOncePerProcessorWithItsNineComponents)
{
    FaceProbe p;
    auto& loader = p.getUILoader();
    // Repeated calls must return the same loader, so the face is built once per processor, not
    // once per call.
    EXPECT_EQ (&loader, &p.getUILoader());
    EXPECT_EQ (&loader.getParent(), &p.uiRootComponent);

    struct Expected
    {
        const char* name;
        std::function<bool (juce::Component*)> isExpected;
    };
    // The table's order is the document order: entry i must also be element i of getComponents().
    const Expected expected[] = {
        { "TopBackgroundOn", [] (auto* c) { return dynamic_cast<ImageComponent*> (c) != nullptr; } },
        { "SwitchBackgroundOn", [] (auto* c) { return dynamic_cast<ImageComponent*> (c) != nullptr; } },
        { "BackgroundOff", [] (auto* c) { return dynamic_cast<ImageComponent*> (c) != nullptr; } },
        { "Gain Dial", [] (auto* c) { return dynamic_cast<KnobComponent*> (c) != nullptr; } },
        { "Channel Toggle", [] (auto* c) { return dynamic_cast<SwitchComponent<SwitchLookAndFeel>*> (c) != nullptr; } },
        { "Pedal Toggle", [] (auto* c) { return dynamic_cast<SwitchComponent<SwitchLookAndFeel>*> (c) != nullptr; } },
        { "Power Switch", [] (auto* c) { return dynamic_cast<TwoPositionSwitchKnob*> (c) != nullptr; } },
        { "Channel Lamp", [] (auto* c) { return dynamic_cast<LampComponent*> (c) != nullptr; } },
        { "Pedal Lamp", [] (auto* c) { return dynamic_cast<LampComponent*> (c) != nullptr; } },
    };
    // This is an ASSERT rather than an EXPECT so the loop below never indexes past the loader's
    // components.
    ASSERT_EQ (loader.getComponents().size(), 9);
    for (int i = 0; i < 9; ++i)
    {
        auto* c = loader.findComponent (expected[i].name);
        ASSERT_NE (c, nullptr) << expected[i].name;
        EXPECT_TRUE (expected[i].isExpected (c)) << expected[i].name;
        EXPECT_EQ (loader.getComponents()[i], c) << expected[i].name; // document order
    }
    // The dial has 127 frames and the lamps have 3 and 2, which gives the 5 lamp frames counted in
    // the resampling tests.
    EXPECT_EQ (dynamic_cast<KnobComponent*> (loader.findComponent ("Gain Dial"))->images.size(), 127);
    EXPECT_EQ (dynamic_cast<LampComponent*> (loader.findComponent ("Channel Lamp"))->getNumFrames(), 3);
    EXPECT_EQ (dynamic_cast<LampComponent*> (loader.findComponent ("Pedal Lamp"))->getNumFrames(), 2);
}

TEST (AmplifierFace, RootFollowsTheDesignRatioAndTheDialLandsOnItsRectangle)
{
    FaceProbe p;
    auto& loader = p.getUILoader();
    // Before any resize, the root has the design size of 2430 by 1733.
    EXPECT_EQ (p.uiRootComponent.getBounds(), juce::Rectangle<int> (0, 0, 2430, 1733));

    p.uiRootComponent.setBounds (0, 0, 1215, 900);
    // Width wins: 1215 x 1733 / 2430 = 866.5, kept as 866, so the requested height of 900 is
    // discarded.
    EXPECT_EQ (p.uiRootComponent.getHeight(), 866);
    loader.applyLayout();

    auto* dial = loader.findComponent ("Gain Dial");
    // The integer bounds are whole pixels, and the sub-pixel remainder goes into the float
    // properties. For example, the design y of 786 scales to 786 x 866/1733 ≈ 392.773, which gives
    // y 392 and floatY ≈ 0.773.
    EXPECT_EQ (dial->getBounds(), juce::Rectangle<int> (619, 392, 588, 474));
    const auto& props = dial->getProperties();
    const auto sy = 866.0f / 1733.0f;
    EXPECT_NEAR ((double) props["floatX"], 0.0, 1e-6);
    EXPECT_NEAR ((double) props["floatY"], 786.0f * sy - 392.0f, 1e-4);
    EXPECT_NEAR ((double) props["floatY"], 0.773, 1e-3);
    // The x scale is exactly 1215/2430 = 0.5, so floatW is half the design width, while the
    // integer width rounds up to 588.
    EXPECT_NEAR ((double) props["floatW"], 587.5, 1e-4);
    EXPECT_NEAR ((double) props["floatH"], 472.727, 1e-3);
}

TEST (AmplifierFace, TheDialPaintsTheFrameOfItsValue)
{
    FaceProbe p;
    auto* dial = dynamic_cast<KnobComponent*> (p.getUILoader().findComponent ("Gain Dial"));
    ASSERT_NE (dial, nullptr);
    // The index is (127 - 1) x 0.5 = 63.
    EXPECT_EQ (dial->getFrameIndex(), 63); // the factory's 0.5 of 0..1

    // Bound to a gain of 0..10: (127 - 1) x 0.63 = 79.38.
    dial->setRange (0.0, 10.0, 0.0);
    dial->setValue (6.3, juce::dontSendNotification);
    EXPECT_EQ (dial->getFrameIndex(), 79);

    // What paints is that frame, drawn unscaled until resampling is done.
    dial->setSize (117, 94);
    // With floatX gone, the painted dial is compared against a plain stretch-to-fit drawing of
    // frame 79 over its whole 117 by 94 bounds.
    dial->getProperties().remove ("floatX");
    juce::Image painted (juce::Image::ARGB, 117, 94, true), expected (juce::Image::ARGB, 117, 94, true);
    {
        juce::Graphics g (painted);
        dial->paint (g);
        juce::Graphics g2 (expected);
        g2.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g2.drawImage (*dial->images[79], { 0.0f, 0.0f, 117.0f, 94.0f }, juce::RectanglePlacement::stretchToFit, false);
    }
    // Samples every ninth pixel in each direction, which gives 13 x 11 points.
    for (int y = 0; y < 94; y += 9)
        for (int x = 0; x < 117; x += 9)
            ASSERT_EQ (painted.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;
}

TEST (AmplifierFace, EveryBitmapIsResampledToItsSizeAfterAResize)
{
    FaceProbe p;
    auto& loader = p.getUILoader();
    p.uiRootComponent.setBounds (0, 0, 1215, 900);
    loader.applyLayout();

    // Pairs each resampler with the component that owns its bounds and name. A lamp frame is both
    // at once.
    std::vector<std::pair<DeferredImageResampler*, juce::Component*>> bitmaps;
    for (auto* c : loader.getComponents())
    {
        if (auto* r = dynamic_cast<DeferredImageResampler*> (c))
            bitmaps.emplace_back (r, c);
        // A lamp is checked through its frames, each of which is a resampler of its own.
        if (auto* lamp = dynamic_cast<LampComponent*> (c))
            for (int i = 0; i < lamp->getNumFrames(); ++i)
                bitmaps.emplace_back (lamp->getFrame (i), lamp->getFrame (i));
    }
    ASSERT_EQ (bitmaps.size(), 12u); // 7 components + 5 lamp frames

    // The debounce timers, driven by hand, then the jobs.
    for (auto& [r, c] : bitmaps)
    {
        // applyLayout leaves each resampler's debounce timer running. Calling timerCallback
        // directly starts the job without waiting for the timer to fire.
        EXPECT_TRUE (r->isTimerRunning()) << c->getName();
        r->timerCallback();
    }
    for (auto& [r, c] : bitmaps)
    {
        // The test waits only after every job has been started by the loop above.
        r->waitForPendingJob();
        ASSERT_TRUE (r->isResamplingFinished()) << c->getName();
        const auto resampled = r->getResampledImages();
        // There must be one resampled image per source frame, each sized to the component's local
        // bounds.
        ASSERT_EQ ((int) resampled.size(), r->images.size()) << c->getName();
        for (const auto& image : resampled)
        {
            ASSERT_TRUE (image.isValid()) << c->getName();
            EXPECT_EQ (image.getBounds(), c->getLocalBounds()) << c->getName();
        }
    }
    facetest::dispatchPendingMessages();
}

// The two JPEG backgrounds are RGB: resampled, they equal the same pictures stored as opaque ARGB.
// The framework's own conversion of an RGB image computes each row's first pixel from undefined
// bytes (with no weight, so the colours match even then): the memory checker's run of this test
// (CMakeLists.txt) is what sees those.
TEST (AmplifierFace, TheJpegBackgroundsResampleAsTheirOpaquePictures)
{
    FaceProbe p;
    auto& loader = p.getUILoader();
    p.uiRootComponent.setBounds (0, 0, 1215, 900);
    loader.applyLayout();

    for (const auto* name : { "TopBackgroundOn", "BackgroundOff" })
    {
        auto* background = dynamic_cast<ImageComponent*> (loader.findComponent (name));
        ASSERT_NE (background, nullptr) << name;
        ASSERT_EQ (background->images.size(), 1) << name;
        const auto& source = *background->images[0];
        ASSERT_EQ (source.getFormat(), juce::Image::RGB) << name;

        // An opaque ARGB copy of the RGB source, written pixel by pixel. This is why it needs no
        // clearing.
        juce::Image opaque (juce::Image::ARGB, source.getWidth(), source.getHeight(), false);
        {
            const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData to (opaque, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < source.getHeight(); ++y)
                for (int x = 0; x < source.getWidth(); ++x)
                    to.setPixelColour (x, y, from.getPixelColour (x, y));
        }

        // Only this background's job is started. The other components stay pending.
        background->timerCallback();
        background->waitForPendingJob();
        const auto resampled = background->getResampledImages();
        ASSERT_EQ (resampled.size(), 1u) << name;
        const auto& image = resampled[0];
        // The expected image is gin's resize of the opaque copy at the resampled size, and every
        // ARGB value must match exactly.
        const auto expected = gin::applyResize (opaque, image.getWidth(), image.getHeight());
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getARGB(), expected.getPixelAt (x, y).getARGB()) << name << " at " << x << "," << y;
    }
    facetest::dispatchPendingMessages();
}

namespace
{
// Every resampled bitmap of a face laid out at `width`: the components and the lamps' frames, by
// name, after driving their debounce timers by hand and waiting for the jobs.
std::map<juce::String, std::vector<juce::Image>> resampledFaceAt (FaceProbe& p, int width)
{
    auto& loader = p.getUILoader();
    // A square request, but the root keeps the design ratio, so only the width decides the layout.
    p.uiRootComponent.setBounds (0, 0, width, width);
    loader.applyLayout();

    std::vector<std::pair<juce::String, DeferredImageResampler*>> bitmaps;
    for (auto* c : loader.getComponents())
    {
        if (auto* r = dynamic_cast<DeferredImageResampler*> (c))
            bitmaps.emplace_back (c->getName(), r);
        if (auto* lamp = dynamic_cast<LampComponent*> (c))
            for (int i = 0; i < lamp->getNumFrames(); ++i)
                bitmaps.emplace_back (c->getName() + " " + juce::String (i), lamp->getFrame (i));
    }
    // All jobs are started before any wait.
    for (auto& named : bitmaps)
        named.second->timerCallback();

    std::map<juce::String, std::vector<juce::Image>> result;
    for (auto& [name, r] : bitmaps)
    {
        r->waitForPendingJob();
        EXPECT_TRUE (r->isResamplingFinished()) << name;
        result[name] = r->getResampledImages();
    }
    return result;
}
} // namespace

TEST (AmplifierFace, TwoFacesOfOneWidthHoldTheirResampledFramesOnce)
{
    std::map<juce::String, std::vector<juce::Image>> first, second, wider;
    {
        auto p1 = std::make_unique<FaceProbe>();
        auto p2 = std::make_unique<FaceProbe>();
        auto p3 = std::make_unique<FaceProbe>();
        // The first two faces have the same width of 903. The third, at 1000, must produce
        // different and wider frames.
        first = resampledFaceAt (*p1, 903);
        second = resampledFaceAt (*p2, 903);
        wider = resampledFaceAt (*p3, 1000);
        ASSERT_EQ (first.size(), 12u); // 7 components + 5 lamp frames
        ASSERT_EQ (first["Gain Dial"].size(), 127u);

        for (const auto& [name, frames] : first)
        {
            const auto& same = second[name];
            const auto& other = wider[name];
            ASSERT_EQ (same.size(), frames.size()) << name;
            ASSERT_EQ (other.size(), frames.size()) << name;
            for (size_t i = 0; i < frames.size(); ++i)
            {
                ASSERT_TRUE (frames[i].isValid()) << name << " " << i;
                // Equal pixel-data pointers mean both faces hold one shared buffer, not two equal
                // copies.
                EXPECT_EQ (same[i].getPixelData(), frames[i].getPixelData()) << name << " " << i;
                EXPECT_NE (other[i].getPixelData(), frames[i].getPixelData()) << name << " " << i;
                // Together with the line above, this shows that the shared frames are keyed by
                // size: 1000 gives its own, larger buffers.
                EXPECT_GT (other[i].getWidth(), frames[i].getWidth()) << name << " " << i;
            }
        }

        // The first face goes: the second keeps showing the same frames.
        p1.reset();
        auto* dial = dynamic_cast<DeferredImageResampler*> (p2->getUILoader().findComponent ("Gain Dial"));
        ASSERT_NE (dial, nullptr);
        // The dial's last frame still points at the buffer that the first face produced.
        EXPECT_EQ (dial->getResampledImages().back().getPixelData(), first["Gain Dial"].back().getPixelData());
        facetest::dispatchPendingMessages();
    }

    // Every face gone: only the copies taken here hold the pixels.
    second.clear();
    // With every face destroyed and second cleared, a reference count of 1 means only these copies
    // still hold the resampled images.
    for (const auto* taken : { &first, &wider })
        for (const auto& [name, frames] : *taken)
            for (const auto& frame : frames)
                ASSERT_EQ (frame.getReferenceCount(), 1) << name;
    facetest::dispatchPendingMessages();
}
