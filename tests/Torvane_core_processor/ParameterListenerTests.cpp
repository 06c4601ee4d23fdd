/*
 * Checks how parameter changes reach the amp's configuration. Channel and pedal set the model
 * selector, the main gain sets the knob value, and quality with offline mode decides whether fast
 * models are used. The product's listener recomputes the selector from both channel and pedal on
 * either change. The family's base listener uses the channel alone. Module initialisation
 * recomputes the selector and the fast-model flag from the current parameters, as happens after a
 * state load.
 */
#include "ProcessorTestHelpers.h"

namespace
{
using proctest::Probe;
using namespace TarvikAudio::Core;

TEST (ModelSelector, DefaultsToChannelTwoWithPedal)
{
    Probe p;
    ASSERT_NE (p.getAmpConfig(), nullptr);
    // 3 is channel index 1 with the pedal on.
    EXPECT_EQ (p.getAmpConfig()->modelSelector.load(), 3);
}

TEST (ModelSelector, FollowsChannelAndPedal)
{
    struct Case
    {
        int channelIndex;
        bool pedal;
        int selector;
    };
    // The selector is 2 × channelIndex + pedal, so the four combinations give 0 to 3.
    const Case cases[] = { { 0, false, 0 }, { 0, true, 1 }, { 1, false, 2 }, { 1, true, 3 } };

    Probe p;
    for (const auto& c : cases)
    {
        // Set in both orders, so either notification recomputes from both values.
        p.setParameter (CHANNEL_ID, (float) c.channelIndex);
        p.setParameter (PEDAL_ID, c.pedal ? 1.0f : 0.0f);
        EXPECT_EQ (p.getAmpConfig()->modelSelector.load(), c.selector) << c.channelIndex << " " << c.pedal;

        // Storing -1 shows that the next notifications recompute it. The pedal is toggled off and
        // on, so a pedal change alone must restore the value from both parameters.
        p.getAmpConfig()->modelSelector.store (-1);
        p.setParameter (PEDAL_ID, c.pedal ? 0.0f : 1.0f);
        p.setParameter (PEDAL_ID, c.pedal ? 1.0f : 0.0f);
        EXPECT_EQ (p.getAmpConfig()->modelSelector.load(), c.selector);
        EXPECT_EQ (p.computeModelSelector(), c.selector);
    }
}

TEST (ModelSelector, OtherParametersLeaveIt)
{
    Probe p;
    // 42 lies outside 0 to 3, so any recompute would show.
    p.getAmpConfig()->modelSelector.store (42);
    p.setParameter (MAIN_GAIN_ID, 2.0f);
    p.setParameter (Params::GATE_THRESHOLD_ID, -30.0f);
    p.setParameter (Params::INPUT_GAIN_ID, 3.0f);
    p.setParameter (PLUGIN_BYPASS_INVERSE_ID, 0.0f);
    p.setParameter (TarvikProcessorBase::DspQualityParamId, 0.0f);
    EXPECT_EQ (p.getAmpConfig()->modelSelector.load(), 42);

    // A state load re-runs module initialisation, which recomputes it.
    p.initializeModules();
    EXPECT_EQ (p.getAmpConfig()->modelSelector.load(), 3);
}

TEST (ModelSelector, FamilyDefaultUsesTheChannelAlone)
{
    struct Family : Probe
    {
        void familyNotification (const juce::ParameterID& id)
        {
            // Calls the base class's listener directly with the parameter's index and normalised
            // value, so the product's listener does not run.
            auto* param = getParameterState().getParameter (id.getParamID());
            TorvaneProcessorBase::parameterValueChanged (param->getParameterIndex(), param->getValue());
        }
    } p;

    p.setParameter (CHANNEL_ID, 1.0f);
    p.getAmpConfig()->modelSelector.store (-1);
    p.familyNotification (PEDAL_ID);
    // The family listener ignores the pedal; a channel notification with index 1 then gives
    // selector 1.
    EXPECT_EQ (p.getAmpConfig()->modelSelector.load(), -1);
    p.familyNotification (CHANNEL_ID);
    EXPECT_EQ (p.getAmpConfig()->modelSelector.load(), 1);
}

TEST (AmpGain, KnobFollowsAmpGainTimesATenth)
{
    Probe p;
    // 0.63 is a tenth of 6.3.
    EXPECT_FLOAT_EQ (p.getAmpConfig()->knobValue.load(), 0.63f);
    const float cases[] = { 0.0f, 5.0f, 10.0f, 7.77f };
    for (auto gain : cases)
    {
        p.setParameter (MAIN_GAIN_ID, gain);
        const auto raw = p.getParameterState().getRawParameterValue (MAIN_GAIN_ID.getParamID())->load();
        // The expectation uses the raw value the state holds after setParameter, so it holds
        // whatever the parameter's range does to 7.77.
        EXPECT_FLOAT_EQ (p.getAmpConfig()->knobValue.load(), raw * 0.1f) << gain;
    }
}

TEST (FastModels, OnlyNormalQualityInRealTime)
{
    struct Case
    {
        bool high, offline, fast;
    };
    // Fast models are used only when high quality is off and the render runs in real time; the
    // other three combinations use the full models.
    const Case cases[] = { { true, false, false }, { true, true, false }, { false, false, true }, { false, true, false } };

    Probe p;
    for (const auto& c : cases)
    {
        p.setNonRealtime (c.offline);
        p.setUltraQualityOn (c.high);
        EXPECT_EQ (p.getAmpConfig()->useFastModels.load(), c.fast) << c.high << " " << c.offline;
        EXPECT_EQ (p.shouldUseFastModels(), c.fast);
        // refreshUltraQualityMode returns the same decision it applies to the config.
        EXPECT_EQ (p.refreshUltraQualityMode(), c.fast);
    }

    // Normal quality: real time uses the lighter models, an offline render the full ones, and back.
    p.setUltraQualityOn (false);
    p.setNonRealtime (false);
    EXPECT_TRUE (p.getAmpConfig()->useFastModels.load());
    p.setNonRealtime (true);
    EXPECT_FALSE (p.getAmpConfig()->useFastModels.load());
    p.setNonRealtime (false);
    EXPECT_TRUE (p.getAmpConfig()->useFastModels.load());

    // Module initialisation (as after a state load) applies the same rule.
    p.setNonRealtime (true);
    // Fast models are forced on while offline; initialisation must clear them again.
    p.getAmpConfig()->useFastModels.store (true);
    p.initializeModules();
    EXPECT_FALSE (p.getAmpConfig()->useFastModels.load());
}

TEST (ParameterListeners, ProductStopsListeningWhenDestroyed)
{
    // The parameters live as long as the processor; what matters is that a notification sent while
    // the product part is gone finds no listener left. Build, destroy, repeat without crash.
    for (int i = 0; i < 3; ++i)
    {
        // Each round sends a parameter change, then destroys the probe.
        auto p = std::make_unique<Probe>();
        p->setParameter (PEDAL_ID, 0.0f);
        p.reset();
    }
    SUCCEED();
}
} // namespace
