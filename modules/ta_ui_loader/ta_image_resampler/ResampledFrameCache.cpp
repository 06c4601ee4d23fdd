/*
 * Keeps weak references to resampled frame sets, so that resamplers asking for the same sources,
 * mask and size share one set. Lookups and additions run under one mutex, and each pass drops
 * entries whose sets have expired.
 */
namespace TarvikAudio::ImageResampler
{
bool ResampledFrameCache::FrameSet::isMadeFrom (const std::vector<juce::Image>& otherSources, const juce::Image& otherMask,
                                                int w, int h) const noexcept
{
    // Images are compared by their pixel-data pointers, not their contents, so two equal-looking
    // images decoded separately never match.
    if (w != width || h != height || otherMask.getPixelData() != mask.getPixelData() || otherSources.size() != sources.size())
        return false;
    for (size_t i = 0; i < sources.size(); ++i)
        if (otherSources[i].getPixelData() != sources[i].getPixelData())
            return false;
    return true;
}

ResampledFrameCache::SharedSet ResampledFrameCache::findLocked (const std::vector<juce::Image>& sources, const juce::Image& mask,
                                                                int width, int height)
{
    SharedSet found;
    // Forget the sets nobody holds any more on the way.
    for (auto it = sets.begin(); it != sets.end();)
    {
        if (auto set = it->lock())
        {
            // Only the first live match is kept, but the loop still runs to the end so that every
            // expired entry is erased.
            if (found == nullptr && set->isMadeFrom (sources, mask, width, height))
                found = std::move (set);
            ++it;
        }
        else
        {
            it = sets.erase (it);
        }
    }
    return found;
}

ResampledFrameCache::SharedSet ResampledFrameCache::find (const std::vector<juce::Image>& sources, const juce::Image& mask,
                                                          int width, int height)
{
    const std::lock_guard<std::mutex> lock (mutex);
    return findLocked (sources, mask, width, height);
}

ResampledFrameCache::SharedSet ResampledFrameCache::add (SharedSet set)
{
    if (set == nullptr)
        return set;

    const std::lock_guard<std::mutex> lock (mutex);
    // Searching again under the same lock as the push stops two workers racing with one key from
    // storing two sets. The later one gets the earlier one's set back.
    if (auto existing = findLocked (set->sources, set->mask, set->width, set->height))
        return existing;
    sets.push_back (set);
    return set;
}

int ResampledFrameCache::getNumLiveSets()
{
    const std::lock_guard<std::mutex> lock (mutex);
    int live = 0;
    for (const auto& set : sets)
        live += set.expired() ? 0 : 1;
    return live;
}
} // namespace TarvikAudio::ImageResampler
