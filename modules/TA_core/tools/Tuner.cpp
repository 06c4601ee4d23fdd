void Tuner::addData (juce::AudioBuffer<float>& buffer)
{
    if (! enabled.load (std::memory_order_relaxed))
        return;

    if (outputMute.load (std::memory_order_relaxed))
        buffer.clear();
}
