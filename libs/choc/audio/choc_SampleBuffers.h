/*
 * Stores non-interleaved multi-channel audio. Size carries the channel and frame counts, and
 * SeparateChannelLayout maps a (channel, frame) pair to channels[c][offset + f]. BufferView pairs
 * a layout with a Size and does not own the samples. AllocatedBuffer owns one contiguous vector
 * plus one pointer per channel into it, and getView hands out a view over those pointers. A view
 * reads the buffer's pointer array directly, so take the view again after a resize, assignment or
 * move.
 */
#pragma once

// choc::buffer: multi-channel sample buffers with separate (non-interleaved) channels.
//
//   choc::buffer::ChannelArrayBuffer<float> b (numChannels, numFrames);   // zeroed
//   b.getSample (channel, frame) = 0.5f;
//   float* ch0 = b.getView().data.channels[0] + b.getView().data.offset;
//   auto copy = choc::buffer::ChannelArrayBuffer<float> (
//       choc::buffer::createChannelArrayView (pointers, numChannels, numFrames));  // deep copy

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace choc::buffer
{

using ChannelCount = uint32_t;
using FrameCount = uint32_t;

struct Size
{
    ChannelCount numChannels = 0;
    FrameCount numFrames = 0;

    static Size create (ChannelCount channels, FrameCount frames) { return { channels, frames }; }
    // Either count being zero makes the size empty, so 0x512 and 2x0 both count as empty.
    bool isEmpty() const noexcept { return numChannels == 0 || numFrames == 0; }
    bool operator== (const Size& other) const noexcept { return numChannels == other.numChannels && numFrames == other.numFrames; }
    bool operator!= (const Size& other) const noexcept { return ! operator== (other); }
};

// A set of channel pointers; frame f of channel c is channels[c][offset + f].
template <typename SampleType>
struct SeparateChannelLayout
{
    SampleType* const* channels = nullptr;
    // Offset is added to every frame index, so a view can start part way into each channel.
    // createChannelArrayView and getView both set it to 0.
    uint32_t offset = 0;

    SampleType& getSample (ChannelCount channel, FrameCount frame) const noexcept { return channels[channel][offset + frame]; }
};

// A non-owning view of samples in a layout.
template <typename SampleType, template <typename> typename LayoutType>
struct BufferView
{
    LayoutType<SampleType> data;
    Size size;

    ChannelCount getNumChannels() const noexcept { return size.numChannels; }
    FrameCount getNumFrames() const noexcept { return size.numFrames; }
    Size getSize() const noexcept { return size; }
    bool isEmpty() const noexcept { return size.isEmpty(); }
    SampleType& getSample (ChannelCount channel, FrameCount frame) const noexcept { return data.getSample (channel, frame); }

    // Writes a value-initialised sample (0 for float) through the pointers, so it zeroes the
    // memory the view refers to. It is const because the view itself is not changed.
    void clear() const noexcept
    {
        for (ChannelCount c = 0; c < size.numChannels; ++c)
            for (FrameCount f = 0; f < size.numFrames; ++f)
                getSample (c, f) = SampleType();
    }
};

template <typename SampleType>
using ChannelArrayView = BufferView<SampleType, SeparateChannelLayout>;

template <typename SampleType>
ChannelArrayView<SampleType> createChannelArrayView (SampleType* const* channels, ChannelCount numChannels,
                                                     FrameCount numFrames)
{
    // Sizes are not checked: channels must hold numChannels pointers, each to at least numFrames
    // samples.
    return { { channels, 0 }, { numChannels, numFrames } };
}

// An owning buffer. Copies are deep.
template <typename SampleType, template <typename> typename LayoutType>
class AllocatedBuffer
{
public:
    AllocatedBuffer() = default;

    AllocatedBuffer (ChannelCount numChannels, FrameCount numFrames) { allocate ({ numChannels, numFrames }); }
    explicit AllocatedBuffer (Size newSize) { allocate (newSize); }

    // Deep copy of any view (or buffer) that offers getSize() and getSample().
    template <typename SourceView>
    explicit AllocatedBuffer (const SourceView& source)
    {
        // The static_cast lets a view of another sample type fill this buffer, for example a
        // double view into a float buffer.
        allocate (source.getSize());
        for (ChannelCount c = 0; c < size.numChannels; ++c)
            for (FrameCount f = 0; f < size.numFrames; ++f)
                getSample (c, f) = static_cast<SampleType> (source.getSample (c, f));
    }

    // The copied vector has its own storage, so the pointers are rebuilt for it. Copying
    // other.channelPointers would leave them pointing into other's samples.
    AllocatedBuffer (const AllocatedBuffer& other) : samples (other.samples), size (other.size) { linkChannels(); }
    // Swapping with a default state leaves other at 0x0. Vector swaps keep element addresses, so
    // the moved channel pointers still point into the moved samples.
    AllocatedBuffer (AllocatedBuffer&& other) noexcept { swap (other); }
    AllocatedBuffer& operator= (const AllocatedBuffer& other)
    {
        // Copy and swap: if the copy's allocation throws, *this is left unchanged.
        AllocatedBuffer copy (other);
        swap (copy);
        return *this;
    }
    AllocatedBuffer& operator= (AllocatedBuffer&& other) noexcept
    {
        swap (other);
        return *this;
    }

    ChannelCount getNumChannels() const noexcept { return size.numChannels; }
    FrameCount getNumFrames() const noexcept { return size.numFrames; }
    Size getSize() const noexcept { return size; }
    bool isEmpty() const noexcept { return size.isEmpty(); }

    // Indices are not checked. The channel is looked up first, then the frame within that
    // channel's block.
    SampleType& getSample (ChannelCount channel, FrameCount frame) noexcept { return channelPointers[channel][frame]; }
    const SampleType& getSample (ChannelCount channel, FrameCount frame) const noexcept { return channelPointers[channel][frame]; }

    BufferView<SampleType, LayoutType> getView() const noexcept
    {
        // The const_cast is needed because a view hands out mutable references even from a const
        // buffer. Offset 0 works because each pointer already starts at its channel.
        return { { const_cast<SampleType* const*> (channelPointers.data()), 0 }, size };
    }

    void clear() noexcept { std::fill (samples.begin(), samples.end(), SampleType()); }

    // New size; the overlapping part of the content is kept, the rest is zero.
    void resize (Size newSize)
    {
        // For example, 2x100 resized to 3x50 keeps frames 0 to 49 of channels 0 and 1, and channel
        // 2 is all zero.
        AllocatedBuffer resized (newSize);
        for (ChannelCount c = 0; c < std::min (size.numChannels, newSize.numChannels); ++c)
            for (FrameCount f = 0; f < std::min (size.numFrames, newSize.numFrames); ++f)
                resized.getSample (c, f) = getSample (c, f);
        swap (resized);
    }

private:
    void allocate (Size newSize)
    {
        size = newSize;
        // Channel c occupies [c * numFrames, (c + 1) * numFrames). The size_t cast keeps the
        // product from wrapping in 32 bits, as 65536 * 65536 would.
        samples.assign (static_cast<size_t> (size.numChannels) * size.numFrames, SampleType());
        linkChannels();
    }

    void linkChannels()
    {
        channelPointers.resize (size.numChannels);
        for (ChannelCount c = 0; c < size.numChannels; ++c)
            channelPointers[c] = samples.data() + static_cast<size_t> (c) * size.numFrames;
    }

    void swap (AllocatedBuffer& other) noexcept
    {
        std::swap (samples, other.samples);
        std::swap (channelPointers, other.channelPointers);
        std::swap (size, other.size);
    }

    std::vector<SampleType> samples;
    std::vector<SampleType*> channelPointers;
    Size size;
};

template <typename SampleType>
using ChannelArrayBuffer = AllocatedBuffer<SampleType, SeparateChannelLayout>;

} // namespace choc::buffer
