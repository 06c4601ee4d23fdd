#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "MessageLoop.h"

#include <atomic>
#include <ctime>

// What the benchmarks of the message thread's cost share: the calling thread's CPU time, an idle
// message loop as an application or host runs one, and an audio thread at real-time pace.
namespace ta::bench
{
// CPU time the calling thread has used, in seconds.
inline double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// Runs the message loop for about that long, sleeping while no message waits, as an application's
// event loop does (a polling loop would add its own wake-ups to the figure).
inline void runIdleLoopFor (int milliseconds)
{
    bool done = false;
    juce::Timer::callAfterDelay (milliseconds, [&done] { done = true; });
    while (! done)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// Plays a quiet 110 Hz tone through the processor at real-time pace, block after block.
class RealTimeAudioThread : public juce::Thread
{
public:
    RealTimeAudioThread (juce::AudioProcessor& p, double sampleRate, int samplesPerBlock)
        : juce::Thread ("bench audio"), processor (p), rate (sampleRate), blockSize (samplesPerBlock)
    {
    }

    ~RealTimeAudioThread() override { stopThread (-1); }

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;
        const auto blockMs = 1000.0 * blockSize / rate;
        auto next = juce::Time::getMillisecondCounterHiRes();
        while (! threadShouldExit())
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto v = (float) (0.2 * std::sin (phase));
                phase += juce::MathConstants<double>::twoPi * 110.0 / rate;
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            processor.processBlock (buffer, midi);
            ++blocks;
            next += blockMs;
            const auto wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0)
                juce::Thread::sleep ((int) wait);
        }
    }

    std::atomic<int> blocks { 0 };

private:
    juce::AudioProcessor& processor;
    const double rate;
    const int blockSize;
};
} // namespace ta::bench
