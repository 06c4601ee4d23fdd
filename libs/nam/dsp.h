#pragma once

// nam::DSP: a neural model run block by block on mono audio (see nam/wavenet.h for the factory).

#include <ta_neural/Engine.h>

#include <algorithm>
#include <memory>

namespace nam
{

class DSP
{
public:
    explicit DSP (double expected_sample_rate) : expectedSampleRate (expected_sample_rate) {}
    virtual ~DSP() = default;

    DSP (const DSP&) = delete;
    DSP& operator= (const DSP&) = delete;

    // Runs num_frames samples; input and output may be the same buffer. Never allocates, for any
    // num_frames (the engine works in fixed internal chunks).
    virtual void process (float* input, float* output, int num_frames)
    {
        if (engine != nullptr && num_frames > 0 && input != nullptr && output != nullptr)
            engine->process (input, output, num_frames);
    }

    // Settles the model on silence from its present state.
    virtual void prewarm()
    {
        if (engine == nullptr)
            return;
        float zeros[64] = {};
        float discard[64];
        const int settle = engine->getSettleSamples();
        for (int done = 0; done < settle; done += 64)
            engine->process (zeros, discard, std::min (64, settle - done));
    }

    // Prepares for a host rate and block size: clears the model's history and settles it on
    // silence. Nothing is allocated here or later.
    virtual void Reset (double sampleRate, int maxBufferSize)
    {
        externalSampleRate = sampleRate;
        maxBlockSize = maxBufferSize;
        if (engine != nullptr)
            engine->reset();
    }

    // The rate the model was trained at (the file's "sample_rate").
    double GetExpectedSampleRate() const noexcept { return expectedSampleRate; }

protected:
    explicit DSP (std::unique_ptr<ta_neural::Model> model, double expected_sample_rate)
        : expectedSampleRate (expected_sample_rate), engine (std::move (model)) {}

    double expectedSampleRate = -1.0;
    double externalSampleRate = -1.0;
    int maxBlockSize = 0;
    std::unique_ptr<ta_neural::Model> engine;
};

} // namespace nam
