// Tuner accuracy: steady sines from 60 Hz to 1.4 kHz and plucked guitar notes at 44.1, 48 and
// 96 kHz, fed block by block through the tuner engine with the message thread's 30 Hz analysis
// ticks simulated. Prints the worst error of every stable pitch shown per range and rate (of all,
// and of those shown while the note is above -60 dBFS), octave errors, and how long after the pluck
// the first stable pitch appears. The plucks are also run with exactly harmonic partials, which
// separates the string's own stretch (stiffness makes the upper partials sharp) from the
// detector's error.
//
//     tuner_bench [--verbose]

#include <TorvaneProcessor.h>
#include <GuitarPluck.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
struct Result
{
    double worstCents = 0.0;    // over every stable pitch shown
    double worstLoudCents = 0.0; // over those shown while the note was above -60 dBFS
    double signedWorst = 0.0;   // the same, with its sign (+ sharp)
    double lastCents = 0.0;     // the last pitch shown
    double firstStableMs = -1.0; // after the start of the note; -1: none
    int octaveErrors = 0;        // shown pitches more than 600 cents off
    int shown = 0;               // stable pitches shown
};

Result runTuner (const std::vector<float>& signal, double sampleRate, double trueHz, int blockSize = 256)
{
    Tuner tuner;
    tuner.prepare (sampleRate);
    tuner.isEnabled = true;

    Result r;
    juce::AudioBuffer<float> block (1, blockSize);
    const auto tickSamples = sampleRate / 30.0;
    double nextTick = tickSamples;

    // The synthesised notes end with a finger damping the string over 10 ms; what a tuner shows
    // while a string is being stopped is not its pitch, so the feed ends before that.
    const auto ringing = signal.size() - std::min (signal.size(), (size_t) (0.02 * sampleRate));
    for (size_t start = 0; start + (size_t) blockSize <= ringing; start += (size_t) blockSize)
    {
        block.copyFrom (0, 0, signal.data() + start, blockSize);
        tuner.addData (block);

        const auto now = (double) (start + (size_t) blockSize);
        if (now < nextTick)
            continue;
        nextTick += tickSamples;

        if (! tuner.processPitchIfReady())
            continue;
        const auto shown = tuner.getPitchToShow();
        if (shown <= 0.0f)
            continue;

        const auto cents = 1200.0 * std::log2 ((double) shown / trueHz);

        // Near -72 dBFS the tuner skips the blocks that fall below its silence threshold and
        // splices the rest; the note's level over the last two analysis spans tells these apart.
        float recentPeak = 0.0f;
        for (size_t i = start + (size_t) blockSize - std::min (start + (size_t) blockSize, (size_t) (2 * Tuner::collectSize)); i < start + (size_t) blockSize; ++i)
            recentPeak = std::max (recentPeak, std::abs (signal[i]));
        if (recentPeak >= 0.001f && std::abs (cents) <= 600.0)
            r.worstLoudCents = std::max (r.worstLoudCents, std::abs (cents));
        if (r.firstStableMs < 0.0)
            r.firstStableMs = 1000.0 * now / sampleRate;
        ++r.shown;
        if (std::abs (cents) > 600.0)
            ++r.octaveErrors;
        else if (std::abs (cents) > r.worstCents)
        {
            r.worstCents = std::abs (cents);
            r.signedWorst = cents;
        }
        r.lastCents = cents;
    }
    return r;
}

std::vector<float> sine (double hz, double sampleRate, double seconds, float level)
{
    std::vector<float> x ((size_t) (seconds * sampleRate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / sampleRate + 0.3);
    return x;
}
} // namespace

int main (int argc, char** argv)
{
    const bool verbose = argc > 1 && std::strcmp (argv[1], "--verbose") == 0;
    const double rates[] = { 44100.0, 48000.0, 96000.0 };

    // Sines: a semitone grid from 60 Hz to 1.4 kHz plus the low B and drop-D strings, each off
    // the grid by a third of a semitone as well, so the periods fall between whole lags.
    std::vector<double> sineHz;
    for (double hz = 60.0; hz <= 1400.0; hz *= std::pow (2.0, 1.0 / 12.0))
    {
        sineHz.push_back (hz);
        sineHz.push_back (hz * std::pow (2.0, 1.0 / 36.0));
    }
    sineHz.push_back (61.74);
    sineHz.push_back (73.42);

    // Plucked notes: every open string, the low B and drop D, and frets up the neck to 1.2 kHz.
    std::vector<double> pluckHz = { 61.74, 73.42, 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    for (int fret = 3; fret <= 22; fret += 4)
        pluckHz.push_back (329.63 * std::pow (2.0, fret / 12.0));

    std::printf ("Tuner accuracy (stable pitch shown, error against the note's nominal pitch)\n");
    std::printf ("%-28s %8s %16s %16s %8s %14s %14s\n", "range", "rate", "worst cents", "worst cents", "octave", "first stable", "first stable");
    std::printf ("%-28s %8s %16s %16s %8s %14s %14s\n", "", "", "(all shown)", "(above -60 dBFS)", "errors", "ms (mean)", "ms (worst)");

    const auto report = [&] (const char* label, const std::vector<double>& freqs, double sr, auto makeSignal)
    {
        double worst = 0.0, worstHz = 0.0, worstLoud = 0.0, worstLoudHz = 0.0, sumMs = 0.0, worstMs = 0.0;
        int octave = 0, found = 0, missing = 0;
        for (auto hz : freqs)
        {
            const auto r = runTuner (makeSignal (hz, sr), sr, hz);
            if (verbose)
                std::printf ("  %8.2f Hz @ %6.0f: worst %+.3f cents, last %+.3f, first %.0f ms, shown %d, octave errors %d\n",
                             hz, sr, r.signedWorst, r.lastCents, r.firstStableMs, r.shown, r.octaveErrors);
            octave += r.octaveErrors;
            if (r.firstStableMs < 0.0)
            {
                ++missing;
                continue;
            }
            ++found;
            if (r.worstCents > worst)
            {
                worst = r.worstCents;
                worstHz = hz;
            }
            if (r.worstLoudCents > worstLoud)
            {
                worstLoud = r.worstLoudCents;
                worstLoudHz = hz;
            }
            sumMs += r.firstStableMs;
            worstMs = std::max (worstMs, r.firstStableMs);
        }
        std::printf ("%-28s %8.0f %7.3f (%4.0f Hz) %7.3f (%4.0f Hz) %8d %14.0f %14.0f", label, sr, worst, worstHz,
                     worstLoud, worstLoudHz, octave, found > 0 ? sumMs / found : -1.0, worstMs);
        if (missing > 0)
            std::printf ("   %d notes never found", missing);
        std::printf ("\n");
    };

    for (auto sr : rates)
    {
        std::vector<double> low, mid, high;
        for (auto hz : sineHz)
            (hz < 110.0 ? low : hz < 440.0 ? mid : high).push_back (hz);
        const auto sineMaker = [] (double hz, double rate) { return sine (hz, rate, 1.5, 0.3f); };
        report ("sines 60-110 Hz", low, sr, sineMaker);
        report ("sines 110-440 Hz", mid, sr, sineMaker);
        report ("sines 440-1400 Hz", high, sr, sineMaker);
    }
    for (auto sr : rates)
    {
        std::vector<double> low, mid, high;
        for (auto hz : pluckHz)
            (hz < 110.0 ? low : hz < 440.0 ? mid : high).push_back (hz);
        const auto pluckMaker = [] (double hz, double rate) { return ta::test::guitarPluck (hz, rate, 2.5, 0.5f, (unsigned) hz); };
        report ("plucks 61-110 Hz", low, sr, pluckMaker);
        report ("plucks 110-440 Hz", mid, sr, pluckMaker);
        report ("plucks 440-1200 Hz", high, sr, pluckMaker);

        // The same notes with exactly harmonic partials: what is left is the detector's own error.
        const auto harmonicMaker = [] (double hz, double rate) { return ta::test::guitarPluck (hz, rate, 2.5, 0.5f, (unsigned) hz, 0.0); };
        report ("  harmonic plucks 61-110", low, sr, harmonicMaker);
        report ("  harmonic plucks 110-440", mid, sr, harmonicMaker);
        report ("  harmonic plucks 440-1200", high, sr, harmonicMaker);
    }

    for (auto sr : rates)
        for (auto hz : { 61.74, 73.42 })
        {
            const auto r = runTuner (ta::test::guitarPluck (hz, sr, 2.5, 0.5f, 7), sr, hz);
            std::printf ("%s pluck %.2f Hz @ %.0f: %s, worst %.3f cents (%.3f above -60 dBFS), first stable after %.0f ms\n",
                         hz < 70.0 ? "low B " : "drop D", hz, sr, r.shown > 0 ? "found" : "NOT FOUND", r.worstCents,
                         r.worstLoudCents, r.firstStableMs);
        }
    return 0;
}
