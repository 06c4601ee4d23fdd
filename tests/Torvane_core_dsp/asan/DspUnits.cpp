#include "DspUnits.h"

#include <TA_dsp_modules/processor/TarvikProcessorModuleBase.cpp>
#include <Torvane_core/dsp/SimpleLevelAnalyzer2.cpp>
