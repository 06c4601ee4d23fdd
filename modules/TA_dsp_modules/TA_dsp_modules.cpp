#include "TA_dsp_modules.h"

#include "processor/TarvikProcessorModuleBase.cpp"
