#pragma once

// A runnable neural model (mono in, mono out) built from a ModelSpec.

#include "Activations.h"
#include "Simd.h"

namespace ta_neural
{

struct BuildOptions
{
    // Evaluate "Tanh" with fastTanh(); by default the process-wide switch at build time.
    bool fastTanh = isFastTanhEnabled();
    // Use the fixed-shape kernels where a layer's shape has one (false: general kernels only).
    bool allowFixedShapes = true;
    // The instruction set to run on (capped by what the processor supports).
    InstructionSet instructionSet = activeInstructionSet();
};

class Model
{
public:
    virtual ~Model() = default;

    // Processes n samples; `in` may equal `out`. Never allocates, never throws; any n works
    // (longer runs are cut into the model's internal chunks).
    virtual void process (const float* in, float* out, int n) noexcept = 0;

    // Back to the state after construction: cleared history, then settled on silence, as if an
    // endless run of zeros had been processed.
    virtual void reset() noexcept = 0;

    // Samples of silence used to settle the model (its receptive field, or 0.5 s for an LSTM).
    virtual int getSettleSamples() const noexcept = 0;

    double getSampleRate() const noexcept { return sampleRate; }
    InstructionSet getInstructionSet() const noexcept { return instructionSet; }
    bool usesFastTanh() const noexcept { return fastTanh; }
    // True when every layer runs on a fixed-shape kernel.
    bool usesFixedShapeKernels() const noexcept { return fixedShapes; }

protected:
    double sampleRate = 48000.0;
    InstructionSet instructionSet = InstructionSet::generic;
    bool fastTanh = false;
    bool fixedShapes = false;
};

} // namespace ta_neural
