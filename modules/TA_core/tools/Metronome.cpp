void Metronome::setup (double sampleRate, int blockSize)
{
    hostSampleRate = sampleRate;
    maxBlockSize = blockSize;

    resampledClicks.resize (clickSounds.size());
    for (size_t i = 0; i < clickSounds.size(); ++i)
        resampledClicks[i].loadResampled (clickSounds[i].first / sampleRate, clickSounds[i].second);
}
