// Recorder endurance: a long recording at 48 kHz in 64-sample blocks, fed at a steady pace
// (faster than real time by default) while busy threads load the processor and the disk beside
// it. Prints the blocks lost and how closely the file matches channel 0 of what was fed.
//
//     recorder_bench [minutes = 10] [speed = 10 (times real time; 1 = real time)]

#include <TorvaneProcessor.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 64;

// Channel 0 of block b: a sine sweep with some noise, reproducible block by block.
void makeBlock (juce::int64 b, juce::AudioBuffer<float>& block)
{
    juce::Random random (b + 1);
    for (int i = 0; i < blockSize; ++i)
    {
        const auto t = (double) (b * blockSize + i) / rate;
        const auto x = 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 20.0 * std::sin (t)) * t)
                     + 0.05 * (random.nextDouble() - 0.5);
        block.setSample (0, i, (float) x);
        block.setSample (1, i, (float) -x); // must never reach the file
    }
}
} // namespace

int main (int argc, char** argv)
{
    const auto minutes = argc > 1 ? std::atof (argv[1]) : 10.0;
    const auto speed = argc > 2 ? std::max (0.1, std::atof (argv[2])) : 10.0;
    const auto numBlocks = (juce::int64) (minutes * 60.0 * rate / blockSize);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("recorder_bench", "");
    folder.createDirectory();
    const auto file = folder.getChildFile ("take.wav");

    // Beside the recording: one thread computing without pause, one writing to the same disk.
    std::atomic<bool> running { true };
    std::thread cpuHog ([&running] {
        volatile double sink = 0.0;
        while (running.load())
            for (int i = 1; i < 100000; ++i)
                sink = sink + std::sqrt ((double) i);
    });
    std::thread diskHog ([&running, folder] {
        juce::HeapBlock<char> junk (1 << 20, true);
        // Rewrites one 64 MB file over and over: the disk stays busy, its use stays bounded.
        const auto busyFile = folder.getChildFile ("busy.bin");
        while (running.load())
        {
            busyFile.deleteFile();
            juce::FileOutputStream out (busyFile);
            for (int i = 0; i < 64 && running.load() && out.openedOk(); ++i)
                out.write (junk, 1 << 20);
            out.flush();
        }
    });

    Recorder recorder;
    recorder.setSampleRate (rate);
    if (! recorder.startRecording (file))
    {
        std::printf ("could not start recording into %s\n", file.getFullPathName().toRawUTF8());
        running = false;
        cpuHog.join();
        diskHog.join();
        return 1;
    }

    juce::AudioBuffer<float> block (2, blockSize);
    const auto blockMs = 1000.0 * blockSize / rate / speed;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    double worstLateMs = 0.0;
    for (juce::int64 b = 0; b < numBlocks; ++b)
    {
        // The audio callback's pace: block b is due at b x the block's duration.
        const auto due = start + (double) b * blockMs;
        auto now = juce::Time::getMillisecondCounterHiRes();
        while (now < due)
        {
            std::this_thread::yield();
            now = juce::Time::getMillisecondCounterHiRes();
        }
        worstLateMs = std::max (worstLateMs, now - due);

        makeBlock (b, block);
        recorder.addSamples (block.getArrayOfReadPointers(), blockSize);
    }
    const auto fedMs = juce::Time::getMillisecondCounterHiRes() - start;
    recorder.stopRecording();
    running = false;
    cpuHog.join();
    diskHog.join();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
    {
        std::printf ("the recording cannot be read\n");
        return 1;
    }

    double worstError = 0.0;
    juce::AudioBuffer<float> recorded (1, blockSize);
    const auto blocksInFile = reader->lengthInSamples / blockSize;
    for (juce::int64 b = 0; b < std::min (numBlocks, blocksInFile); ++b)
    {
        reader->read (&recorded, 0, blockSize, b * blockSize, true, false);
        makeBlock (b, block);
        for (int i = 0; i < blockSize; ++i)
            worstError = std::max (worstError, (double) std::abs (recorded.getSample (0, i) - block.getSample (0, i)));
    }

    std::printf ("Recorder: %.1f min at 48 kHz in %d-sample blocks, fed at %.1fx real time (%.1f s) with a busy CPU thread and a busy disk thread\n",
                 minutes, blockSize, speed, fedMs / 1000.0);
    std::printf ("  blocks fed %lld, dropped %d, in the file %lld (channels %u, %u bits)\n",
                 (long long) numBlocks, recorder.getNumDroppedBlocks(), (long long) blocksInFile, reader->numChannels, reader->bitsPerSample);
    std::printf ("  worst difference from channel 0: %.3g (one 16-bit step is %.3g)\n", worstError, 1.0 / 32768.0);
    std::printf ("  latest block start behind its due time: %.2f ms\n", worstLateMs);

    reader.reset();
    folder.deleteRecursively();
    return recorder.getNumDroppedBlocks() == 0 && blocksInFile == numBlocks && worstError <= 1.0 / 32768.0 ? 0 : 2;
}
