// The whole processor's output on the product's guitar material stays what it was when the fixtures
// in tests/fixtures/render were written (tools/render_fixtures): faster code paths may change the
// sound only by float rounding, at least 80 dB below the signal.

#include "ProductRender.h"

#include <cmath>
#include <fstream>

namespace
{
std::vector<float> readFixture (const juce::String& name)
{
    const auto path = juce::File (TORVANE_SOURCE_DIR).getChildFile ("tests/fixtures/render").getChildFile (name);
    std::ifstream in (path.getFullPathName().toStdString(), std::ios::binary | std::ios::ate);
    if (! in)
        return {};
    std::vector<float> v ((size_t) in.tellg() / sizeof (float));
    in.seekg (0);
    in.read (reinterpret_cast<char*> (v.data()), (std::streamsize) (v.size() * sizeof (float)));
    return v;
}

// Energy of the difference relative to the energy of the reference, in dB.
double differenceDb (const float* actual, const float* expected, size_t n)
{
    double error = 0.0, signal = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const auto d = (double) actual[i] - (double) expected[i];
        error += d * d;
        signal += (double) expected[i] * expected[i];
    }
    return 10.0 * std::log10 (std::max (error, 1.0e-30) / std::max (signal, 1.0e-30));
}

TEST (OutputParity, TheOutputMatchesTheReferenceRenderOnBothChannels)
{
    for (const auto& s : proctest::renderFixtureCases())
    {
        const auto name = proctest::renderFixtureName (s);
        SCOPED_TRACE (name.toStdString());

        const auto expected = readFixture (name);
        ASSERT_FALSE (expected.empty()) << "missing fixture (rerun tools/render_fixtures)";

        const auto actual = proctest::renderProduct (s);
        const auto kept = (size_t) proctest::renderFixtureChannels (s);
        ASSERT_EQ (actual.size() / 2 * kept, expected.size()) << "the cabinet's response never arrived, or the material changed";

        // A one-channel reference stands for both outputs.
        const auto n = actual.size() / 2;
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto* reference = expected.data() + (ch % kept) * n;
            double signal = 0.0;
            for (size_t i = 0; i < n; ++i)
                signal += (double) reference[i] * reference[i];
            EXPECT_GT (std::sqrt (signal / (double) n), 1.0e-3) << "channel " << ch << ": the reference is silent";
            EXPECT_LT (differenceDb (actual.data() + ch * n, reference, n), -80.0) << "channel " << ch;
        }
    }
}
} // namespace
