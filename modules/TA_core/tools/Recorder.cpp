Recorder::Recorder()
{
    recordingThread.startThread();
}

Recorder::~Recorder()
{
    finishCurrentRecording();
    // Without a time limit: on a busy machine the framework would kill a thread that misses one.
    recordingThread.stopThread (-1);
}

void Recorder::finishCurrentRecording()
{
    {
        const juce::ScopedLock sl (writerLock);
        activeWriter.store (nullptr);
    }
    if (threadedWriter == nullptr)
        return;

    // Outside the lock: destroying the writer drains its queue and finalises the file.
    threadedWriter.reset();

    if (const auto dropped = droppedBlocks.load(); dropped > 0)
        juce::Logger::writeToLog ("Warning: the recording lost " + juce::String (dropped)
                                  + " blocks because the disk did not keep up.");
}

bool Recorder::startRecording (const juce::File& file)
{
    finishCurrentRecording();
    droppedBlocks.store (0);

    if (sampleRate <= 0.0)
        return false;

    if (file.exists() && ! file.deleteFile())
        return false;

    auto stream = std::make_unique<juce::FileOutputStream> (file, (size_t) streamBufferBytes);
    if (stream->failedToOpen())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 16, {}, 0));
    if (writer == nullptr)
        return false; // the stream is still ours and closes here
    stream.release(); // now owned by the writer

    auto newWriter = std::make_unique<juce::AudioFormatWriter::ThreadedWriter> (writer.release(), recordingThread, fifoSamples);
    threadedWriter = std::move (newWriter);

    const juce::ScopedLock sl (writerLock);
    activeWriter.store (threadedWriter.get());
    return true;
}

void Recorder::stopRecording()
{
    finishCurrentRecording();
}

void Recorder::addSamples (const float* const* channels, int numSamples)
{
    const juce::ScopedLock sl (writerLock);
    if (auto* writer = activeWriter.load())
        if (! writer->write (channels, numSamples))
            droppedBlocks.store (droppedBlocks.load() + 1);
}
