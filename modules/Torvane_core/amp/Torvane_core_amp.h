#pragma once

// The amp stage: conversion to the model rate, per-model gains and equalisers, model crossfades,
// the model manager, the amp configuration and the amp module.
#include <map>
#include <random>
#include <sstream>
#include <unordered_map>
#include <variant>

// The stage's vector loops (resampler, filter cascades, crossfade mix) run in SSE2 lanes wherever
// the target has it: every x86-64 build.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define TARVIK_AMP_SSE2 1
#else
 #define TARVIK_AMP_SSE2 0
#endif

#include <nlohmann/json.hpp>
#include <chowdsp/SmoothedBufferValue.h>
#include <chowdsp/SoftClipper.h>
#include <math_approx/math_approx.hpp>
#include <nam/activations.h>
#include <nam/dsp.h>
#include <nam/get_dsp.h>
#include <nam/wavenet.h>
#include <NeuralAudio/NeuralModel.h>
#include <RTNeural/RTNeural.h>
#include <RTNeural/torch_helpers.h>

#include "BiquadCascade.h"
#include "AudioResampler.h"
#include "MultibandEQ.h"
#include "SmoothedParameterBuffer.h"
#include "CrossfadingEngineManager.h"
#include "AmpModelState.h"
#include "DecibelsFullScale.h"
#include "ContainerHighPass.h"
#include "ModelsManager.h"
#include "TorvaneConfigBase.h"
#include "AmpProcessor.h"
#include "AmpProcessorEditor.h"
