/*
 * Turns a parsed model document into a ModelSpec: parseModelDocument checks version, architecture
 * and sample rate, hands the config to parseWaveNetConfig or parseLstmConfig, then compares the
 * weight array's length with expectedWeightCount before copying the numbers with readWeights. The
 * helpers share one convention: on failure they return false with a message naming the place and
 * field in error, and callers return at once, so error holds the first problem found. Limits
 * bounds every size read, and the WaveNet parser also totals the layer history as it goes.
 */
#pragma once

// Reading and checking the model file format (JSON, version 0.5.x): WaveNet with any number
// of layer arrays, and LSTM. Everything is validated before anything is sized from it, so a
// malformed or hostile file gives an error message and never a huge allocation.

#include "Activations.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace ta_neural
{

// Sizes beyond these are refused. They are far above any trained amp model (the largest public
// ones use 16 channels and dilations up to 1024) but keep memory bounded for any file.
struct Limits
{
    static constexpr int64_t maxChannels = 1024;
    static constexpr int64_t maxKernelSize = 1024;
    static constexpr int64_t maxDilation = 1 << 20;
    static constexpr int64_t maxLayersPerArray = 4096;
    static constexpr int64_t maxLayerArrays = 64;
    static constexpr int64_t maxHistoryFloats = int64_t (1) << 24;  // 64 MB of layer history
    static constexpr int64_t maxLstmLayers = 64;
    static constexpr int64_t maxLstmHidden = 4096;
};

// Used when the document has no "sample_rate" or has it as null.
constexpr double defaultSampleRate = 48000.0;

// The defaults are placeholders; on success parseWaveNetConfig has set every field from the file
// before keeping an array.
struct WaveNetArraySpec
{
    int inputSize = 1;
    int conditionSize = 1;
    int headSize = 1;
    int channels = 1;
    int kernelSize = 1;
    std::vector<int> dilations;
    Activation activation = Activation::tanh;
    bool gated = false;
    bool headBias = false;
};

struct WaveNetSpec
{
    std::vector<WaveNetArraySpec> arrays;
    float headScale = 1.0f;
};

struct LstmSpec
{
    int numLayers = 1;
    int inputSize = 1;
    int hiddenSize = 1;
};

// parseModelDocument fills only the member matching architecture; the other keeps its defaults.
struct ModelSpec
{
    enum class Architecture { waveNet, lstm };

    std::string version;
    Architecture architecture = Architecture::waveNet;
    WaveNetSpec waveNet;
    LstmSpec lstm;
    std::vector<float> weights;
    double sampleRate = defaultSampleRate;
};

//==============================================================================
namespace detail
{
    // Reads up to nine decimal digits at pos into value and advances pos past them. Nine digits
    // stay below 10^9, so the int cast cannot overflow; a tenth digit makes it fail instead, as
    // does finding no digit at all. Leading zeros are accepted: "007" reads as 7.
    inline bool parseUnsigned (const std::string& s, size_t& pos, int& value)
    {
        const size_t start = pos;
        int64_t v = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 9)
            v = v * 10 + (s[pos++] - '0');
        if (pos == start || (pos < s.size() && s[pos] >= '0' && s[pos] <= '9'))
            return false;
        value = static_cast<int> (v);
        return true;
    }

    // The value is compared with the bounds as int64 before the cast, so with bounds that fit in
    // int the cast is exact; a float such as 3.0 fails the integer test rather than being
    // truncated.
    inline bool readInt (const nlohmann::json& obj, const char* key, int64_t minValue, int64_t maxValue,
                         int& result, std::string& error, const std::string& where)
    {
        const auto it = obj.find (key);
        if (it == obj.end())
        {
            error = where + ": missing \"" + key + "\"";
            return false;
        }
        if (! it->is_number_integer())
        {
            error = where + ": \"" + key + "\" must be an integer";
            return false;
        }
        const auto v = it->get<int64_t>();
        if (v < minValue || v > maxValue)
        {
            error = where + ": \"" + key + "\" = " + std::to_string (v) + " is outside "
                  + std::to_string (minValue) + ".." + std::to_string (maxValue);
            return false;
        }
        result = static_cast<int> (v);
        return true;
    }

    // A missing value and a wrongly typed one give the same message; no default is assumed.
    inline bool readBool (const nlohmann::json& obj, const char* key, bool& result, std::string& error,
                          const std::string& where)
    {
        const auto it = obj.find (key);
        if (it == obj.end() || ! it->is_boolean())
        {
            error = where + ": \"" + key + "\" must be true or false";
            return false;
        }
        result = it->get<bool>();
        return true;
    }
} // namespace detail

// Accepts "0.5.x" (x any number); the layouts above are those of 0.5.
inline bool checkVersion (const std::string& version, std::string& error)
{
    int major = 0, minor = 0, patch = 0;
    size_t pos = 0;
    // Each && stops at the first failure, and version[pos++] only runs after pos < size has held.
    // For "0.5.12" the parts are 0, 5 and 12 and pos ends at the length; "0.5" fails on the
    // missing second dot and "0.5.1x" on pos != size.
    const bool wellFormed = detail::parseUnsigned (version, pos, major)
                         && pos < version.size() && version[pos++] == '.'
                         && detail::parseUnsigned (version, pos, minor)
                         && pos < version.size() && version[pos++] == '.'
                         && detail::parseUnsigned (version, pos, patch)
                         && pos == version.size();
    if (! wellFormed)
    {
        error = "Model version \"" + version + "\" is not of the form major.minor.patch";
        return false;
    }
    // Only major 0 with minor 5 passes, so "0.6.0" and "1.5.0" are refused while any patch number
    // is taken.
    if (major != 0 || minor != 5)
    {
        error = "Model version " + version + " is not supported (this engine reads version 0.5.x files)";
        return false;
    }
    return true;
}

inline bool parseWaveNetConfig (const nlohmann::json& config, WaveNetSpec& spec, std::string& error)
{
    using detail::readInt;
    using detail::readBool;

    if (! config.is_object())
    {
        error = "WaveNet config must be an object";
        return false;
    }

    const auto head = config.find ("head");
    // An absent "head" and an explicit null both pass.
    if (head != config.end() && ! head->is_null())
    {
        error = "WaveNet config: a post-head network (\"head\" not null) is not supported";
        return false;
    }

    const auto headScale = config.find ("head_scale");
    if (headScale == config.end() || ! headScale->is_number())
    {
        error = "WaveNet config: \"head_scale\" must be a number";
        return false;
    }
    // Integer values are accepted too, since is_number covers integers and get<float> converts
    // them.
    spec.headScale = headScale->get<float>();

    const auto layers = config.find ("layers");
    if (layers == config.end() || ! layers->is_array() || layers->empty())
    {
        error = "WaveNet config: \"layers\" must be a non-empty array of layer arrays";
        return false;
    }
    if (static_cast<int64_t> (layers->size()) > Limits::maxLayerArrays)
    {
        error = "WaveNet config: too many layer arrays (" + std::to_string (layers->size()) + ")";
        return false;
    }

    // Cleared so that parsing into a spec that already holds arrays does not append to them.
    spec.arrays.clear();
    // Counted over all arrays together, so the limit bounds the whole model, not each array.
    int64_t historyFloats = 0;

    for (size_t i = 0; i < layers->size(); ++i)
    {
        const auto& a = (*layers)[i];
        const std::string where = "WaveNet layer array " + std::to_string (i);
        if (! a.is_object())
        {
            error = where + " must be an object";
            return false;
        }

        WaveNetArraySpec s;
        if (! readInt (a, "input_size", 1, Limits::maxChannels, s.inputSize, error, where)
            || ! readInt (a, "condition_size", 1, Limits::maxChannels, s.conditionSize, error, where)
            || ! readInt (a, "head_size", 1, Limits::maxChannels, s.headSize, error, where)
            || ! readInt (a, "channels", 1, Limits::maxChannels, s.channels, error, where)
            || ! readInt (a, "kernel_size", 1, Limits::maxKernelSize, s.kernelSize, error, where)
            || ! readBool (a, "gated", s.gated, error, where)
            || ! readBool (a, "head_bias", s.headBias, error, where))
            return false;

        const auto act = a.find ("activation");
        if (act == a.end() || ! act->is_string())
        {
            error = where + ": \"activation\" must be a name";
            return false;
        }
        if (! activationFromName (act->get<std::string>(), s.activation))
        {
            error = where + ": unknown activation \"" + act->get<std::string>() + "\"";
            return false;
        }

        const auto dil = a.find ("dilations");
        if (dil == a.end() || ! dil->is_array() || dil->empty())
        {
            error = where + ": \"dilations\" must be a non-empty array";
            return false;
        }
        if (static_cast<int64_t> (dil->size()) > Limits::maxLayersPerArray)
        {
            error = where + ": too many layers (" + std::to_string (dil->size()) + ")";
            return false;
        }
        for (const auto& d : *dil)
        {
            // The range is checked on the int64 value before get<int> below, so that narrowing is
            // exact.
            if (! d.is_number_integer() || d.get<int64_t>() < 1 || d.get<int64_t>() > Limits::maxDilation)
            {
                error = where + ": every dilation must be an integer in 1.." + std::to_string (Limits::maxDilation);
                return false;
            }
            s.dilations.push_back (d.get<int>());
            // Each layer adds channels * dilation * (kernel_size - 1): 16 channels, kernel 3 and
            // dilation 1024 add 32768 floats. The total is checked after every layer, so it never
            // exceeds the limit by more than one layer's share (below 2^40 within Limits), well
            // inside int64.
            historyFloats += int64_t (s.channels) * d.get<int64_t>() * (s.kernelSize - 1);
            if (historyFloats > Limits::maxHistoryFloats)
            {
                error = "WaveNet config: the layer history would need more than "
                      + std::to_string (Limits::maxHistoryFloats * 4 / (1024 * 1024)) + " MB";
                return false;
            }
        }

        // The signal path: the model input is mono and is also the condition of every layer;
        // each array continues the previous one's layer output and head output.
        if (s.conditionSize != 1)
        {
            error = where + ": \"condition_size\" must be 1 (the condition is the mono input)";
            return false;
        }
        // Together these checks make input_size 1 for array 0 and equal to prev.channels after it,
        // and channels equal to prev.head_size; arrays of 16 then 8 channels need head_size 8 in
        // the first and input_size 16 in the second.
        if (i == 0 && s.inputSize != 1)
        {
            error = where + ": \"input_size\" must be 1 (mono input)";
            return false;
        }
        if (i > 0)
        {
            const auto& prev = spec.arrays.back();
            if (s.inputSize != prev.channels)
            {
                error = where + ": \"input_size\" " + std::to_string (s.inputSize)
                      + " differs from the previous array's " + std::to_string (prev.channels) + " channels";
                return false;
            }
            if (prev.headSize != s.channels)
            {
                error = where + ": the previous array's \"head_size\" " + std::to_string (prev.headSize)
                      + " differs from this array's " + std::to_string (s.channels) + " channels";
                return false;
            }
        }
        spec.arrays.push_back (std::move (s));
    }

    // Only the last array's head_size is forced to 1; earlier ones were matched to their
    // successor's channels above.
    if (spec.arrays.back().headSize != 1)
    {
        error = "WaveNet config: the last layer array's \"head_size\" must be 1 (mono output)";
        return false;
    }
    return true;
}

// input_size is bounded to exactly 1, so any other value gets the range message "outside 1..1".
inline bool parseLstmConfig (const nlohmann::json& config, LstmSpec& spec, std::string& error)
{
    const std::string where = "LSTM config";
    if (! config.is_object())
    {
        error = where + " must be an object";
        return false;
    }
    if (! detail::readInt (config, "num_layers", 1, Limits::maxLstmLayers, spec.numLayers, error, where)
        || ! detail::readInt (config, "input_size", 1, 1, spec.inputSize, error, where)
        || ! detail::readInt (config, "hidden_size", 1, Limits::maxLstmHidden, spec.hiddenSize, error, where))
        return false;
    return true;
}

// Weight counts in the file's order (see the loaders for the exact layout).
inline int64_t expectedWeightCount (const WaveNetSpec& spec)
{
    // One array with channels 2, not gated, input_size 1, kernel_size 3, condition_size 1, two
    // dilations, head_size 1 and head_bias true gives 2 * 1 = 2, then per layer 2*2*3 + 2 + 2*1 +
    // 2*2 + 2 = 22 (44 for two), then 1*2 + 1 = 3, so 49 plus one for head_scale is 50. Gating
    // doubles cz only. With every size within Limits the total stays below 2^50, far inside int64.
    int64_t n = 0;
    for (const auto& a : spec.arrays)
    {
        const int64_t c = a.channels;
        const int64_t cz = a.gated ? 2 * c : c;
        n += c * a.inputSize;
        n += int64_t (a.dilations.size()) * (cz * c * a.kernelSize + cz + cz * a.conditionSize + c * c + c);
        n += int64_t (a.headSize) * c + (a.headBias ? a.headSize : 0);
    }
    return n + 1; // head_scale
}

inline int64_t expectedWeightCount (const LstmSpec& spec)
{
    // One layer with input_size 1 and hidden_size 2 needs 4*2*3 + 8 + 4 = 36, and the head adds 2
    // + 1, giving 39; each further layer has in = h, adding 4*2*4 + 8 + 4 = 44.
    const int64_t h = spec.hiddenSize;
    int64_t n = 0;
    for (int l = 0; l < spec.numLayers; ++l)
    {
        const int64_t in = l == 0 ? spec.inputSize : h;
        n += 4 * h * (in + h) + 4 * h + 2 * h;
    }
    return n + h + 1;
}

inline bool readWeights (const nlohmann::json& weights, std::vector<float>& out, std::string& error)
{
    if (! weights.is_array())
    {
        error = "\"weights\" must be an array of numbers";
        return false;
    }
    out.clear();
    // Reserved from the element count before any type is checked; get<float> below narrows each
    // JSON number to single precision.
    out.reserve (weights.size());
    for (const auto& w : weights)
    {
        if (! w.is_number())
        {
            error = "\"weights\" must contain numbers only";
            return false;
        }
        out.push_back (w.get<float>());
    }
    return true;
}

// actual is cast to int64 to compare with the signed expected count.
inline bool checkWeightCount (int64_t expected, size_t actual, std::string& error)
{
    if (static_cast<int64_t> (actual) != expected)
    {
        error = "The model has " + std::to_string (actual) + " weights but its config needs "
              + std::to_string (expected);
        return false;
    }
    return true;
}

// Reads a whole model document. On failure returns false with a one-line reason.
inline bool parseModelDocument (const nlohmann::json& doc, ModelSpec& spec, std::string& error)
{
    if (! doc.is_object())
    {
        error = "The model file is not a JSON object";
        return false;
    }

    const auto version = doc.find ("version");
    if (version == doc.end() || ! version->is_string())
    {
        error = "The model file has no \"version\" text";
        return false;
    }
    spec.version = version->get<std::string>();
    if (! checkVersion (spec.version, error))
        return false;

    const auto arch = doc.find ("architecture");
    if (arch == doc.end() || ! arch->is_string())
    {
        error = "The model file has no \"architecture\" text";
        return false;
    }

    const auto config = doc.find ("config");
    if (config == doc.end())
    {
        error = "The model file has no \"config\"";
        return false;
    }

    const auto weights = doc.find ("weights");
    if (weights == doc.end())
    {
        error = "The model file has no \"weights\"";
        return false;
    }

    spec.sampleRate = defaultSampleRate;
    const auto rate = doc.find ("sample_rate");
    if (rate != doc.end() && ! rate->is_null())
    {
        // Zero, negative values and anything above 1e7 are refused.
        if (! rate->is_number() || ! (rate->get<double>() > 0.0) || rate->get<double>() > 1.0e7)
        {
            error = "\"sample_rate\" must be a positive number";
            return false;
        }
        spec.sampleRate = rate->get<double>();
    }

    const auto archName = arch->get<std::string>();
    int64_t expected = 0;
    if (archName == "WaveNet")
    {
        spec.architecture = ModelSpec::Architecture::waveNet;
        if (! parseWaveNetConfig (*config, spec.waveNet, error))
            return false;
        expected = expectedWeightCount (spec.waveNet);
    }
    else if (archName == "LSTM")
    {
        spec.architecture = ModelSpec::Architecture::lstm;
        if (! parseLstmConfig (*config, spec.lstm, error))
            return false;
        expected = expectedWeightCount (spec.lstm);
    }
    else
    {
        error = "Unsupported model architecture \"" + archName + "\" (WaveNet and LSTM are supported)";
        return false;
    }

    // A wrongly sized array is refused from its size alone, before readWeights copies any element;
    // checkWeightCount returns false here with the message.
    if (weights->is_array() && static_cast<int64_t> (weights->size()) != expected)
        return checkWeightCount (expected, weights->size(), error);

    // Reached with a correctly sized array, or with a non-array, which readWeights rejects; for an
    // array readWeights pushes one float per element, so the final count check compares equal
    // sizes.
    return readWeights (*weights, spec.weights, error) && checkWeightCount (expected, spec.weights.size(), error);
}

} // namespace ta_neural
