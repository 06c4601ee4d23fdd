#pragma once

// choc::audio::AudioFileData: decoded audio, float channels plus the sample rate.

#include "choc_SampleBuffers.h"

namespace choc::audio
{

struct AudioFileData
{
    choc::buffer::ChannelArrayBuffer<float> frames;
    double sampleRate = 0;
};

} // namespace choc::audio
