// model_bench: speed of the neural amp engine, as percent of one core per audio channel.
//
//   model_bench                       the product's two shapes (deterministic weights) and the
//                                     public model files next to the repository, if present
//   model_bench a.nam b.nam ...       the given model files
// Options:
//   --exact-tanh          exact tanh (as the NAM core runs without enable_fast_tanh); default is the
//                         product's fast tanh
//   --isa LIST            instruction sets to time, e.g. sse2,avx2,avx512 (default: all available)
//   --general             general kernels only (no fixed-shape kernels)
//   --blocks LIST         block sizes (default 64,128,256,512,1024,2048)
//   --passes N            best of N passes over one second of audio (default 15)
//   --render IN.wav OUT.wav  also run the (first) model over a WAV file, channel 0, and write the
//                         result as 32-bit float WAV (no resampling: the file should be at the
//                         model's rate)
//
// Time is the thread's CPU time (unaffected by other processes being scheduled), single thread.

#include <NeuralAudio/NeuralModel.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Adds the seconds and nanoseconds of the calling thread's CPU clock into one double, so only time
// this thread spends running is counted.
double threadSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return double (ts.tv_sec) + 1e-9 * double (ts.tv_nsec);
}

// Splits on commas and converts each item with std::stoi, which throws on an item that is empty or
// not a number (as in "64,,128"). Empty text gives an empty list.
std::vector<int> parseList (const std::string& text)
{
    std::vector<int> values;
    std::stringstream ss (text);
    std::string item;
    while (std::getline (ss, item, ','))
        values.push_back (std::stoi (item));
    return values;
}

// Builds a complete WaveNet .nam document with random weights. The full shape repeats 7 dilations
// 3 times, giving 21 layers of 8 channels. The lighter shape has 7 + 2 × 8 = 23 layers of 4
// channels. These counts match the labels in main.
nlohmann::json productShape (bool full)
{
    std::vector<int> dilations;
    if (full)
        for (int r = 0; r < 3; ++r)
            dilations.insert (dilations.end(), { 1, 1, 3, 11, 29, 83, 233 });
    else
    {
        dilations = { 1, 2, 5, 11, 23, 53, 113 };
        for (int r = 0; r < 2; ++r)
            dilations.insert (dilations.end(), { 1, 2, 5, 11, 23, 47, 109, 241 });
    }
    const int channels = full ? 8 : 4;
    const nlohmann::json config { { "layers", { { { "input_size", 1 }, { "condition_size", 1 }, { "head_size", 1 },
                                                  { "channels", channels }, { "kernel_size", 6 },
                                                  { "dilations", dilations }, { "activation", "Tanh" },
                                                  { "gated", false }, { "head_bias", true } } } },
                                  { "head", nullptr }, { "head_scale", 0.02 } };
    ta_neural::WaveNetSpec spec;
    std::string error;
    // The parsed spec is needed only so that expectedWeightCount can size the weight vector to
    // what the loader will expect.
    ta_neural::parseWaveNetConfig (config, spec, error);
    // Fixed seeds, one per shape, give identical weights on every run and every machine.
    std::mt19937 rng (full ? 1u : 2u);
    // The spread shrinks with fan-in (channels × kernel size). For the full shape that is 1/√48 ≈
    // 0.144.
    std::normal_distribution<float> dist (0.0f, 1.0f / std::sqrt (float (channels * 6)));
    std::vector<float> weights (size_t (ta_neural::expectedWeightCount (spec)));
    for (auto& w : weights)
        w = dist (rng);
    weights.back() = 0.02f;
    return { { "version", "0.5.4" }, { "architecture", "WaveNet" }, { "config", config },
             { "weights", weights }, { "sample_rate", 96000 } };
}

// name is the label printed above the results. text is the whole .nam JSON, kept so the model can
// be loaded again for each instruction set.
struct Entry
{
    std::string name;
    std::string text;
};

// A guitar-like input: plucks with a long decay over a little noise.
std::vector<float> testSignal (int n, double rate)
{
    std::mt19937 rng (5);
    std::normal_distribution<float> noise (0.0f, 0.003f);
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        // t restarts every rate/2 samples, so a new pluck starts each half second. At 48000 Hz,
        // sample 30000 gives t = 6000/48000 = 0.125 s and an envelope of 0.5·e^-0.75 ≈ 0.24.
        const double t = double (i % int (rate / 2)) / rate;
        x[size_t (i)] = float (0.5 * std::exp (-t * 6) * std::sin (2 * 3.14159265358979 * 82.4 * t)) + noise (rng);
    }
    return x;
}

// Reads only the first channel of the input, processes it in place, and writes it at the input's
// own rate. Returns false if either file cannot be opened.
bool render (NeuralAudio::NeuralModel& model, const std::string& inPath, const std::string& outPath)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (inPath)));
    if (reader == nullptr)
    {
        std::fprintf (stderr, "Error: cannot read %s\n", inPath.c_str());
        return false;
    }
    // A mismatch of more than half a hertz only prints a note; processing goes ahead.
    if (std::abs (reader->sampleRate - double (model.GetSampleRate())) > 0.5)
        std::fprintf (stderr, "Note: %s is at %.0f Hz, the model at %.0f Hz; no resampling is done\n", inPath.c_str(),
                      reader->sampleRate, double (model.GetSampleRate()));

    const int n = int (reader->lengthInSamples);
    juce::AudioBuffer<float> buffer (1, n);
    reader->read (&buffer, 0, n, 0, true, false);
    // Clears the state left by the timing passes so the rendered file starts from silence.
    model.GetEngine().reset();
    // Processes in 512-sample chunks, and the last chunk is shorter: for n = 1000, chunks of 512
    // and 488.
    for (int pos = 0; pos < n; pos += 512)
        model.Process (buffer.getWritePointer (0, pos), buffer.getWritePointer (0, pos), size_t (std::min (512, n - pos)));

    const juce::File outFile (outPath);
    // juce::FileOutputStream writes after any existing content, so the old file is removed first.
    outFile.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (new juce::FileOutputStream (outFile));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), reader->sampleRate, 1, 32, {}, 0));
    if (writer == nullptr)
    {
        std::fprintf (stderr, "Error: cannot write %s\n", outPath.c_str());
        return false;
    }
    // Once a writer exists it owns the stream, so the unique_ptr lets go of it. If creation fails,
    // the unique_ptr still frees the stream.
    stream.release();
    writer->writeFromAudioSampleBuffer (buffer, 0, n);
    std::printf ("rendered %s -> %s (%d samples)\n", inPath.c_str(), outPath.c_str(), n);
    return true;
}

} // namespace

int main (int argc, char** argv)
{
    bool exactTanh = false, generalOnly = false;
    std::vector<int> blocks { 64, 128, 256, 512, 1024, 2048 };
    std::vector<int> isaList;
    int passes = 15;
    std::string renderIn, renderOut;
    std::vector<std::string> files;

    // An option that needs a value but comes last (such as a trailing "--blocks") fails its count
    // test and ends up in the unknown-option branch, which exits with 2.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--exact-tanh")
            exactTanh = true;
        else if (arg == "--general")
            generalOnly = true;
        else if (arg == "--blocks" && i + 1 < argc)
            blocks = parseList (argv[++i]);
        else if (arg == "--passes" && i + 1 < argc)
            passes = std::max (1, std::stoi (argv[++i]));
        else if (arg == "--isa" && i + 1 < argc)
        {
            std::stringstream ss (argv[++i]);
            std::string item;
            while (std::getline (ss, item, ','))
                isaList.push_back (item == "generic" ? 0 : item == "sse2" ? 1 : item == "avx2" ? 2 : 3);
        }
        else if (arg == "--render" && i + 2 < argc)
        {
            renderIn = argv[++i];
            renderOut = argv[++i];
        }
        else if (arg.rfind ("--", 0) == 0)
        {
            std::fprintf (stderr, "unknown option %s\n", arg.c_str());
            return 2;
        }
        else
            files.push_back (arg);
    }

    const int detected = int (ta_neural::detectInstructionSet());
    // By default the times cover sse2 up to the detected set. Generic (0) is included only when it
    // is all that was detected. For example, detected avx2 (2) gives 1 and 2.
    if (isaList.empty())
        for (int i = std::min (1, detected); i <= detected; ++i)
            isaList.push_back (i);

    std::vector<Entry> entries;
    // With no files given, the two synthetic shapes come first, then any .nam files found in the
    // shared fixtures folder, sorted by path.
    if (files.empty())
    {
        entries.push_back ({ "product full (8 ch x 21 layers, kernel 6)", productShape (true).dump() });
        entries.push_back ({ "product lighter (4 ch x 23 layers, kernel 6)", productShape (false).dump() });
        const auto shared = std::filesystem::path (TORVANE_SHARED_DIR) / "fixtures" / "nam";
        if (std::filesystem::is_directory (shared))
            for (const auto& e : std::filesystem::directory_iterator (shared))
                if (e.path().extension() == ".nam")
                    files.push_back (e.path().string());
        std::sort (files.begin(), files.end());
    }
    for (const auto& f : files)
    {
        // A file that cannot be read gives empty text, which then prints "not loaded" below.
        std::ifstream in (f);
        std::stringstream ss;
        ss << in.rdbuf();
        entries.push_back ({ std::filesystem::path (f).filename().string(), ss.str() });
    }

    std::printf ("Real-time factor per audio channel in %% of one core (thread CPU time, best of %d passes)\n"
                 "%s tanh, %s kernels; ns = nanoseconds per sample\n",
                 passes, exactTanh ? "exact" : "fast", generalOnly ? "general" : "fixed-shape where available");

    bool rendered = false;
    for (const auto& entry : entries)
    {
        std::printf ("\n%s\n", entry.name.c_str());
        for (int isa : isaList)
        {
            // Sets requested above what the CPU supports are skipped without a message.
            if (isa > detected)
                continue;
            // Both global settings are applied before each load of the model for this set.
            ta_neural::setInstructionSetLimit (ta_neural::InstructionSet (isa));
            ta_neural::setFastTanhEnabled (! exactTanh);

            std::istringstream stream (entry.text);
            std::string error;
            std::unique_ptr<NeuralAudio::NeuralModel> model (NeuralAudio::NeuralModel::CreateFromStream (stream, ".nam", error));
            if (model == nullptr)
            {
                std::printf ("  not loaded: %s\n", error.c_str());
                // The text is the same for every instruction set, so a failed load ends this
                // entry.
                break;
            }
            std::unique_ptr<ta_neural::Model> general;
            if (generalOnly)
            {
                ta_neural::BuildOptions options;
                options.allowFixedShapes = false;
                std::istringstream again (entry.text);
                // With --general, a second engine built without fixed-shape kernels is timed. The
                // wrapper still provides the sample rate and is used for rendering.
                general = ta_neural::loadModel (again, error, options);
            }
            ta_neural::Model& engine = general != nullptr ? *general : model->GetEngine();

            const double rate = model->GetSampleRate();
            // One second of audio at the model's rate.
            const int n = int (rate);
            const auto x = testSignal (n, rate);
            std::vector<float> y (x.size());
            model->SetMaxAudioBufferSize (*std::max_element (blocks.begin(), blocks.end()));

            std::printf ("  %-9s", ta_neural::instructionSetName (ta_neural::InstructionSet (isa)));
            for (int block : blocks)
            {
                double best = 1e30;
                // Takes the fastest of the passes, so scheduling delays in slower passes do not
                // count.
                for (int p = 0; p < passes; ++p)
                {
                    const double t0 = threadSeconds();
                    // Only whole blocks are processed, and the remainder is dropped. For 48000
                    // samples with block 2048, that is 23 blocks, or 47104 samples.
                    for (int pos = 0; pos + block <= n; pos += block)
                        engine.process (x.data() + pos, y.data() + pos, block);
                    best = std::min (best, threadSeconds() - t0);
                }
                const int processed = n / block * block;
                const double ns = 1e9 * best / processed;
                // Percent of one core is CPU time over audio time. For example, 0.01 s for 47104
                // samples at 48000 Hz (0.981 s of audio) prints 1.019%.
                std::printf ("  b%-4d %6.3f%% (%5.1f ns)", block, 100.0 * best / (processed / rate), ns);
            }
            std::printf ("  [%.0f Hz%s]\n", rate, engine.usesFixedShapeKernels() ? ", fixed" : "");

            // Renders with the first model that loads, using the wrapper's own engine. If
            // rendering fails, rendered stays false and the next instruction set tries again.
            if (! renderIn.empty() && ! rendered)
                rendered = render (*model, renderIn, renderOut);
        }
    }
    return 0;
}
