#pragma once

#include <juce_core/juce_core.h>
#include <TemporaryFolder.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

// Byte-exact WAV files built in the test, so that damaged headers can be made on purpose.
namespace ta::test
{
struct WavSpec
{
    int formatTag = 1; // 1 integer PCM, 3 IEEE float
    int numChannels = 1;
    std::uint32_t sampleRate = 48000;
    int bitsPerSample = 16;
    std::int64_t numFrames = 0;               // frames of sample data actually written
    std::int64_t claimedDataBytes = -1;       // data chunk length in the header; -1: the real one
    std::vector<std::pair<std::string, std::uint32_t>> chunksBeforeData; // id and claimed length, no payload
    // Value of a sample in [-1, 1]; the default is a channel-dependent constant.
    std::function<double (int channel, std::int64_t frame)> value = [] (int channel, std::int64_t) { return 0.125 * (channel + 1); };
};

inline void put16 (std::vector<std::uint8_t>& b, std::uint32_t v) { b.push_back ((std::uint8_t) v); b.push_back ((std::uint8_t) (v >> 8)); }
inline void put32 (std::vector<std::uint8_t>& b, std::uint32_t v) { put16 (b, v & 0xffff); put16 (b, v >> 16); }
inline void putId (std::vector<std::uint8_t>& b, const char* id) { b.insert (b.end(), id, id + 4); }

// The integer a sample value becomes at a bit depth (the expected reading is code / 2^(bits-1)).
inline std::int32_t pcmCode (double v, int bits)
{
    const double scale = std::ldexp (1.0, bits - 1);
    return (std::int32_t) juce::jlimit (-scale, scale - 1.0, std::round (v * scale));
}

inline std::vector<std::uint8_t> makeWav (const WavSpec& s)
{
    const int bytesPerSample = s.bitsPerSample / 8;
    const auto dataBytes = (std::uint32_t) (s.numFrames * s.numChannels * bytesPerSample);

    std::vector<std::uint8_t> b;
    putId (b, "RIFF");
    put32 (b, 0); // patched below
    putId (b, "WAVE");

    putId (b, "fmt ");
    put32 (b, 16);
    put16 (b, (std::uint32_t) s.formatTag);
    put16 (b, (std::uint32_t) s.numChannels);
    put32 (b, s.sampleRate);
    put32 (b, s.sampleRate * (std::uint32_t) (s.numChannels * bytesPerSample));
    put16 (b, (std::uint32_t) (s.numChannels * bytesPerSample));
    put16 (b, (std::uint32_t) s.bitsPerSample);

    for (auto& [id, length] : s.chunksBeforeData)
    {
        putId (b, id.c_str());
        put32 (b, length);
    }

    putId (b, "data");
    put32 (b, s.claimedDataBytes >= 0 ? (std::uint32_t) s.claimedDataBytes : dataBytes);

    for (std::int64_t f = 0; f < s.numFrames; ++f)
        for (int ch = 0; ch < s.numChannels; ++ch)
        {
            const double v = s.value (ch, f);
            if (s.formatTag == 3)
            {
                const float x = (float) v;
                std::uint32_t bits;
                std::memcpy (&bits, &x, 4);
                put32 (b, bits);
            }
            else if (s.bitsPerSample == 8)
                b.push_back ((std::uint8_t) (pcmCode (v, 8) + 128));
            else
            {
                const auto code = (std::uint32_t) pcmCode (v, s.bitsPerSample);
                for (int k = 0; k < bytesPerSample; ++k)
                    b.push_back ((std::uint8_t) (code >> (8 * k)));
            }
        }

    const auto riffSize = (std::uint32_t) (b.size() - 8);
    for (int k = 0; k < 4; ++k)
        b[4 + (size_t) k] = (std::uint8_t) (riffSize >> (8 * k));
    return b;
}

inline juce::File writeFile (const juce::File& folder, const juce::String& name, const std::vector<std::uint8_t>& bytes)
{
    auto f = folder.getChildFile (name);
    if (bytes.empty())
    {
        f.deleteFile();
        f.create(); // the framework deletes a file replaced with no data
    }
    else
        f.replaceWithData (bytes.data(), bytes.size());
    return f;
}
} // namespace ta::test
