/*
 * Tests the processor's parameters in the order hosts see them: IDs, version hints, names,
 * normalised defaults and which ones are automatable. It also checks the gate threshold's skewed
 * range with its 0.5 dB steps, and the texts and label of the Bypass parameter.
 */
#include <gtest/gtest.h>
#include <TorvaneProcessor.h>

namespace
{
// One row per expected parameter, in host order; defaults are normalised values from 0 to 1.
struct ParamRow
{
    const char* id;
    int version;
    const char* name;
    float defaultNormalised;
};

TEST (Parameters, HostOrderIdsVersionsNamesAndDefaults)
{
    TorvaneProcessor p;
    const ParamRow rows[] = {
        { "Input-Volume", 1, "Input Volume", 2.0f / 3.0f },
        { "Output-Volume", 1, "Output Volume", 2.0f / 3.0f },
        { "Gate-Enable", 1, "Gate Enable", 1.0f },
        { "Gate-Mode", 1, "Gate Mode", 0.0f },
        { "Gate-Threshold", 1, "Gate Threshold", 0.5f },
        { "Bypass", 2, "Power", 1.0f },
        { "DSP-Quality", 3, "DSP Quality", 1.0f },
        { "Amp-Gain", 1, "Amp Gain", 0.63f },
        { "Channel", 1, "Channel", 1.0f },
        { "Pedal", 1, "Pedal", 1.0f },
    };
    // Calls getParameters through the base AudioProcessor, so the list is the one hosts receive.
    const auto& params = static_cast<const juce::AudioProcessor&> (p).getParameters();
    // The row count must match exactly, so adding a parameter needs a new row in the right place.
    ASSERT_EQ (params.size(), (int) std::size (rows));
    for (int i = 0; i < params.size(); ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), rows[i].id);
        EXPECT_EQ (ranged->getVersionHint(), rows[i].version) << rows[i].id;
        EXPECT_EQ (ranged->getName (100), rows[i].name);
        EXPECT_NEAR (ranged->getDefaultValue(), rows[i].defaultNormalised, 1e-5f) << rows[i].id;
        // DSP-Quality is the only parameter hosts may not automate.
        EXPECT_EQ (ranged->isAutomatable(), juce::String (rows[i].id) != "DSP-Quality") << rows[i].id;
    }
}

TEST (Parameters, GateThresholdSkewAndSteps)
{
    TorvaneProcessor p;
    auto* gate = p.getParameterState().getParameter ("Gate-Threshold");
    ASSERT_NE (gate, nullptr);
    // With this skew, the normalised midpoint 0.5 maps to -60 dB inside the range -127 to 20 dB.
    EXPECT_NEAR (gate->getNormalisableRange().skew, 0.8821585f, 1e-6f);
    EXPECT_NEAR (gate->convertFrom0to1 (0.5f), -60.0f, 1e-3f);
    EXPECT_FLOAT_EQ (gate->convertFrom0to1 (0.0f), -127.0f);
    EXPECT_FLOAT_EQ (gate->convertFrom0to1 (1.0f), 20.0f);
    for (float v : { 0.13f, 0.37f, 0.77f })
    {
        const auto dB = gate->convertFrom0to1 (v);
        // Values must fall on 0.5 dB steps counted from -127 dB.
        EXPECT_NEAR (std::fmod (dB + 127.0f, 0.5f), 0.0f, 1e-3f) << dB;
    }
}

TEST (Parameters, PowerTextsAndLabel)
{
    TorvaneProcessor p;
    auto* power = p.getParameterState().getParameter ("Bypass");
    ASSERT_NE (power, nullptr);
    // The parameter is called Bypass, but normalised 1 shows "On" and 0 shows "Off", and its name
    // and label are both "Power".
    EXPECT_EQ (power->getText (1.0f, 10), "On");
    EXPECT_EQ (power->getText (0.0f, 10), "Off");
    EXPECT_EQ (power->getLabel(), "Power");
    EXPECT_EQ (power->getName (20), "Power");
}
} // namespace
