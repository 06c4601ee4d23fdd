PitchMPM::PitchMPM (int size, float rate) : windowSize (juce::jmax (1, size)), sampleRate (rate)
{
    nsdf.insertMultiple (0, 0.0f, windowSize);
    peakPositions.ensureStorageAllocated (windowSize);
    periodEstimates.ensureStorageAllocated (windowSize);
    clarityEstimates.ensureStorageAllocated (windowSize);
    samples.allocate ((size_t) windowSize, true);
    sumOfSquares.allocate ((size_t) windowSize + 1, true);
}

namespace
{
// Sum of a[j] * b[j] over j < n, in double, in eight independent partial sums that the compiler
// can keep in vector registers.
double dotProduct (const double* a, const double* b, int n) noexcept
{
    double s[8] = {};
    int j = 0;
    for (; j + 8 <= n; j += 8)
        for (int k = 0; k < 8; ++k)
            s[k] += a[j + k] * b[j + k];
    double sum = ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
    for (; j < n; ++j)
        sum += a[j] * b[j];
    return sum;
}
} // namespace

float PitchMPM::getPitch (const float* x)
{
    peakPositions.clearQuick();
    periodEstimates.clearQuick();
    clarityEstimates.clearQuick();

    const auto n = windowSize;
    auto* d = nsdf.getRawDataPointer();

    // Sums in double: the refinement below resolves hundredths of a lag.
    auto* xd = samples.get();
    auto* squares = sumOfSquares.get();
    squares[0] = 0.0;
    for (int j = 0; j < n; ++j)
    {
        xd[j] = (double) x[j];
        squares[j + 1] = squares[j] + xd[j] * xd[j];
    }

    for (int t = 0; t < n; ++t)
    {
        // m(t): the squares of x[0 .. n-t) and of x[t .. n).
        const auto m = squares[n - t] + (squares[n] - squares[t]);
        const auto acf = dotProduct (xd, xd + t, n - t);
        d[t] = m > 0.0 ? (float) (2.0 * acf / m) : 0.0f;
    }

    peakPicking();

    auto highest = std::numeric_limits<float>::lowest();
    for (const auto lag : peakPositions)
    {
        highest = juce::jmax (highest, d[lag]);
        if (d[lag] > minimumPeakClarity)
        {
            refinePeak (lag);
            periodEstimates.add (refinedPeriod);
            clarityEstimates.add (refinedClarity);
            highest = juce::jmax (highest, refinedClarity);
        }
    }

    if (periodEstimates.isEmpty())
        return -1.0f;

    const auto limit = peakThresholdRatio * highest;
    int chosen = 0;
    for (int i = 0; i < clarityEstimates.size(); ++i)
    {
        if (clarityEstimates.getUnchecked (i) >= limit)
        {
            chosen = i;
            break;
        }
    }

    const auto pitch = sampleRate / periodEstimates.getUnchecked (chosen);
    return pitch > minimumPitch ? pitch : -1.0f;
}

void PitchMPM::refinePeak (int t)
{
    // Peaks come from peakPicking, which never returns lag 0 or the last lag.
    const auto a = nsdf.getUnchecked (t - 1), b = nsdf.getUnchecked (t), c = nsdf.getUnchecked (t + 1);
    const auto bottom = c + a - 2.0f * b;
    if (bottom == 0.0f)
    {
        refinedPeriod = (float) t;
        refinedClarity = b;
    }
    else
    {
        const auto delta = a - c;
        refinedPeriod = (float) t + delta / (2.0f * bottom);
        refinedClarity = b - delta * delta / (8.0f * bottom);
    }
}

void PitchMPM::peakPicking()
{
    const auto* d = nsdf.getRawDataPointer();
    const int last = windowSize - 1;
    int pos = 0;

    // Past the positive lobe around lag 0, but never beyond the first third of the lags.
    if (windowSize >= 4)
        while (pos < (windowSize - 1) / 3 && d[pos] > 0.0f)
            ++pos;

    while (pos < last && d[pos] <= 0.0f)
        ++pos;

    if (pos == 0)
        pos = 1;

    int current = 0; // 0: no maximum in the present lobe
    while (pos < last)
    {
        if (d[pos] > d[pos - 1] && d[pos] >= d[pos + 1] && (current == 0 || d[pos] > d[current]))
            current = pos;

        ++pos;

        if (pos < last && d[pos] <= 0.0f)
        {
            if (current > 0)
            {
                peakPositions.add (current);
                current = 0;
            }
            while (pos < last && d[pos] <= 0.0f)
                ++pos;
        }
    }

    if (current > 0)
        peakPositions.add (current);
}
