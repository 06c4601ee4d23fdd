/*
 * Mixes metronome clicks into audio buffers. Setting methods, called from other threads, write
 * atomics. The audio-thread methods process and processTapTempo read those atomics once per block.
 * Construction decodes three embedded click-and-accent WAV pairs and resamples every pair to the
 * host rate in setup; choosing a sound then only switches pointers. process recomputes the click
 * period when the tempo, notes value or rate changes. It places at most one click per block at a
 * sample offset, carrying the fractional period forward. Sound tails continue across later blocks,
 * and the block's gain ramps from the previous block's value. processTapTempo turns tap intervals
 * counted in samples into a tempo.
 */
#include <BinaryData.h>

namespace
{
// Decodes one embedded WAV resource; false (and an empty buffer) when it is missing or broken.
bool decodeEmbeddedWav (const char* resourceName, juce::AudioBuffer<float>& destination, double& rate)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    // The destination is emptied first, so every false return leaves it empty.
    destination.setSize (1, 0);
    if (data == nullptr || size <= 0)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, (size_t) size, false), true));
    // Lengths above int range are refused because AudioBuffer sizes are int.
    if (reader == nullptr || reader->numChannels == 0 || reader->lengthInSamples <= 0
        || reader->lengthInSamples > std::numeric_limits<int>::max() || reader->sampleRate <= 0.0)
        return false;

    const auto length = (int) reader->lengthInSamples;
    destination.setSize ((int) reader->numChannels, length);
    if (! reader->read (&destination, 0, length, 0, true, true))
    {
        destination.setSize (1, 0);
        return false;
    }
    rate = reader->sampleRate;
    return true;
}

float gainForDb (float db) noexcept
{
    // At −100 dB or below the gain is silence; otherwise −6 dB gives 10^(−0.3) ≈ 0.501.
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
}
} // namespace

Metronome::Metronome()
{
    for (auto& accent : dotAccents)
        accent.store (false);
    // By default only the first beat is accented.
    dotAccents[0].store (true);

    static const char* const names[numSounds][2] = { { "Metronome1_click_wav", "Metronome1_accent_wav" },
                                                     { "Metronome2_click_wav", "Metronome2_accent_wav" },
                                                     { "Metronome3_click_wav", "Metronome3_accent_wav" } };
    for (int i = 0; i < numSounds; ++i)
    {
        auto& pair = sounds[(size_t) i];
        for (int k = 0; k < 2; ++k)
        {
            auto& source = k == 0 ? pair.clickSource : pair.accentSource;
            auto& rate = k == 0 ? pair.clickSourceRate : pair.accentSourceRate;
            // A sound that fails to decode only logs a warning, and the remaining sounds still
            // load.
            if (! decodeEmbeddedWav (names[i][k], source, rate))
                juce::Logger::writeToLog ("Warning: the metronome sound " + juce::String (names[i][k])
                                          + " could not be decoded; it stays silent.");
        }
    }

    // Resamples every pair at the current rate, so all three sounds are ready before any block
    // runs.
    setup (sampleRate, 0);
    loadMetronomeSound (0);
}

Metronome::~Metronome()
{
    stopPlaying();
}

void Metronome::setup (double newSampleRate, int)
{
    // A rate of zero or less keeps the previous one.
    if (newSampleRate > 0.0)
        sampleRate = newSampleRate;

    for (auto& pair : sounds)
    {
        // The ratio is the source rate over the host rate, e.g. 48000 / 44100 ≈ 1.088.
        pair.clickBuffer.loadResampled (pair.clickSourceRate / sampleRate, pair.clickSource);
        pair.accentBuffer.loadResampled (pair.accentSourceRate / sampleRate, pair.accentSource);
    }
    // samplesPerClick depends on the rate, so the next process call recomputes it.
    timingDirty = true;
}

void Metronome::loadMetronomeSound (int sound)
{
    // Both sounds of every pair are ready at the host rate: choosing one is a pointer switch.
    const auto& pair = sounds[(size_t) juce::jlimit (0, numSounds - 1, sound)];
    clickBuffer = &pair.clickBuffer;
    accentBuffer = &pair.accentBuffer;
    // Makes the next process call restart both play positions, so no tail keeps reading from the
    // old buffers.
    soundReloaded = true;
}

const CendraBuffer& Metronome::getSound (int pair, bool accent) const noexcept
{
    const auto& p = sounds[(size_t) juce::jlimit (0, numSounds - 1, pair)];
    return accent ? p.accentBuffer : p.clickBuffer;
}

int Metronome::clicksPerBeat (int value) noexcept
{
    static constexpr int table[] = { 1, 2, 4, 3 };
    // Notes values 0 to 3 map to 1, 2, 4 and 3 clicks per beat; an out-of-range 7 is clamped to 3
    // and gives 3 clicks.
    return table[juce::jlimit (0, 3, value)];
}

bool Metronome::getDotAccent (int index) const noexcept
{
    // An index outside 0 to maxBeats−1 reads as not accented.
    return juce::isPositiveAndBelow (index, maxBeats) && dotAccents[(size_t) index].load();
}

//==============================================================================
void Metronome::startPlaying()
{
    trainerBarCount.store (0);
    trainerClickCount.store (0);
    // The audio thread resets its own counters at the first block (see process).
    startPending.store (true);
    // startPending is stored before isPlaying.
    isPlaying.store (true);
}

void Metronome::stopPlaying()
{
    isPlaying.store (false);
    trainerBarCount.store (0);
    trainerClickCount.store (0);
}

void Metronome::setBpm (int newBpm)
{
    const auto clamped = juce::jlimit (minBpm, maxBpm, newBpm);
    // Marks the tempo as set even when the clamped value matches the current one.
    tempoWasSet.store (true);
    if (clamped != bpm.load())
        bpm.store (clamped);
}

void Metronome::setNumberOfBeats (int n)
{
    if (n != numberOfBeats.load())
        numberOfBeats.store (juce::jlimit (2, maxBeats, n));
}

void Metronome::switchNotesValue()
{
    auto expected = notesValue.load();
    // The compare-exchange loop cycles 0→1→2→3→0 without losing a concurrent switch; any value of
    // 3 or more goes to 0.
    while (! notesValue.compare_exchange_weak (expected, expected >= 3 ? 0 : expected + 1)) {}
}

void Metronome::switchDotAccent (int index)
{
    if (! juce::isPositiveAndBelow (index, maxBeats))
        return;
    auto& accent = dotAccents[(size_t) index];
    auto expected = accent.load();
    while (! accent.compare_exchange_weak (expected, ! expected)) {}
}

void Metronome::switchChosenSound()
{
    auto expected = chosenSound.load();
    while (! chosenSound.compare_exchange_weak (expected, expected >= numSounds - 1 ? 0 : expected + 1)) {}
}

void Metronome::setTrainerIsOn (bool shouldBeOn)
{
    trainerBarCount.store (0);
    trainerClickCount.store (0);
    trainerIsOn.store (shouldBeOn);
}

void Metronome::clickTapTempo()
{
    if (! isTappingTempo.load())
        isTappingTempo.store (true);
    if (tapCount.load() < tapHistorySize)
        tapCount.store (tapCount.load() + 1);
    tapPending.store (true);
}

void Metronome::stopTapTempo()
{
    tapCount.store (0);
    for (auto& interval : tapHistory)
        interval.store (0);
    // The next run of taps starts its mean from a single interval again.
    intervalsInMean.store (1);
    tapIntervalCounter.store (0);
    tapPending.store (false);
    isTappingTempo.store (false);
    tapIntervalRunning.store (false);
}

//==============================================================================
void Metronome::updateClickPeriod()
{
    timingDirty = false;
    const auto newNotesValue = notesValue.load();
    // When the notes value changes, the subdivision counters restart, so the next click falls on a
    // beat.
    if (newNotesValue != appliedNotesValue)
        subdivisionCount = {}; // the next click is a beat click

    appliedNotesValue = newNotesValue;
    appliedBpm = bpm.load();
    const auto perBeat = (float) clicksPerBeat (appliedNotesValue);
    // Samples per click = 60 / (bpm × clicks per beat) × rate. At 130 bpm, one click per beat and
    // 44100 Hz this is 20353.846: 20353 whole samples plus a fraction of 0.846.
    const auto period = 60.0 / (double) ((float) appliedBpm * perBeat) * sampleRate;
    samplesPerClick = (int) period;
    samplesPerClickFraction = (float) (period - samplesPerClick);
    fractionAccumulator = 0.0f;
}

void Metronome::addTail (juce::AudioBuffer<float>& buffer, const CendraBuffer& sound, int& position)
{
    // A position of 0 means no tail is playing for this sound.
    if (position <= 0)
        return;

    // Count is limited by both the block and the rest of the sound: a 3000-sample sound at
    // position 1000 in a 512-sample block adds 512.
    const auto count = juce::jmax (0, juce::jmin (buffer.getNumSamples(), sound.getNumSamples() - position));
    if (count > 0 && buffer.getNumChannels() > 0 && sound.getNumChannels() > 0 && ! sound.hasBeenCleared())
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.addFrom (ch, 0, sound, juce::jmin (ch, sound.getNumChannels() - 1), position, count);
    position += count;
}

void Metronome::process (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    const auto c = buffer.getNumChannels();

    // timingDirty is set by setup, by the trainer and by tap tempo.
    if (appliedBpm != bpm.load() || appliedNotesValue != notesValue.load() || timingDirty)
        updateClickPeriod();

    appliedNumberOfBeats = numberOfBeats.load();

    if (const auto chosen = chosenSound.load(); appliedSound != chosen)
    {
        appliedSound = chosen;
        loadMetronomeSound (appliedSound);
    }

    const auto gainDb = gainValue.load();
    appliedGainDb.store (gainDb);
    if (soundReloaded)
    {
        soundReloaded = false;
        clickPosition = 0;
        accentPosition = 0;
    }

    if (startPending.exchange (false))
    {
        currentBeat = 0;
        subdivisionCount = {};
        fractionAccumulator = 0.0f;
        clickDeferred = false; // a click deferred before a stop is not owed after the start
        // Starting one sample past the period makes this block place a click, unless the block is
        // empty.
        samplesSinceClick = juce::jmin (samplesPerClick + 1, samplesPerClick + n);
    }
    else
    {
        // The cap at the period plus n stops the count growing without end while a click is
        // deferred.
        samplesSinceClick = juce::jmin (samplesSinceClick + n, samplesPerClick + n);
    }

    bool clickStarts = false;
    if (! clickDeferred && samplesSinceClick > samplesPerClick)
    {
        fractionAccumulator += samplesPerClickFraction;
        // The offset is how far into this block the period ends. If the count was 20000 with a
        // period of 20353 and n = 512, the count becomes 20512 and the offset is 512 − 20512 +
        // 20353 = 353.
        clickOffset = n - samplesSinceClick + samplesPerClick;
        // Once the accumulated fractions pass 1, a click comes one sample later. With a fraction
        // of 0.846, the second click reaches 1.692, gains a sample and keeps 0.692.
        if (fractionAccumulator > 1.0f)
        {
            clickOffset += 1;
            fractionAccumulator -= 1.0f;
        }

        // A click due past the end of this block moves to the next block, with its offset counted
        // from that block's start.
        if (clickOffset >= n)
        {
            clickOffset -= n;
            clickDeferred = true;
        }
        else
        {
            clickStarts = true;
        }
    }
    else if (samplesSinceClick > samplesPerClick)
    {
        clickStarts = true; // the click deferred from the previous block, on sample 0
    }

    if (clickStarts)
    {
        clickDeferred = false;
        auto accent = dotAccents[(size_t) juce::jlimit (0, maxBeats - 1, currentBeat)].load();

        if (trainerIsOn.load())
        {
            // A bar ends after clicks per beat × beats clicks: 8 clicks with two clicks per beat
            // and four beats.
            auto clicks = trainerClickCount.load() + 1;
            if (currentBeat == 0 && clicks < appliedNumberOfBeats)
                clicks = 0; // aligns the count with the downbeat
            if (clicks >= clicksPerBeat (appliedNotesValue) * appliedNumberOfBeats)
            {
                trainerBarCount.store (trainerBarCount.load() + 1);
                clicks = 0;
            }
            trainerClickCount.store (clicks);

            // After trainerIntervalValue bars, the tempo rises by trainerJumpValue, capped at
            // maxBpm. needsBpmUpdate lets other threads see the change, and timingDirty applies it
            // in the next block.
            if (trainerBarCount.load() >= trainerIntervalValue.load())
            {
                trainerBarCount.store (0);
                bpm.store (juce::jmin (appliedBpm + trainerJumpValue.load(), maxBpm));
                needsBpmUpdate.store (true);
                timingDirty = true;
            }
        }

        bool isBeatClick = true;
        if (appliedNotesValue > 0)
        {
            // Each notes value keeps its own counter, which cycles 1..perBeat, and only a count of
            // 1 is a beat click. With three clicks per beat the counts run 1 (beat), 2, 3, then 1
            // again.
            auto& s = subdivisionCount[(size_t) (appliedNotesValue - 1)];
            if (s >= clicksPerBeat (appliedNotesValue))
                s = 0;
            if (s == 0)
            {
                s = 1;
            }
            else
            {
                ++s;
                isBeatClick = false;
                accent = false; // subdivisions use the plain click
            }
        }

        // The beat that just clicked is published before currentBeat advances; subdivision clicks
        // do not advance it.
        publishedBeat.store (currentBeat);
        const auto next = isBeatClick ? currentBeat + 1 : currentBeat;
        currentBeat = next >= appliedNumberOfBeats ? 0 : next;

        const auto& sound = accent ? *accentBuffer : *clickBuffer;
        const auto m = juce::jmin (sound.getNumSamples(), n - clickOffset);
        (accent ? accentPosition : clickPosition) = m;
        if (c > 0 && m > 0 && sound.getNumChannels() > 0 && ! sound.hasBeenCleared())
            for (int ch = 0; ch < c; ++ch)
                buffer.addFrom (ch, clickOffset, sound, juce::jmin (ch, sound.getNumChannels() - 1), 0, m);

        if (isBeatClick)
        {
            // Only beat clicks change the clicking flags, which tell a plain beat from an accented
            // one.
            isCurrentlyClicking.store (! accent);
            isCurrentlyClickingAccent.store (accent);
        }
        // Counting restarts from the click's own sample.
        samplesSinceClick = n - clickOffset;
    }
    else
    {
        // In a block without a new click, both sounds continue their tails.
        addTail (buffer, *clickBuffer, clickPosition);
        addTail (buffer, *accentBuffer, accentPosition);
        if (clickPosition == 0 && accentPosition == 0)
        {
            isCurrentlyClickingAccent.store (false);
            isCurrentlyClicking.store (false);
        }
    }

    // The gain ramps linearly from the previous block's gain to this block's gain, so a change of
    // level does not jump. Going from −6 dB to 0 dB over 512 samples, the gain starts at 0.501 and
    // steps by about 0.00097 per sample.
    const auto start = gainForDb (previousGainDb);
    const auto end = gainForDb (gainDb);
    if (c > 0 && n > 0 && ! buffer.hasBeenCleared())
    {
        const auto step = (end - start) / (float) n;
        for (int ch = 0; ch < c; ++ch)
        {
            auto* x = buffer.getWritePointer (ch);
            for (int i = 0; i < n; ++i)
                x[i] *= start + (float) i * step;
        }
    }
    previousGainDb = gainDb;
}

void Metronome::processTapTempo (juce::AudioBuffer<float>& buffer)
{
    if (! isTappingTempo.load())
        return;

    if (tapPending.exchange (false))
    {
        // The tap history shifts by one place, so index 0 always holds the newest interval.
        for (int i = tapHistorySize - 1; i > 0; --i)
            tapHistory[(size_t) i].store (tapHistory[(size_t) i - 1].load());
        // The interval is the number of samples counted since the previous tap.
        tapHistory[0].store (tapIntervalCounter.load());
        tapIntervalRunning.store (true);
        tapIntervalCounter.store (0);

        if (tapCount.load() >= tapsNeededForBpm)
        {
            // The mean covers the d newest intervals, and d grows by one with each tap up to
            // tapHistorySize. Intervals of 24000 and 22000 at 48000 Hz average 23000, which gives
            // 60 × 48000 / 23000 ≈ 125 bpm.
            const auto d = juce::jlimit (1, tapHistorySize, intervalsInMean.load());
            double sum = 0.0;
            for (int i = 0; i < d; ++i)
                sum += tapHistory[(size_t) i].load();
            const auto mean = sum / d;
            intervalsInMean.store (juce::jmin (d + 1, tapHistorySize));

            // Two taps inside one block measure no time: as fast as the metronome goes.
            const auto tapped = mean > 0.0 ? juce::jlimit ((double) minBpm, (double) maxBpm, 60.0 * sampleRate / mean)
                                           : (double) maxBpm;
            bpm.store ((int) tapped);
            needsBpmUpdate.store (true);
            timingDirty = true;
        }
    }

    if (tapIntervalRunning.load())
        tapIntervalCounter.store (juce::jmin (tapIntervalCounter.load() + buffer.getNumSamples(), (int) (2.0 * sampleRate)));
}
