#pragma once

// The DSP units of the noise gate, silence detector, meters, mixers and module base, on their own:
// just the framework modules they need, without the rest of the shared code.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <TA_dsp_modules/dsp/MixerCommon.h>
#include <TA_dsp_modules/dsp/BypassMixer.h>
#include <TA_dsp_modules/dsp/DryWetMixer.h>
#include <TA_dsp_modules/processor/TarvikProcessorModuleBase.h>

#include <Torvane_core/dsp/EnvelopeFollower.h>
#include <Torvane_core/dsp/AdaptiveGate.h>
#include <Torvane_core/dsp/SkipGate.h>
#include <Torvane_core/dsp/SimpleLevelAnalyzer2.h>
#include <Torvane_core/dsp/TreeConnectedLevelMeterProcessor.h>
