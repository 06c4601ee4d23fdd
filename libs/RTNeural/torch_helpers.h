#pragma once

// Loading layers from a PyTorch state dict saved as JSON (tensors as nested arrays).
// Every tensor is checked against the layer's size; a mismatch throws std::runtime_error.

#include "RTNeural.h"

namespace RTNeural::torch_helpers
{

// Keys layerPrefix + "weight" ([out][in]) and, with hasBias, layerPrefix + "bias" ([out]).
template <typename T, typename DenseType>
void loadDense (const nlohmann::json& modelJson, const std::string& layerPrefix, DenseType& dense, bool hasBias = true)
{
    using detail::require;
    const auto weightKey = layerPrefix + "weight";
    require (modelJson.is_object() && modelJson.contains (weightKey), "No \"" + weightKey + "\" in the model");
    dense.setWeights (detail::toMatrix<T> (modelJson[weightKey], DenseType::out_size, DenseType::in_size, weightKey));

    if (hasBias)
    {
        const auto biasKey = layerPrefix + "bias";
        require (modelJson.contains (biasKey), "No \"" + biasKey + "\" in the model");
        dense.setBias (detail::toVector<T> (modelJson[biasKey], DenseType::out_size, biasKey));
    }
}

// Keys layerPrefix + "weight_ih_l<layerIndex>" ([4H][in]), "weight_hh_l<n>" ([4H][H]) and, with
// hasBias, "bias_ih_l<n>" and "bias_hh_l<n>" ([4H], summed). Gate order i, f, g, o as in PyTorch.
template <typename T, typename LSTMType>
void loadLSTM (const nlohmann::json& modelJson, const std::string& layerPrefix, LSTMType& lstm, bool hasBias = true,
               int layerIndex = 0)
{
    using detail::require;
    constexpr size_t in = LSTMType::in_size;
    constexpr size_t h = LSTMType::out_size;
    const auto suffix = "_l" + std::to_string (layerIndex);
    const auto key = [&] (const char* name) { return layerPrefix + name + suffix; };

    require (modelJson.is_object(), "The model JSON must be an object");
    for (const char* name : { "weight_ih", "weight_hh" })
        require (modelJson.contains (key (name)), "No \"" + key (name) + "\" in the model");

    const auto wIh = detail::toMatrix<T> (modelJson[key ("weight_ih")], 4 * h, in, key ("weight_ih"));
    const auto wHh = detail::toMatrix<T> (modelJson[key ("weight_hh")], 4 * h, h, key ("weight_hh"));

    std::vector<std::vector<T>> w (in, std::vector<T> (4 * h));
    for (size_t r = 0; r < 4 * h; ++r)
        for (size_t i = 0; i < in; ++i)
            w[i][r] = wIh[r][i];
    std::vector<std::vector<T>> u (h, std::vector<T> (4 * h));
    for (size_t r = 0; r < 4 * h; ++r)
        for (size_t i = 0; i < h; ++i)
            u[i][r] = wHh[r][i];

    std::vector<T> b (4 * h, T (0));
    if (hasBias)
    {
        for (const char* name : { "bias_ih", "bias_hh" })
        {
            require (modelJson.contains (key (name)), "No \"" + key (name) + "\" in the model");
            const auto part = detail::toVector<T> (modelJson[key (name)], 4 * h, key (name));
            for (size_t r = 0; r < 4 * h; ++r)
                b[r] += part[r];
        }
    }

    lstm.setWVals (w);
    lstm.setUVals (u);
    lstm.setBVals (b);
}

} // namespace RTNeural::torch_helpers
