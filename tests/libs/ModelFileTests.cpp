/*
 * Builds small valid WaveNet and LSTM model documents as JSON and loads them from text through
 * NeuralAudio::NeuralModel::CreateFromStream. The loader either returns a model or returns null
 * and writes a reason into an error string. Most cases take a fresh valid document, damage one
 * field and expect a refusal with a non-empty reason. Damaged WaveNet configs or weight lists are
 * also passed straight to nam::wavenet::Factory, which must throw std::runtime_error.
 * nam::verify_config_version is tested against the loader on the same versions.
 */
#include "NamTestModels.h"

#include <NeuralAudio/NeuralModel.h>
#include <nam/get_dsp.h>
#include <nam/wavenet.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

using namespace nam_test;

namespace
{

// These two layer arrays define the valid WaveNet. The damage cases edit fields of their layers by
// index.
const std::vector<ArraySpec> smallArrays { { 1, 2, 3, 3, { 1, 2 }, "Tanh", false, false },
                                           { 3, 1, 2, 2, { 1, 4 }, "Tanh", true, true } };

// The weight count comes from the same specs as the config, so the valid document has exactly as
// many weights as it needs. Seed 1 keeps the weights the same from run to run.
nlohmann::json validWaveNet()
{
    auto w = randomWeights (waveNetWeightCount (smallArrays), 1, 0.3f);
    return namDocument ("WaveNet", waveNetConfig (smallArrays, 0.02f), w);
}

nlohmann::json validLstm()
{
    return namDocument ("LSTM", { { "num_layers", 2 }, { "input_size", 1 }, { "hidden_size", 3 } },
                        randomWeights (lstmWeightCount (2, 3), 2, 0.3f));
}

// The loader returns a raw pointer, which is wrapped here so each refusal or success releases it.
// error receives the loader's reason.
std::unique_ptr<NeuralAudio::NeuralModel> create (const std::string& text, std::string& error)
{
    std::istringstream stream (text);
    return std::unique_ptr<NeuralAudio::NeuralModel> (NeuralAudio::NeuralModel::CreateFromStream (stream, ".nam", error));
}

} // namespace

TEST (ModelFile, ValidDocumentsLoad)
{
    // Each document is serialised and parsed again, so the whole text path is exercised.
    for (const auto& doc : { validWaveNet(), validLstm() })
    {
        std::string error;
        EXPECT_NE (create (doc.dump(), error), nullptr) << error;
    }
}

TEST (ModelFile, VersionCheckAcceptsOnlyZeroFive)
{
    struct Case { const char* version; bool accepted; };
    // Only the 0.5 line with a plain numeric patch number is accepted. A missing patch, a letter,
    // a leading space, a suffix, a different major or minor, and leading zeros are all refused.
    const Case cases[] = { { "0.5.0", true }, { "0.5.4", true }, { "0.5.12", true },
                           { "0.4.0", false }, { "0.6.0", false }, { "0.7.0", false }, { "1.5.0", false },
                           { "0.5", false }, { "0.5.x", false }, { "", false }, { " 0.5.1", false },
                           { "0.5.1-beta", false }, { "00000000005.5.5", false } };

    for (const auto& c : cases)
    {
        if (c.accepted)
        {
            EXPECT_NO_THROW (nam::verify_config_version (c.version)) << c.version;
        }
        else
        {
            // A refused version must throw std::runtime_error, and the message must contain the
            // offending text. For the empty version, find returns 0, so that check passes whatever
            // the message says.
            try
            {
                nam::verify_config_version (c.version);
                ADD_FAILURE() << "accepted " << c.version;
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_NE (std::string (e.what()).find (c.version), std::string::npos) << e.what();
            }
        }

        // The same version is put into a whole document, so the loader must agree with the version
        // check.
        auto doc = validWaveNet();
        doc["version"] = c.version;
        std::string error;
        EXPECT_EQ (create (doc.dump(), error) != nullptr, c.accepted) << c.version << ": " << error;
    }
}

TEST (ModelFile, MalformedFilesAreRefusedWithAReason)
{
    using Edit = std::function<void (nlohmann::json&)>;
    // base chooses which valid document the case damages, and edit changes one thing in it.
    struct Case { const char* what; nlohmann::json (*base)(); Edit edit; };
    const std::vector<Case> cases {
        { "top level array", validWaveNet, [] (auto& d) { d = nlohmann::json::array ({ 1, 2 }); } },
        { "missing version", validWaveNet, [] (auto& d) { d.erase ("version"); } },
        { "numeric version", validWaveNet, [] (auto& d) { d["version"] = 0.5; } },
        { "missing architecture", validWaveNet, [] (auto& d) { d.erase ("architecture"); } },
        { "unknown architecture", validWaveNet, [] (auto& d) { d["architecture"] = "SlimmableContainer"; } },
        { "missing config", validWaveNet, [] (auto& d) { d.erase ("config"); } },
        { "missing weights", validWaveNet, [] (auto& d) { d.erase ("weights"); } },
        { "weights not an array", validWaveNet, [] (auto& d) { d["weights"] = "1,2,3"; } },
        { "weight not a number", validWaveNet, [] (auto& d) { d["weights"][5] = "x"; } },
        { "one weight too many", validWaveNet, [] (auto& d) { d["weights"].push_back (0.5); } },
        { "one weight too few", validWaveNet, [] (auto& d) { d["weights"].erase (d["weights"].size() - 1); } },
        { "negative sample rate", validWaveNet, [] (auto& d) { d["sample_rate"] = -48000; } },
        { "text sample rate", validWaveNet, [] (auto& d) { d["sample_rate"] = "48k"; } },
        { "config not an object", validWaveNet, [] (auto& d) { d["config"] = 7; } },
        { "no layer arrays", validWaveNet, [] (auto& d) { d["config"]["layers"] = nlohmann::json::array(); } },
        { "head network", validWaveNet, [] (auto& d) { d["config"]["head"] = { { "channels", 4 } }; } },
        { "missing head_scale", validWaveNet, [] (auto& d) { d["config"].erase ("head_scale"); } },
        { "a billion channels", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["channels"] = 1000000000; } },
        { "huge channel count overflowing int", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["channels"] = 1e300; } },
        { "negative channels", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["channels"] = -3; } },
        { "fractional channels", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["channels"] = 2.5; } },
        { "channels as text", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["channels"] = "3"; } },
        { "kernel size zero", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["kernel_size"] = 0; } },
        { "huge kernel", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["kernel_size"] = 50000000; } },
        { "dilation zero", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["dilations"][0] = 0; } },
        { "dilation of a billion", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["dilations"][0] = 1000000000; } },
        { "history beyond the memory limit", validWaveNet, [] (auto& d) {
              // 200 dilations of 1 << 20 (1,048,576) each add up to about 210 million samples of
              // history.
              d["config"]["layers"][0]["dilations"] = std::vector<int> (200, 1 << 20); } },
        { "no dilations", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["dilations"] = nlohmann::json::array(); } },
        { "gated as text", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["gated"] = "false"; } },
        { "missing head_bias", validWaveNet, [] (auto& d) { d["config"]["layers"][0].erase ("head_bias"); } },
        { "unknown activation", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["activation"] = "Mish"; } },
        { "activation object", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["activation"] = { { "type", "Tanh" } }; } },
        { "condition size 2", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["condition_size"] = 2; } },
        { "stereo input", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["input_size"] = 2; } },
        { "second array input mismatch", validWaveNet, [] (auto& d) { d["config"]["layers"][1]["input_size"] = 4; } },
        { "head size mismatch", validWaveNet, [] (auto& d) { d["config"]["layers"][0]["head_size"] = 3; } },
        { "stereo output", validWaveNet, [] (auto& d) { d["config"]["layers"][1]["head_size"] = 2; } },
        { "LSTM hidden size of a billion", validLstm, [] (auto& d) { d["config"]["hidden_size"] = 1000000000; } },
        { "LSTM without layers", validLstm, [] (auto& d) { d["config"]["num_layers"] = 0; } },
        { "LSTM stereo input", validLstm, [] (auto& d) { d["config"]["input_size"] = 2; } },
        { "LSTM missing hidden size", validLstm, [] (auto& d) { d["config"].erase ("hidden_size"); } },
        { "LSTM one weight too many", validLstm, [] (auto& d) { d["weights"].push_back (0.5); } },
        { "LSTM one weight too few", validLstm, [] (auto& d) { d["weights"].erase (0); } },
    };

    // Every case must give no model and a reason that is not empty.
    for (const auto& c : cases)
    {
        auto doc = c.base();
        c.edit (doc);
        std::string error;
        EXPECT_EQ (create (doc.dump(), error), nullptr) << c.what;
        EXPECT_FALSE (error.empty()) << c.what;

        // Broken configs or weight lists through the NAM factory: an exception with the reason.
        const auto base = c.base();
        // Only WaveNet cases whose damage lies in the config or the weights are passed on. The
        // version must still be 0.5.4 and every weight must still be a number. Cases that break
        // the top level, the version or the weight types never reach the factory.
        if (doc.is_object() && doc.value ("architecture", "") == "WaveNet" && doc.contains ("config")
            && (doc["config"] != base["config"] || doc["weights"] != base["weights"])
            && doc.contains ("weights") && doc["weights"].is_array() && doc.value ("version", "") == "0.5.4"
            && std::all_of (doc["weights"].begin(), doc["weights"].end(), [] (const auto& v) { return v.is_number(); }))
        {
            // get<std::vector<float>> needs numeric entries, which the all_of test above ensures.
            auto weights = doc["weights"].get<std::vector<float>>();
            EXPECT_THROW (nam::wavenet::Factory (doc["config"], weights, 48000.0), std::runtime_error) << c.what;
        }
    }
}

TEST (ModelFile, BrokenTextIsRefused)
{
    const auto text = validWaveNet().dump();
    // The texts are empty, non-JSON, an unclosed brace, half a document, a document missing its
    // last byte, one with an extra brace, a bare array and null.
    const std::vector<std::string> texts { "", "not json", "{", text.substr (0, text.size() / 2),
                                           text.substr (0, text.size() - 1), text + "}", "[1, 2, 3]", "null" };
    for (const auto& t : texts)
    {
        std::string error;
        EXPECT_EQ (create (t, error), nullptr) << t.substr (0, 40);
        EXPECT_FALSE (error.empty());
    }
}

TEST (ModelFile, WeightCountErrorsNameBothCounts)
{
    auto doc = validWaveNet();
    // needed is the valid count. After one extra weight, the error must name both needed + 1, the
    // count given, and needed.
    const auto needed = doc["weights"].size();
    doc["weights"].push_back (1.0);
    std::string error;
    EXPECT_EQ (create (doc.dump(), error), nullptr);
    EXPECT_NE (error.find (std::to_string (needed + 1)), std::string::npos) << error;
    EXPECT_NE (error.find (std::to_string (needed)), std::string::npos) << error;
}
