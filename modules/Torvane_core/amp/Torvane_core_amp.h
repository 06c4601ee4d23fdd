#pragma once

// The amp stage: conversion to the model rate, per-model gains and equalisers, model crossfades.
#include "AudioResampler.h"
#include "MultibandEQ.h"
#include "SmoothedParameterBuffer.h"
#include "CrossfadingEngineManager.h"
