/*
 * Decodes embedded images by resource or file name and keeps decoded images in juce::ImageCache,
 * so later calls for the same name skip decoding. The sequence loaders build file names from
 * prefix, frame and suffix, then decode them either on the calling thread or on the shared pool.
 * Images that fail to load are left out of the returned array, which keeps the order of the names.
 */
namespace TarvikAudio::UILoading
{
juce::Image BinaryAssetImageLoader::loadImageFromBinaryData (const juce::String& resourceName) const
{
    int size = 0;
    // The resource must exist before the cache is consulted, so a name without embedded data
    // returns an empty image even if the cache holds an entry under its key.
    const auto* data = getResourceData (resourceName.toRawUTF8(), size);
    if (data == nullptr)
        return {};

    const auto key = resourceName.hashCode64();
    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
        return cached;

    // A failed decode is not cached, so the next call for that name tries to decode again.
    auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    if (image.isValid())
        juce::ImageCache::addImageToCache (image, key);

    return image;
}

juce::Image BinaryAssetImageLoader::loadImageByFilename (const juce::String& filename) const
{
    if (filename.isEmpty())
        return {};

    return loadImageFromBinaryData (getResourceName (filename));
}

juce::OwnedArray<juce::Image> BinaryAssetImageLoader::loadImageSequenceFromFilenames (const std::vector<juce::String>& filenames) const
{
    juce::OwnedArray<juce::Image> result;
    if (filenames.empty())
        return result;

    // Example: ten names are decoded one by one here; eleven go to the pool.
    if ((int) filenames.size() <= maxImagesDecodedInPlace)
    {
        for (const auto& name : filenames)
            if (auto image = loadImageByFilename (name); image.isValid())
                result.add (new juce::Image (image));

        return result;
    }

    // One slot per name: each task writes only its own slot, so no lock is needed around them.
    std::vector<juce::Image> slots (filenames.size());
    auto& pool = *SharedImageLoadingThreadPool::getShared();

    for (size_t i = 0; i < filenames.size(); ++i)
    {
        // The name is copied into the task, but slots is captured by reference; this only holds
        // because pool.wait() below keeps the vector alive until every task has run.
        pool.detach_task ([this, &slots, name = filenames[i], i]
        {
            auto image = loadImageByFilename (name);
            if (image.isValid())
                slots[i] = image;
            else
                juce::Logger::writeToLog ("Could not load " + name);
        });
    }

    // This also waits for tasks that other callers queued on the same pool.
    pool.wait();

    // Empty slots are dropped, so five names with one failure give four images, in their original
    // order.
    for (const auto& image : slots)
        if (image.isValid())
            result.add (new juce::Image (image));

    return result;
}

juce::OwnedArray<juce::Image> BinaryAssetImageLoader::loadImageSequence (const juce::String& prefix, const juce::Array<int>& frameNumbers, const juce::String& suffix) const
{
    std::vector<juce::String> names;
    names.reserve ((size_t) frameNumbers.size());
    // Example: prefix "Knob_", frame 3 and suffix ".png" give "Knob_3.png".
    for (auto frame : frameNumbers)
        names.push_back (prefix + juce::String (frame) + suffix);

    return loadImageSequenceFromFilenames (names);
}

juce::OwnedArray<juce::Image> BinaryAssetImageLoader::loadImageSequence (const juce::String& prefix, int count, const juce::String& suffix) const
{
    juce::Array<int> frames;
    // A count of zero or less gives no frames and so an empty array.
    for (int i = 0; i < count; ++i)
        frames.add (i);

    return loadImageSequence (prefix, frames, suffix);
}

juce::OwnedArray<juce::Image> BinaryAssetImageLoader::loadImageSequence (const juce::String& prefix, const juce::Array<juce::String>& parts, const juce::String& suffix) const
{
    std::vector<juce::String> names;
    names.reserve ((size_t) parts.size());
    for (const auto& part : parts)
        names.push_back (prefix + part + suffix);

    return loadImageSequenceFromFilenames (names);
}
} // namespace TarvikAudio::UILoading
