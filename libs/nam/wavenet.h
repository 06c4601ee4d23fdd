#pragma once

#include "dsp.h"

#include <ta_neural/ModelDescription.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace nam::wavenet
{

class WaveNet : public DSP
{
public:
    WaveNet (std::unique_ptr<ta_neural::Model> model, double expected_sample_rate)
        : DSP (std::move (model), expected_sample_rate) {}
};

// Builds a WaveNet from a model file's "config" object and its flat "weights" (file order).
// Throws std::runtime_error with the reason when the config is malformed or the weight count
// does not match it exactly.
inline std::unique_ptr<DSP> Factory (const nlohmann::json& config, std::vector<float>& weights,
                                     const double expectedSampleRate)
{
    ta_neural::ModelSpec spec;
    std::string error;
    spec.architecture = ta_neural::ModelSpec::Architecture::waveNet;
    if (! ta_neural::parseWaveNetConfig (config, spec.waveNet, error))
        throw std::runtime_error (error);
    if (! ta_neural::checkWeightCount (ta_neural::expectedWeightCount (spec.waveNet), weights.size(), error))
        throw std::runtime_error (error);
    if (! (expectedSampleRate > 0.0))
        throw std::runtime_error ("WaveNet: the sample rate must be positive");

    spec.weights = weights;
    spec.sampleRate = expectedSampleRate;
    auto model = ta_neural::buildModel (spec, error);
    if (model == nullptr)
        throw std::runtime_error (error);
    return std::make_unique<WaveNet> (std::move (model), expectedSampleRate);
}

} // namespace nam::wavenet
