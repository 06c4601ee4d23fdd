/*
 * Turns a model file into something runnable in three stages: loadModel(stream) parses the JSON,
 * loadModel(document) checks it into a ModelSpec with parseModelDocument, and buildModel sizes and
 * fills the Model for that spec. Each stage reports failure by returning null with a one-line
 * reason in error, and catches std::exception (including allocation failure) around its risky
 * step, so a caller tests the pointer and then reads error.
 */
#pragma once

// Entry points of the neural engine shared by the NeuralAudio and nam layers.

#include "Lstm.h"
#include "ModelDescription.h"
#include "WaveNet.h"

#include <istream>
#include <memory>
#include <new>
#include <string>

namespace ta_neural
{

// Builds a model from a checked spec. Returns null with a reason on failure (never throws).
inline std::unique_ptr<Model> buildModel (const ModelSpec& spec, std::string& error,
                                          const BuildOptions& options = {})
{
    try
    {
        if (spec.architecture == ModelSpec::Architecture::waveNet)
        {
            // Checked again here because a spec need not come from parseModelDocument, and the
            // constructors walk the weights assuming exactly this count.
            if (! checkWeightCount (expectedWeightCount (spec.waveNet), spec.weights.size(), error))
                return nullptr;
            return std::make_unique<WaveNetModel> (spec.waveNet, spec.weights, spec.sampleRate, options);
        }

        // Any architecture other than waveNet is taken as LSTM.
        if (! checkWeightCount (expectedWeightCount (spec.lstm), spec.weights.size(), error))
            return nullptr;
        return std::make_unique<LstmModel> (spec.lstm, spec.weights, spec.sampleRate, options);
    }
    catch (const std::bad_alloc&)
    {
        error = "Not enough memory for the model";
    }
    catch (const std::exception& e)
    {
        error = std::string ("Could not build the model: ") + e.what();
    }
    return nullptr;
}

inline std::unique_ptr<Model> loadModel (const nlohmann::json& document, std::string& error,
                                         const BuildOptions& options = {})
{
    ModelSpec spec;
    try
    {
        // parseModelDocument reports its own failures by returning false; the catch below covers
        // exceptions the JSON library throws while values are read.
        if (! parseModelDocument (document, spec, error))
            return nullptr;
    }
    catch (const std::exception& e)
    {
        error = std::string ("Malformed model file: ") + e.what();
        return nullptr;
    }
    return buildModel (spec, error, options);
}

inline std::unique_ptr<Model> loadModel (std::istream& stream, std::string& error,
                                         const BuildOptions& options = {})
{
    nlohmann::json document;
    try
    {
        document = nlohmann::json::parse (stream);
    }
    catch (const std::exception& e)
    {
        error = std::string ("The model file is not valid JSON: ") + e.what();
        return nullptr;
    }
    return loadModel (document, error, options);
}

} // namespace ta_neural
