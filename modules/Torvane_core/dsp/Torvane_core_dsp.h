#pragma once

// Noise gate, silence detector and level meters of the family processor.
#include "EnvelopeFollower.h"
#include "AdaptiveGate.h"
#include "SkipGate.h"
#include "SimpleLevelAnalyzer2.h"
#include "TreeConnectedLevelMeterProcessor.h"
