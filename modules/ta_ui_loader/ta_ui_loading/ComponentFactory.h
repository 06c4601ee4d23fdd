#pragma once

namespace TarvikAudio::UILoading
{
// Turns one layout element into a component, fetching its images through the loader's image loader.
class ComponentFactory
{
public:
    explicit ComponentFactory (BinaryAssetImageLoader& imageLoaderToUse) : imageLoader (imageLoaderToUse) {}
    virtual ~ComponentFactory() = default;

    // A new component that the caller owns, or null.
    virtual juce::Component* createComponent (const UILoader::ComponentMetadata& metadata) = 0;

protected:
    // Frames prefix + i + suffix; frames that do not load are left out.
    juce::OwnedArray<juce::Image> loadFrames (const UILoader::ComponentMetadata& m) const
    {
        return imageLoader.loadImageSequence (m.fileNamePrefix, m.numberOfFrames, m.fileNameSuffix);
    }
    // prefix + "mask" + suffix
    juce::Image loadSequenceMask (const UILoader::ComponentMetadata& m) const
    {
        return imageLoader.loadImageByFilename (m.fileNamePrefix + "mask" + m.fileNameSuffix);
    }
    // The part of "file" before its last dot + "_mask" + the part from that dot on.
    juce::Image loadSingleImageMask (const UILoader::ComponentMetadata& m) const
    {
        const auto dot = m.file.lastIndexOfChar ('.');
        const auto stem = dot >= 0 ? m.file.substring (0, dot) : m.file;
        const auto ext = dot >= 0 ? m.file.substring (dot) : m.file;
        return imageLoader.loadImageByFilename (stem + "_mask" + ext);
    }
    juce::Image loadSingleImage (const UILoader::ComponentMetadata& m) const
    {
        return m.file.isEmpty() ? juce::Image() : imageLoader.loadImageByFilename (m.file);
    }
    juce::Image loadHitBox (const UILoader::ComponentMetadata& m) const
    {
        return m.hitboxMask.isEmpty() ? juce::Image() : imageLoader.loadImageByFilename (m.hitboxMask);
    }

    BinaryAssetImageLoader& imageLoader;
};
} // namespace TarvikAudio::UILoading
