/*
 * Turns audio blocks into a steady pitch for display. addData sums the first two channels into
 * collectBuffer and, once it is full and the last buffer has been taken, hands every second sample
 * to analysisBuffer through isBufferReady. processPitchIfReady runs PitchMPM on it and updates the
 * shown pitch, while silence and failed readings add to noPitchSamples until the pitch is hidden.
 */
namespace
{
// Signed, positive when a is above b; with 1200 cents per octave, 880 against 440 gives 1200.
float centsBetween (float a, float b) noexcept
{
    return 1200.0f * std::log2 (a / b);
}
} // namespace

Tuner::Tuner()
{
    analysisBuffer.clear();
}

void Tuner::prepare (double sampleRate)
{
    noPitchLimit = (int) ((float) sampleRate * silenceTimeoutSeconds);
    // Half the rate, because analysis keeps only every second collected sample.
    pitchDetector.setSampleRate ((float) (sampleRate * 0.5));
}

void Tuner::addToNoPitchCount (int numSamples) noexcept
{
    // Saturates: the tuner may stay open on silence for days.
    const auto sum = (juce::int64) noPitchSamples.load (std::memory_order_relaxed) + numSamples;
    // At 48 kHz the sum would pass the int limit after about 12.4 hours; it stops at the limit
    // instead.
    noPitchSamples.store ((int) juce::jmin (sum, (juce::int64) std::numeric_limits<int>::max()), std::memory_order_relaxed);
}

void Tuner::addData (juce::AudioBuffer<float>& block)
{
    if (! isEnabled.load())
        return;

    const auto n = block.getNumSamples();
    const auto numChannels = block.getNumChannels();
    const auto wasSilent = isSilent.load();

    float peak = 0.0f;
    if (! block.hasBeenCleared())
        for (int ch = 0; ch < numChannels; ++ch)
            peak = juce::jmax (peak, block.getMagnitude (ch, 0, n));

    const auto silent = peak < silenceThreshold;
    isSilent.store (silent);

    if (silent)
    {
        addToNoPitchCount (n);
        isBufferReady.store (false); // a pending analysis is dropped
        return;
    }

    // Only when the last block was silent and no pitch is shown; a note that carries on keeps what
    // has been collected.
    if (wasSilent && stablePitch.load (std::memory_order_relaxed) <= 0.0f)
    {
        // A new note after silence with nothing on show: start from an empty buffer.
        std::fill (collectBuffer.begin(), collectBuffer.end(), 0.0f);
        writeIndex = 0;
        isBufferReady.store (false);
        analysisBuffer.clear();
        candidatePitch.store (-1.0f, std::memory_order_relaxed);
        candidateCount.store (0, std::memory_order_relaxed);
    }

    if (numChannels > 0 && n > 0)
    {
        const auto* left = block.getReadPointer (0);
        const auto* right = numChannels >= 2 ? block.getReadPointer (1) : nullptr;

        for (int i = 0; i < n; ++i)
        {
            // A full buffer is handed over when the next sample arrives, so a block that ends
            // exactly at collectSize hands over on the next call.
            if (writeIndex == collectSize)
            {
                if (! isBufferReady.load())
                {
                    auto* out = analysisBuffer.getWritePointer (0);
                    // Even indices only, the decimation that prepare's halved rate assumes.
                    for (int k = 0; k < analysisSize; ++k)
                        out[k] = collectBuffer[(size_t) (2 * k)];
                    std::fill (collectBuffer.begin(), collectBuffer.end(), 0.0f);
                    isBufferReady.store (true);
                }
                // Otherwise the message thread still holds the previous buffer: these are dropped.
                writeIndex = 0;
            }

            collectBuffer[(size_t) writeIndex++] = right != nullptr ? left[i] + right[i] : left[i];
        }
    }

    if (isMuted.load() && ! block.hasBeenCleared())
        block.clear();
}

bool Tuner::processPitchIfReady()
{
    if (! isBufferReady.load())
        return false;

    const auto p = pitchDetector.getPitch (analysisBuffer.getReadPointer (0));

    if (p > 0.0f)
    {
        noPitchSamples.store (0, std::memory_order_relaxed);
        const auto stable = stablePitch.load (std::memory_order_relaxed);

        // Within half a semitone of the shown pitch, the display follows at once, e.g. 445 Hz
        // while 440 is shown (about 19 cents).
        if (stable > 0.0f && std::abs (centsBetween (p, stable)) <= 50.0f)
        {
            stablePitch.store (p, std::memory_order_relaxed);
            candidatePitch.store (-1.0f, std::memory_order_relaxed);
            candidateCount.store (0, std::memory_order_relaxed);
        }
        else
        {
            const auto candidate = candidatePitch.load (std::memory_order_relaxed);
            if (candidate >= 0.0f && std::abs (centsBetween (p, candidate)) < 25.0f)
            {
                const auto count = candidateCount.load (std::memory_order_relaxed) + 1;
                // The mean of the new reading and the running candidate, so later readings weigh
                // more: 440, then 442, then 444 give 441, then 442.5.
                const auto mean = (p + candidate) * 0.5f;
                if (count >= confirmationsNeeded)
                {
                    stablePitch.store (mean, std::memory_order_relaxed);
                    candidatePitch.store (-1.0f, std::memory_order_relaxed);
                    candidateCount.store (0, std::memory_order_relaxed);
                }
                else
                {
                    candidatePitch.store (mean, std::memory_order_relaxed);
                    candidateCount.store (count, std::memory_order_relaxed);
                }
            }
            else
            {
                candidatePitch.store (p, std::memory_order_relaxed);
                candidateCount.store (1, std::memory_order_relaxed);
            }
        }
    }
    else
    {
        // A failed reading counts as collectSize samples without pitch; once noPitchLimit is
        // reached, the shown pitch is cleared.
        addToNoPitchCount (collectSize);
        candidatePitch.store (-1.0f, std::memory_order_relaxed);
        candidateCount.store (0, std::memory_order_relaxed);
        if (noPitchSamples.load (std::memory_order_relaxed) >= noPitchLimit)
            stablePitch.store (-1.0f, std::memory_order_relaxed);
    }

    isBufferReady.store (false);
    return true;
}

float Tuner::getPitchToShow() const noexcept
{
    // Hides the pitch as soon as the limit is reached, even when only silence counted and
    // stablePitch still holds a value; a noPitchLimit of 0, before prepare, disables the check.
    if (noPitchLimit > 0 && noPitchSamples.load (std::memory_order_relaxed) >= noPitchLimit)
        return -1.0f;
    return stablePitch.load (std::memory_order_relaxed);
}
