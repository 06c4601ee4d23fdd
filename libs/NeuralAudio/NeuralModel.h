#pragma once

// NeuralAudio::NeuralModel: a neural amp model loaded from a NAM model file (JSON, version
// 0.5.x; WaveNet of any shape, or LSTM) and run block by block on mono audio.
//
//   std::istringstream stream (text);
//   std::unique_ptr<NeuralAudio::NeuralModel> model (NeuralAudio::NeuralModel::CreateFromStream (stream, ".nam"));
//   if (model != nullptr) { model->SetMaxAudioBufferSize (maxBlock); model->Process (data, data, n); }
//
// "Tanh" activations use the product's fast tanh when the switch
// nam::activations::Activation::enable_fast_tanh() (ta_neural::setFastTanhEnabled) was on when
// the model was created.

#include <ta_neural/Engine.h>

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>

namespace NeuralAudio
{

class NeuralModel
{
public:
    // Reads a whole model file from the stream. `extension` names the format; only ".nam"
    // (any letter case) is known. Returns a new model the caller owns, or nullptr when the
    // data is not a model this engine can run (malformed JSON, unsupported version or
    // architecture, wrong weight count...). Never throws.
    static NeuralModel* CreateFromStream (std::basic_istream<char>& stream, std::filesystem::path extension)
    {
        std::string ignored;
        return CreateFromStream (stream, extension, ignored);
    }

    // As above, and tells why a model could not be created.
    static NeuralModel* CreateFromStream (std::basic_istream<char>& stream, const std::filesystem::path& extension,
                                          std::string& error)
    {
        try
        {
            auto ext = extension.string();
            for (auto& ch : ext)
                ch = static_cast<char> (std::tolower (static_cast<unsigned char> (ch)));
            if (ext != ".nam")
            {
                error = "Unknown model format \"" + extension.string() + "\" (only .nam files are read)";
                return nullptr;
            }

            auto engine = ta_neural::loadModel (stream, error);
            if (engine == nullptr)
                return nullptr;
            return new NeuralModel (std::move (engine));
        }
        catch (const std::exception& e)
        {
            error = e.what();
        }
        catch (...)
        {
            error = "Unknown error while loading the model";
        }
        return nullptr;
    }

    virtual ~NeuralModel() = default;

    NeuralModel (const NeuralModel&) = delete;
    NeuralModel& operator= (const NeuralModel&) = delete;

    // The largest block the host will pass. The model works internally in fixed chunks and has
    // all its memory from creation, so this only records the value: Process never allocates,
    // whatever the block length.
    void SetMaxAudioBufferSize (int maxSize) noexcept { maxAudioBufferSize = maxSize; }
    int GetMaxAudioBufferSize() const noexcept { return maxAudioBufferSize; }

    // Runs numSamples samples; input and output may be the same buffer. Real-time safe.
    void Process (float* input, float* output, size_t numSamples) noexcept
    {
        if (input == nullptr || output == nullptr)
            return;

        // The engine takes int counts; cut absurdly long calls.
        constexpr size_t maxRun = 1u << 30;
        while (numSamples > 0)
        {
            const size_t n = numSamples < maxRun ? numSamples : maxRun;
            engine->process (input, output, static_cast<int> (n));
            input += n;
            output += n;
            numSamples -= n;
        }
    }

    // The sample rate the model was trained at (the file's "sample_rate", 48000 when absent).
    float GetSampleRate() const noexcept { return static_cast<float> (engine->getSampleRate()); }

    // The engine underneath (instruction set, fast tanh, state reset).
    ta_neural::Model& GetEngine() noexcept { return *engine; }

private:
    explicit NeuralModel (std::unique_ptr<ta_neural::Model> e) : engine (std::move (e)) {}

    std::unique_ptr<ta_neural::Model> engine;
    int maxAudioBufferSize = 0;
};

} // namespace NeuralAudio
