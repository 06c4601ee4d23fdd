#pragma once

#include <choc/audio/choc_AudioFileFormat.h>

#include "SideChainEQ.h"
#include "ImpulseResponseNormaliser.h"
#include "AudioFileDataConversion.h"
#include "ConvolutionEngine.h"
#include "CabConfig.h"
#include "CabProcessor.h"
#include "CabProcessorEditor.h"
#include "VEXA1Processor.h"
#include "VEXAProcessorEditor.h"
