#pragma once

namespace TarvikAudio::ImageResampler
{
// Resampled frame sets shared across the process: every resampler that asks for the same frames
// (the same pixel data, as the image cache hands the same face to each instance), the same mask
// and the same size gets one set, so two editors of one width hold its pixels once. The cache
// only refers to its sets weakly; a set is freed when the last resampler showing it lets go.
//
// Source frames and masks are treated as read-only once handed in. Used from the resampling
// workers and the message thread, never from the audio thread.
class ResampledFrameCache
{
public:
    // One resampled set and what it was made from (kept, so its identity cannot be reused).
    struct FrameSet
    {
        std::vector<juce::Image> sources;
        juce::Image mask;
        int width = 0, height = 0;
        std::vector<juce::Image> frames;

        bool isMadeFrom (const std::vector<juce::Image>& otherSources, const juce::Image& otherMask, int w, int h) const noexcept;
    };

    using SharedSet = std::shared_ptr<const FrameSet>;

    // The set made from these sources, mask and size if some resampler still holds one, else null.
    SharedSet find (const std::vector<juce::Image>& sources, const juce::Image& mask, int width, int height);

    // Offers a freshly made set: returns the one already held for the same key if another worker
    // got there first, otherwise records and returns this one.
    SharedSet add (SharedSet set);

    // Sets some resampler still holds.
    int getNumLiveSets();

private:
    SharedSet findLocked (const std::vector<juce::Image>& sources, const juce::Image& mask, int width, int height);

    std::mutex mutex; // guards sets
    std::vector<std::weak_ptr<const FrameSet>> sets;
};
} // namespace TarvikAudio::ImageResampler
