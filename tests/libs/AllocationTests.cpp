// The neural engines and small layers allocate nothing while they process.

#include "NamTestModels.h"

#include <NeuralAudio/NeuralModel.h>
#include <RTNeural/RTNeural.h>
#include <chowdsp/SmoothedBufferValue.h>
#include <nam/wavenet.h>

#include <gtest/gtest.h>

#include <AllocationCounter.h>
#include <sstream>

using ta::test::AllocationCounter;
using namespace nam_test;

// Each model is run with blocks of 1, 37, 512 and 4096 samples while heap allocations are counted.
// The last block is eight times the 512 given to SetMaxAudioBufferSize, so the engine must also
// take a block longer than the size it was prepared for without allocating.
TEST (Allocation, ProcessingAllocatesNothingForAnyBlockSize)
{
    std::vector<int> full;
    // The seven dilations are repeated three times, 21 layers in all, to make one deep stack.
    for (int r = 0; r < 3; ++r)
        full.insert (full.end(), { 1, 1, 3, 11, 29, 83, 233 });
    const std::vector<ArraySpec> product { { 1, 1, 8, 6, full, "Tanh", false, true } };
    const std::vector<ArraySpec> general { { 1, 3, 5, 3, { 1, 2 }, "SiLU", true, false },
                                           { 5, 1, 3, 2, { 4 }, "Tanh", false, true } };

    std::vector<nlohmann::json> docs {
        namDocument ("WaveNet", waveNetConfig (product, 0.02f), randomWeights (waveNetWeightCount (product), 1, 0.2f)),
        namDocument ("WaveNet", waveNetConfig (general, 0.5f), randomWeights (waveNetWeightCount (general), 2, 0.2f)),
        namDocument ("LSTM", { { "num_layers", 2 }, { "input_size", 1 }, { "hidden_size", 16 } },
                     randomWeights (lstmWeightCount (2, 16), 3, 0.2f)),
    };

    // 8192 samples covers the largest block, 4096, and the 3000-sample call further down.
    auto x = guitarLike (8192, 96000.0);
    for (const auto& doc : docs)
    {
        std::istringstream stream (doc.dump());
        std::unique_ptr<NeuralAudio::NeuralModel> model (NeuralAudio::NeuralModel::CreateFromStream (stream, ".nam"));
        ASSERT_NE (model, nullptr);
        model->SetMaxAudioBufferSize (512);

        // The counter starts only after loading and SetMaxAudioBufferSize, so only Process is
        // counted.
        AllocationCounter counter;
        for (size_t n : { size_t (1), size_t (37), size_t (512), size_t (4096) })
            model->Process (x.data(), x.data(), n);
        // The architecture name tells which of the three documents allocated.
        EXPECT_EQ (counter.count(), 0) << doc["architecture"];
    }

    // The first document is built again through the nam factory itself. Reset is given a
    // 256-sample block, and the model then processes 3000 samples in a single call.
    auto weights = docs[0]["weights"].get<std::vector<float>>();
    auto dsp = nam::wavenet::Factory (docs[0]["config"], weights, 96000.0);
    dsp->Reset (96000.0, 256);
    {
        AllocationCounter counter;
        dsp->process (x.data(), x.data(), 3000);
        EXPECT_EQ (counter.count(), 0);
    }
}

TEST (Allocation, SmallLayersAllocateNothingWhileRunning)
{
    RTNeural::ModelT<float, 2, 1, RTNeural::DenseT<float, 2, 16>, RTNeural::TanhActivationT<float, 16>,
                     RTNeural::DenseT<float, 16, 1>> net;
    RTNeural::ModelT<float, 1, 1, RTNeural::LSTMLayerT<float, 1, 48>, RTNeural::DenseT<float, 48, 1>> lstm;
    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative> smoother;
    smoother.prepare (96000.0, 512);
    smoother.reset (1.0f);

    // Construction, prepare and reset happen before the counter, so only forward and process are
    // counted.
    AllocationCounter counter;
    float in[2] = { 0.1f, 0.2f };
    for (int i = 0; i < 100; ++i)
    {
        // Each output is fed back into in[0], so every pass depends on the one before it.
        in[0] = net.forward (in);
        in[0] += lstm.forward (in);
    }
    // The smoother ramps to 2.0 over the full prepared 512 samples, then to 0.5 over a shorter
    // block of 100.
    smoother.process (2.0f, 512);
    smoother.process (0.5f, 100);
    EXPECT_EQ (counter.count(), 0);
}
