#pragma once

// nam::activations::Activation: the process-wide fast-tanh switch of the NAM engine layer.

#include <ta_neural/Activations.h>

namespace nam::activations
{

class Activation
{
public:
    // From now on, models built (nam::wavenet::Factory, NeuralAudio::NeuralModel::CreateFromStream)
    // evaluate "Tanh" with the product's fast tanh (ta_neural::fastTanh). Models already built keep
    // the tanh they were built with.
    static void enable_fast_tanh() noexcept { ta_neural::setFastTanhEnabled (true); }
    static void disable_fast_tanh() noexcept { ta_neural::setFastTanhEnabled (false); }
};

} // namespace nam::activations
