#include <gtest/gtest.h>
#include <Torvane_core/Torvane_core.h>

#include "TestSignals.h"

namespace
{
using Meter = ta::TreeConnectedLevelMeterProcessor<2>;

const juce::Identifier leftKey { "peakLeftForTest" };
const juce::Identifier rightKey { "peakRightForTest" };

// Counts the writes of each property.
struct WriteCounter : public juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override { ++writes[id.toString()]; }
    std::map<juce::String, int> writes;
};

struct BoundMeter
{
    explicit BoundMeter (bool linked) : meter (linked, 60.0f)
    {
        meter.peakL.referTo (tree, leftKey, nullptr, 0.0f);
        meter.peakR.referTo (tree, rightKey, nullptr, 0.0f);
        tree.addListener (&counter);
    }

    juce::ValueTree tree { "GuiState" };
    Meter meter;
    WriteCounter counter;
};

// The timer of 60 Hz runs with a period of 1000 / 60 = 16 ms (truncated).
constexpr double periodMs = 16.0;

TEST (LevelMeter, DisplayFallsByTheDecayFactorPerTick)
{
    BoundMeter m (false);
    EXPECT_EQ (m.meter.getTimerInterval(), 16);
    m.meter.setDecayTime (280.0f);
    m.tree.setProperty (leftKey, 1.0, nullptr);
    m.meter.timerCallback();
    EXPECT_NEAR ((double) m.tree[leftKey], std::exp (-periodMs / 280.0), 1e-6);
    EXPECT_NEAR ((double) m.tree[leftKey], 0.9445, 1e-4);

    m.meter.timerCallback();
    EXPECT_NEAR ((float) m.meter.peakL.get(), std::exp (-2.0 * periodMs / 280.0), 1e-6);
}

TEST (LevelMeter, DefaultDecayIsTwoHundredMilliseconds)
{
    BoundMeter m (false);
    EXPECT_NEAR (m.meter.decayCoefficient.load(), std::exp (-periodMs / 200.0), 1e-12);
}

TEST (LevelMeter, ZeroDecayTimeOnlyRises)
{
    BoundMeter m (false);
    m.meter.setDecayTime (0.0f);
    EXPECT_EQ (m.meter.decayCoefficient.load(), 1.0);
    m.tree.setProperty (rightKey, 0.4, nullptr);
    for (int i = 0; i < 10; ++i)
        m.meter.timerCallback();
    EXPECT_FLOAT_EQ ((float) m.tree[rightKey], 0.4f);
}

TEST (LevelMeter, NewBlockPeakReplacesOnlyWhenAboveTheDecayedValue)
{
    BoundMeter m (false);
    m.meter.setDecayTime (280.0f);
    const float k = (float) std::exp (-periodMs / 280.0);
    m.tree.setProperty (leftKey, 0.8, nullptr);
    m.tree.setProperty (rightKey, 0.8, nullptr);

    m.meter.analyzer.blockPeak[0].store (0.5f);  // below 0.8 k
    m.meter.analyzer.blockPeak[1].store (0.95f); // above
    m.meter.newBlockAnalysed.store (true);
    m.meter.timerCallback();
    EXPECT_FLOAT_EQ ((float) m.tree[leftKey], 0.8f * k);
    EXPECT_FLOAT_EQ ((float) m.tree[rightKey], 0.95f);
    EXPECT_FALSE (m.meter.newBlockAnalysed.load());
}

// A linked meter publishes the larger channel on the left as well, writing the left property twice.
TEST (LevelMeter, LinkedMeterPublishesTheMaximumOnBothSides)
{
    BoundMeter m (true);
    m.tree.setProperty (leftKey, 0.0, nullptr);
    m.tree.setProperty (rightKey, 0.0, nullptr);
    m.counter.writes.clear();

    m.meter.analyzer.blockPeak[0].store (0.2f);
    m.meter.analyzer.blockPeak[1].store (0.5f);
    m.meter.newBlockAnalysed.store (true);
    m.meter.timerCallback();

    EXPECT_FLOAT_EQ ((float) m.tree[leftKey], 0.5f);
    EXPECT_FLOAT_EQ ((float) m.tree[rightKey], 0.5f);
    EXPECT_EQ (m.counter.writes[leftKey.toString()], 2);
    EXPECT_EQ (m.counter.writes[rightKey.toString()], 1);
}

TEST (LevelMeter, UnchangedValueIsNotWrittenButMissingPropertyIs)
{
    BoundMeter m (false);
    m.meter.setDecayTime (0.0f);
    m.meter.timerCallback(); // creates both properties at 0
    EXPECT_TRUE (m.tree.hasProperty (leftKey));
    EXPECT_TRUE (m.tree.hasProperty (rightKey));
    m.counter.writes.clear();
    m.meter.timerCallback();
    EXPECT_TRUE (m.counter.writes.empty());
}

// A raw sample of 0.99 latches the clip flag of its channel; 0.9899 does not.
TEST (LevelMeter, ClipLatchAtNinetyNinePercent)
{
    struct Case { float sample; int channel; bool clips; };
    for (const auto c : { Case { 0.99f, 0, true }, Case { 0.9899f, 0, false }, Case { -0.99f, 1, true },
                          Case { 0.9899f, 1, false }, Case { 1.5f, 1, true } })
        for (const int blockSize : { 1, 37, 512 })
        {
            BoundMeter m (false);
            m.meter.prepare ({ 48000.0, (juce::uint32) blockSize, 2 });
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            buffer.setSample (c.channel, blockSize / 2, c.sample);
            m.meter.process (juce::dsp::AudioBlock<float> (buffer));

            EXPECT_EQ (m.meter.clipped[(size_t) c.channel].load(), c.clips) << c.sample << " block " << blockSize;
            EXPECT_FALSE (m.meter.clipped[(size_t) (1 - c.channel)].load());
            EXPECT_EQ (m.meter.analyzer.samplePeak[(size_t) c.channel], 0.0f) << "cleared by the meter";

            // The flag stays latched until its reader clears it.
            buffer.clear();
            m.meter.process (juce::dsp::AudioBlock<float> (buffer));
            EXPECT_EQ (m.meter.clipped[(size_t) c.channel].load(), c.clips);
        }
}

using ta::test::RenderCase;

class LevelMeterRender : public ::testing::TestWithParam<RenderCase>
{
};

// A sine through the analyser: the ballistic peak (1 ms attack) settles at the amplitude; the tick
// publishes it at once.
TEST_P (LevelMeterRender, SinePeakIsPublished)
{
    const auto [rate, blockSize] = GetParam();
    BoundMeter m (false);
    m.meter.prepare ({ rate, (juce::uint32) blockSize, 2 });

    const int total = (int) (rate * 0.1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    float lastBlockPeak = 0.0f;
    for (int start = 0; start + blockSize <= total; start += blockSize)
    {
        ta::test::fillSine (buffer, 441.0, rate, 0.5f, start);
        buffer.applyGain (1, 0, blockSize, 0.5f);
        m.meter.process (juce::dsp::AudioBlock<float> (buffer));
        lastBlockPeak = m.meter.analyzer.blockPeak[0].load();
    }
    if (blockSize >= 37)
    {
        EXPECT_NEAR (lastBlockPeak, 0.5f, 0.03f) << "settled at the amplitude";
    }
    EXPECT_LE (lastBlockPeak, 0.5f);

    m.meter.timerCallback();
    EXPECT_FLOAT_EQ ((float) m.tree[leftKey], lastBlockPeak);
    EXPECT_NEAR ((float) m.tree[rightKey], 0.5f * (float) m.tree[leftKey], 0.02f);
    EXPECT_FALSE (m.meter.clipped[0].load());
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, LevelMeterRender,
                          ::testing::Values (RenderCase { 44100.0, 1 }, RenderCase { 44100.0, 37 }, RenderCase { 48000.0, 512 },
                                             RenderCase { 96000.0, 37 }, RenderCase { 96000.0, 512 }),
                          [] (const auto& caseInfo) { return std::to_string ((int) caseInfo.param.sampleRate) + "Hz_block" + std::to_string (caseInfo.param.blockSize); });

// prepare clears the analysis but not the display, which keeps falling from where it was.
TEST (LevelMeter, PrepareClearsAnalysisButNotTheDisplay)
{
    BoundMeter m (false);
    m.meter.setDecayTime (280.0f);
    m.meter.prepare ({ 48000.0, 64, 2 });
    juce::AudioBuffer<float> buffer (2, 64);
    ta::test::fillSine (buffer, 1000.0, 48000.0, 0.7f);
    m.meter.process (juce::dsp::AudioBlock<float> (buffer));
    m.meter.timerCallback();
    const float shown = m.meter.peakL.get();
    ASSERT_GT (shown, 0.0f);

    m.meter.prepare ({ 48000.0, 64, 2 });
    EXPECT_EQ (m.meter.analyzer.blockPeak[0].load(), 0.0f);
    EXPECT_EQ (m.meter.analyzer.samplePeak[0], 0.0f);
    EXPECT_EQ (m.meter.peakL.get(), shown);

    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    m.meter.process (juce::dsp::AudioBlock<float> (buffer));
    // The filter starts from 0: one sample with the 1 ms attack reaches well below 0.5.
    EXPECT_LT (m.meter.analyzer.blockPeak[0].load(), 0.1f);

    m.meter.newBlockAnalysed.store (false);
    m.meter.timerCallback();
    EXPECT_FLOAT_EQ (m.meter.peakL.get(), shown * (float) std::exp (-periodMs / 280.0));
}

// More channels or samples than prepared: nothing is written past the analyser's state.
TEST (LevelMeter, OversizedBlockIsHandledSafely)
{
    BoundMeter m (false);
    m.meter.prepare ({ 48000.0, 64, 2 });
    juce::AudioBuffer<float> buffer (4, 300);
    ta::test::fillSine (buffer, 200.0, 48000.0, 0.995f);
    m.meter.process (juce::dsp::AudioBlock<float> (buffer));
    EXPECT_TRUE (m.meter.clipped[0].load());
    EXPECT_TRUE (m.meter.clipped[1].load());
    EXPECT_EQ (m.meter.analyzer.blockPeak.size(), 2u);
}
} // namespace

// The analyser's ballistics are the framework's peak ballistics filter: every block's ballistic and
// raw peaks are exactly those of the framework's filter run sample by sample with the meter's times.
TEST (SimpleLevelAnalyzer2, BlockPeaksAreTheFrameworksBallisticsExactly)
{
    for (const auto& c : std::vector<ta::test::RenderCase> { { 44100.0, 64 }, { 48000.0, 1 }, { 96000.0, 37 }, { 48000.0, 512 } })
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, block " << c.blockSize);

        Meter meter (false, 60.0f);
        meter.prepare ({ c.sampleRate, (juce::uint32) c.blockSize, 2 });

        juce::dsp::BallisticsFilter<float> reference;
        reference.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
        reference.prepare ({ c.sampleRate, (juce::uint32) c.blockSize, 2 });
        reference.setAttackTime (1.0f);
        reference.setReleaseTime (10.0f);
        reference.reset();

        // A decaying note on the left, its inverted half on the right, then silence.
        auto left = ta::test::pluckedString (196.0, c.sampleRate, 6000, 0.9f);
        left.resize (left.size() + 3000, 0.0f);
        std::vector<float> right (left.size());
        for (size_t i = 0; i < left.size(); ++i)
            right[i] = -0.5f * left[i];

        for (size_t start = 0; start + (size_t) c.blockSize <= left.size(); start += (size_t) c.blockSize)
        {
            float* channels[] = { left.data() + start, right.data() + start };
            meter.analyzer.process (juce::dsp::AudioBlock<float> (channels, 2, (size_t) c.blockSize));

            for (int ch = 0; ch < 2; ++ch)
            {
                float ballistic = 0.0f, raw = 0.0f;
                for (int i = 0; i < c.blockSize; ++i)
                {
                    ballistic = juce::jmax (ballistic, std::abs (reference.processSample (ch, channels[ch][i])));
                    raw = juce::jmax (raw, std::abs (channels[ch][i]));
                }
                ASSERT_EQ (meter.analyzer.blockPeak[(size_t) ch].load(), ballistic) << "channel " << ch << ", block at " << start;
                ASSERT_EQ (meter.analyzer.samplePeak[(size_t) ch], raw) << "channel " << ch << ", block at " << start;
                meter.analyzer.samplePeak[(size_t) ch] = 0.0f;
            }
        }
    }
}

// The analysis is shared where it would repeat itself: a channel equal to the one before (a mono signal
// on both outputs) and a twin meter fed the same blocks. Every meter still ends each block with the
// framework's ballistics exactly, also when the channels part and when the twins were prepared apart.
TEST (SimpleLevelAnalyzer2, SharedAnalysisGivesEveryMeterItsOwnExactLevels)
{
    constexpr double rate = 48000.0;
    constexpr int block = 128;

    struct Case
    {
        const char* name;
        double twinRate; // the twin's own rate: different coefficients, so nothing may be shared
    };

    for (const auto& c : { Case { "twins alike", rate }, Case { "twin prepared apart", 44100.0 } })
    {
        SCOPED_TRACE (c.name);

        Meter meter (false, 60.0f), twin (true, 60.0f);
        meter.prepare ({ rate, (juce::uint32) block, 2 });
        twin.prepare ({ c.twinRate, (juce::uint32) block, 2 });

        std::array<juce::dsp::BallisticsFilter<float>, 2> references;
        for (auto* r : { &references[0], &references[1] })
        {
            r->setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
            r->setAttackTime (1.0f);
            r->setReleaseTime (10.0f);
        }
        references[0].prepare ({ rate, (juce::uint32) block, 2 });
        references[1].prepare ({ c.twinRate, (juce::uint32) block, 2 });

        // The same note on both channels for a while, then the right one at half level, then silence.
        auto left = ta::test::pluckedString (110.0, rate, 8000, 1.0f);
        left.resize (left.size() + 2000, 0.0f);
        auto right = left;
        for (size_t i = 4000; i < 6000; ++i)
            right[i] *= 0.5f;

        for (size_t start = 0; start + (size_t) block <= left.size(); start += (size_t) block)
        {
            float* channels[] = { left.data() + start, right.data() + start };
            meter.processWithTwin (juce::dsp::AudioBlock<float> (channels, 2, (size_t) block), twin);

            for (size_t m = 0; m < 2; ++m)
            {
                auto& reference = references[m];
                const auto& analyzer = m == 0 ? meter.analyzer : twin.analyzer;
                for (int ch = 0; ch < 2; ++ch)
                {
                    float ballistic = 0.0f;
                    for (int i = 0; i < block; ++i)
                        ballistic = juce::jmax (ballistic, std::abs (reference.processSample (ch, channels[ch][i])));
                    ASSERT_EQ (analyzer.blockPeak[(size_t) ch].load(), ballistic)
                        << "meter " << m << ", channel " << ch << ", block at " << start;
                }
            }
            // The loudest samples reach the clip level on both meters alike.
            EXPECT_EQ (meter.clipped[0].load(), twin.clipped[0].load());
            EXPECT_EQ (meter.clipped[1].load(), twin.clipped[1].load());
        }
        EXPECT_TRUE (meter.clipped[0].load());
        EXPECT_TRUE (meter.clipped[1].load());
    }
}
