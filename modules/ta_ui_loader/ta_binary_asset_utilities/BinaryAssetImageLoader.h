#pragma once

namespace TarvikAudio::UILoading
{
// Decodes embedded images through the process-wide juce::ImageCache, keyed by the 64-bit hash of
// the resource name. Sequences of more than ten images are decoded on the shared pool while the
// caller waits.
class BinaryAssetImageLoader : public BinaryAssetUtilities::BinaryAssetLoader
{
public:
    using BinaryAssetLoader::BinaryAssetLoader;

    // Sequences longer than this are decoded in parallel.
    static constexpr int maxImagesDecodedInPlace = 10;

    juce::Image loadImageFromBinaryData (const juce::String& resourceName) const;
    juce::Image loadImageByFilename (const juce::String& filename) const;

    juce::OwnedArray<juce::Image> loadImageSequenceFromFilenames (const std::vector<juce::String>& filenames) const;
    juce::OwnedArray<juce::Image> loadImageSequence (const juce::String& prefix, const juce::Array<int>& frameNumbers, const juce::String& suffix) const;
    juce::OwnedArray<juce::Image> loadImageSequence (const juce::String& prefix, int count, const juce::String& suffix) const;
    juce::OwnedArray<juce::Image> loadImageSequence (const juce::String& prefix, const juce::Array<juce::String>& parts, const juce::String& suffix) const;
};
} // namespace TarvikAudio::UILoading
