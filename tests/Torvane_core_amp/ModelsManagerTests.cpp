/*
 * Exercises ModelsManager through its whole life: registering a factory and NAM JSON per
 * identifier, preparing, then processing. Registration must fail with specific message prefixes
 * for a bad version, truncated bytes or null data, and leave no container. A good document yields
 * a container with creation defaults whose engines appear only after prepare, one per channel,
 * along with a 1 Hz high-pass. prepare drops models it cannot build and logs an error line for
 * each. Also covered: the noise burst's shape, the high-pass on its own, container ordering and
 * the public model fixtures.
 */
#include <Torvane_core/Torvane_core.h>
#include <gtest/gtest.h>

#include "TestModels.h"
#include "TestSignals.h"

namespace
{
using ModelsManagerUnderTest = TarvikAudio::ModelsManager;
using NeuralAudio::NeuralModel;

const juce::Identifier modelX { "modelX" };

// Registers the factory first, then the raw JSON bytes, the usual order for a model.
juce::Result registerBytes (ModelsManagerUnderTest& m, const juce::Identifier& id, const std::string& text)
{
    m.registerFactoryForType<NeuralModel> (id);
    return m.registerJsonForType<NeuralModel> (id, text.data(), text.size());
}

// Same as registerBytes but with an already parsed document.
juce::Result registerDocument (ModelsManagerUnderTest& m, const juce::Identifier& id, const nlohmann::json& doc)
{
    m.registerFactoryForType<NeuralModel> (id);
    return m.registerJsonForType<NeuralModel> (id, doc);
}

// Fixture .nam files live under the shared test directory; tests skip when it is missing.
juce::File fixturesFolder() { return juce::File (TORVANE_SHARED_DIR).getChildFile ("fixtures/nam"); }
} // namespace

TEST (ModelsManager, MissingVersionFailsWithTheNamMessageAndNoContainer)
{
    ModelsManagerUnderTest m;
    auto doc = ta::test::makeLighterModel (1);
    // Starts from a valid test model and removes only its version field.
    doc.erase ("version");

    const auto result = registerDocument (m, modelX, doc);
    ASSERT_TRUE (result.failed());
    const auto prefix = juce::String ("While registering NAM model modelX: Exception parsing NAM JSON: ");
    EXPECT_TRUE (result.getErrorMessage().startsWith (prefix)) << result.getErrorMessage();
    // The prefix must be followed by the parser's own explanation.
    EXPECT_GT (result.getErrorMessage().length(), prefix.length());
    EXPECT_EQ (m.getContainer (modelX), nullptr);
    // The factory, registered before the JSON, survives the failed registration.
    EXPECT_TRUE (m.hasFactory (modelX));
}

TEST (ModelsManager, RejectedOrNonTextVersionFailsTheSameWay)
{
    // Too old, too new, a number and null must all fail the same way as a missing version.
    for (auto version : { nlohmann::json ("0.4.0"), nlohmann::json ("9.0.0"), nlohmann::json (5), nlohmann::json (nullptr) })
    {
        ModelsManagerUnderTest m;
        auto doc = ta::test::makeLighterModel (1);
        doc["version"] = version;
        const auto result = registerDocument (m, modelX, doc);
        ASSERT_TRUE (result.failed()) << version.dump();
        EXPECT_TRUE (result.getErrorMessage().startsWith ("While registering NAM model modelX: Exception parsing NAM JSON: "))
            << result.getErrorMessage();
        EXPECT_EQ (m.getContainer (modelX), nullptr);
    }
}

TEST (ModelsManager, TruncatedBytesFailWithTheParserMessage)
{
    ModelsManagerUnderTest m;
    const auto text = ta::test::makeLighterModel (1).dump();
    // Half of a valid dump; the byte parser fails before any version check, hence the different
    // prefix.
    const auto result = registerBytes (m, modelX, text.substr (0, text.size() / 2));
    ASSERT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().startsWith ("Failed to parse JSON binary data for modelX: ")) << result.getErrorMessage();
    EXPECT_TRUE (result.getErrorMessage().containsIgnoreCase ("parse error")) << result.getErrorMessage();
    EXPECT_EQ (m.getContainer (modelX), nullptr);

    // Null data and comments are refused as well.
    EXPECT_TRUE (m.registerJsonForType<NeuralModel> (modelX, nullptr, 10).failed());
    // A leading C-style comment makes otherwise valid JSON fail, so comments are not accepted.
    EXPECT_TRUE (registerBytes (m, modelX, "/* c */ " + text).failed());
}

TEST (ModelsManager, GoodDocumentGetsItsContainerWithCreationValues)
{
    ModelsManagerUnderTest m;
    ASSERT_TRUE (registerDocument (m, modelX, ta::test::makeLighterModel (1)).wasOk());
    auto* c = m.getContainer (modelX);
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->id, modelX);
    ASSERT_NE (c->document, nullptr);
    EXPECT_EQ ((*c->document)["version"], "0.5.4");
    // Engines stay in their first variant alternative with none built until prepare; sampleRate 0
    // marks the container as unprepared.
    EXPECT_EQ (c->engines.index(), 0u);
    EXPECT_EQ (c->getNumEngines(), 0u);
    EXPECT_EQ (c->highPassCutoff, 1.0);
    // Q of 1/√2 with a 1 Hz cutoff.
    EXPECT_EQ (c->highPassQ, 0.7071067811865476);
    EXPECT_EQ (c->sampleRate, 0.0);
}

TEST (ModelsManager, ContainersAreOrderedByIdentifierText)
{
    ModelsManagerUnderTest m;
    for (auto* name : { "zulu", "Bravo", "alpha", "charlie" })
        ASSERT_TRUE (registerDocument (m, juce::Identifier (name), ta::test::makeLighterModel (1)).wasOk());

    juce::StringArray order;
    for (auto& [id, c] : m.getContainers())
        order.add (id.toString());
    // "Bravo" comes before "alpha" because the comparison is case-sensitive by character code ('B'
    // is 66, 'a' is 97).
    EXPECT_EQ (order, juce::StringArray ({ "Bravo", "alpha", "charlie", "zulu" }));
}

TEST (ModelsManager, NoiseBurstHasTheDocumentedShape)
{
    ModelsManagerUnderTest m;
    m.prepare ({ 96000.0, 1024, 2 }, false);

    const auto burst = m.generateNoiseBurst (0.3f, 0.05f, kestrune::DecibelsFullScale (-60.0f));
    // At 96 kHz, 0.3 s of noise (28800) plus 0.05 s of silence (4800) gives 33600 samples.
    ASSERT_EQ (burst.size(), 33600u);
    // −60 dBFS as a linear gain.
    const float gain = 0.001f;
    float peakFirstHalf = 0.0f;
    for (size_t i = 0; i < burst.size(); ++i)
    {
        // Envelope: full gain for the first 14400 samples (half the noise), a linear fall to zero
        // over the next 14400, then zero for the tail. The small tolerance allows for float
        // rounding.
        const float bound = i < 14400 ? gain : i < 28800 ? gain * (1.0f - (float) (i - 14400) / 14400.0f) : 0.0f;
        ASSERT_LE (std::abs (burst[i]), bound * 1.0001f + 1.0e-12f) << i;
        if (i < 14400)
            peakFirstHalf = std::max (peakFirstHalf, std::abs (burst[i]));
    }
    // The first half must actually reach near full level, not merely stay under it.
    EXPECT_GT (peakFirstHalf, 0.9f * gain);

    for (float level : { -100.0f, -120.0f })
    {
        const auto silent = m.generateNoiseBurst (0.3f, 0.05f, kestrune::DecibelsFullScale (level));
        ASSERT_EQ (silent.size(), 33600u);
        // At these levels the burst keeps its length but every sample is exactly zero.
        EXPECT_TRUE (std::all_of (silent.begin(), silent.end(), [] (float v) { return v == 0.0f; }));
    }
}

TEST (ModelsManager, PrepareBuildsOneEngineperChannelAndTheHighPass)
{
    ModelsManagerUnderTest m;
    ASSERT_TRUE (registerDocument (m, modelX, ta::test::makeLighterModel (2)).wasOk());
    m.prepare ({ 96000.0, 1024, 2 }, false);

    auto* c = m.getContainer (modelX);
    ASSERT_NE (c, nullptr);
    // After prepare the engines variant holds alternative 3, with one engine per channel (two
    // here).
    EXPECT_EQ (c->engines.index(), 3u);
    EXPECT_EQ (c->getNumEngines(), 2u);
    EXPECT_EQ (c->sampleRate, 96000.0);
    // The crossfader ramp is sized to the block size and uses the prepared rate.
    EXPECT_EQ (m.getCrossfader().rampBuffer.size(), 1024u);
    EXPECT_EQ (m.getCrossfader().sampleRate, 96000.0);

    // Not warmed: the filter has never run.
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (c->highPass.s1[ch], 0.0f);
        EXPECT_EQ (c->highPass.s2[ch], 0.0f);
    }

    // The usual state-variable filter coefficients: g = tan(π·fc/fs) with fc = 1 Hz, k = 1/Q, and
    // a1 = 1/(1 + g(g + k)).
    const float g = std::tan (3.1415927f * 1.0f / 96000.0f), k = 1.0f / 0.70710677f;
    EXPECT_FLOAT_EQ (c->highPass.g, g);
    EXPECT_FLOAT_EQ (c->highPass.a1, 1.0f / (1.0f + g * (g + k)));

    // A second preparation builds new engines.
    const auto* before = std::get<3> (c->engines)[0].get();
    // Prepared again with warm-up true: the engine objects are rebuilt and the high-pass states on
    // both channels are driven away from zero.
    m.prepare ({ 96000.0, 512, 2 }, true);
    EXPECT_NE (std::get<3> (c->engines)[0].get(), before);
    EXPECT_EQ (c->getNumEngines(), 2u);
    // Warmed: the filter has seen the burst.
    EXPECT_TRUE (c->highPass.s1[0] != 0.0f || c->highPass.s2[0] != 0.0f);
    EXPECT_TRUE (c->highPass.s1[1] != 0.0f || c->highPass.s2[1] != 0.0f);

    // With one channel only one engine is built, and without warm-up the state is zero again.
    m.prepare ({ 96000.0, 512, 1 }, false);
    EXPECT_EQ (c->getNumEngines(), 1u);
    EXPECT_EQ (c->highPass.s1[0], 0.0f);
}

TEST (ModelsManager, HighPassRemovesDcAndPassesAudio)
{
    TarvikAudio::ContainerHighPass hp;
    hp.setup (96000.0, 1.0f, 0.70710677f);
    std::vector<float> dc (96000 * 4, 0.5f);
    hp.process (0, dc.data(), (int) dc.size());
    // Four seconds of constant 0.5 into the 1 Hz high-pass decays to under 1e-3.
    EXPECT_LT (std::abs (dc.back()), 1.0e-3f);

    hp.reset();
    std::vector<float> tone (96000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::sin (juce::MathConstants<float>::twoPi * 100.0f * (float) i / 96000.0f);
    auto out = tone;
    // After the first half second, a 100 Hz tone on channel 1 passes within 0.02 of the input.
    hp.process (1, out.data(), (int) out.size());
    for (size_t i = 48000; i < out.size(); ++i)
        ASSERT_NEAR (out[i], tone[i], 2.0e-2f);
    EXPECT_EQ (hp.s1[0], 0.0f); // channel 0 untouched by channel 1
}

TEST (ModelsManager, ModelsThatCannotBeBuiltAreLeftOutWithAnErrorLine)
{
    ta::test::LogCapture log;
    ModelsManagerUnderTest m;

    auto broken = ta::test::makeLighterModel (3);
    broken["architecture"] = "NoSuchArchitecture";
    // An unknown architecture still registers, because registration only checks the document; it
    // is prepare that fails to build it.
    ASSERT_TRUE (registerDocument (m, juce::Identifier ("broken"), broken).wasOk());

    // Registered bytes without any factory.
    const auto text = ta::test::makeLighterModel (4).dump();
    // JSON registered for an id that has no factory also registers but cannot be built.
    ASSERT_TRUE (m.registerJsonForType<NeuralModel> (juce::Identifier ("noFactory"), text.data(), text.size()).wasOk());

    ASSERT_TRUE (registerDocument (m, modelX, ta::test::makeLighterModel (5)).wasOk());

    // The unbuildable models must not make prepare throw; they are removed and each one logged by
    // name, while modelX is built normally.
    EXPECT_NO_THROW (m.prepare ({ 96000.0, 256, 2 }, true));
    EXPECT_EQ (m.getContainer (juce::Identifier ("broken")), nullptr);
    EXPECT_EQ (m.getContainer (juce::Identifier ("noFactory")), nullptr);
    ASSERT_NE (m.getContainer (modelX), nullptr);
    EXPECT_EQ (m.getContainer (modelX)->getNumEngines(), 2u);
    EXPECT_TRUE (log.mentions ("Error: ")) << log.lines.joinIntoString ("\n").toStdString();
    EXPECT_TRUE (log.mentions ("broken"));
    EXPECT_TRUE (log.mentions ("noFactory"));

    // The crossfader ignores what was left out.
    m.getCrossfader().resetTo (modelX);
    // A crossfade to a removed id reports false in .second.
    EXPECT_FALSE (m.getCrossfader().processCrossfadeTo (juce::Identifier ("broken"), 16).second);
}

TEST (ModelsManager, PublicModelFilesRegisterAndRun)
{
    const auto folder = fixturesFolder();
    // The whole test skips without the fixture folder; individual missing files are skipped below.
    if (! folder.isDirectory())
        GTEST_SKIP() << "no model fixtures at " << folder.getFullPathName();

    struct Case { const char* file; bool registers; };
    const Case cases[] = {
        { "nam-core_wavenet_a1_standard.nam", true },
        { "nam-plugin_obsidian_standard.nam", true },
        { "t3k-wasm_dumble_feather.nam", true },
        { "nam-core_lstm_1x3.nam", true },
        { "nam-core_A2_slimmable.nam", false }, // a container format of a newer version
    };

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.file);
        if (! file.existsAsFile())
            continue;

        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        ModelsManagerUnderTest m;
        m.registerFactoryForType<NeuralModel> (modelX);
        const auto result = m.registerJsonForType<NeuralModel> (modelX, (const char*) data.getData(), data.getSize());
        EXPECT_EQ (result.wasOk(), c.registers) << c.file << ": " << result.getErrorMessage();
        if (! result.wasOk())
            continue;

        // Only files that registered reach prepare and a processing run.
        m.prepare ({ 96000.0, 512, 2 }, true);
        auto* container = m.getContainer (modelX);
        ASSERT_NE (container, nullptr) << c.file;

        auto x = ta::test::pluckedString (110.0, 96000.0, 512, 0.3f);
        // Runs 512 plucked samples through channel 0's engine in place; every output must be
        // finite.
        m.processEngine (*container, 0, x.data(), 512, nullptr);
        for (auto v : x)
            ASSERT_TRUE (std::isfinite (v)) << c.file;
    }
}
