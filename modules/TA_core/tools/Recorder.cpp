Recorder::~Recorder()
{
    const juce::ScopedLock sl (writerLock);
    activeWriter.reset();
}

bool Recorder::isRecording() const
{
    const juce::ScopedLock sl (writerLock);
    return activeWriter != nullptr;
}

void Recorder::addSamples (const float* const* channels, int numSamples)
{
    const juce::ScopedLock sl (writerLock);
    if (activeWriter != nullptr)
        activeWriter->write (channels, numSamples);
}
