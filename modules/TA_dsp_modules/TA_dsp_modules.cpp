#include "TA_dsp_modules.h"

#include "processor/TarvikProcessorModuleBase.cpp"
#include "eq/SimpleEQProcessor.cpp"
#include "eq/SimpleEQComponent.cpp"
