#pragma once

namespace ta
{
// Copies between the decoded-file container of the cabinet slots and the framework's buffers.
juce::AudioBuffer<float> toAudioBuffer (const choc::audio::AudioFileData& source);
choc::audio::AudioFileData toAudioFileData (const juce::AudioBuffer<float>& source, double sampleRate);
} // namespace ta
