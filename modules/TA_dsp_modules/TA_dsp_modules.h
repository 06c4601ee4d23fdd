/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 TA_dsp_modules
  vendor:             Tarvik Audio
  version:            1.0.0
  name:               TA_dsp_modules
  description:        Maker's DSP modules: module base and developer editors, bypass and dry/wet mixers, seven-band EQ
  license:            Proprietary
  minimumCppStandard: 17
  dependencies:       TA_core

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define TA_DSP_MODULES_H_INCLUDED

#include <TA_core/TA_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "core/ta_MakerModuleIds.h"
#include "dsp/MixerCommon.h"
#include "dsp/BypassMixer.h"
#include "dsp/DryWetMixer.h"
#include "processor/TarvikProcessorModuleBase.h"
#include "processor/TarvikProcessorModuleEditorBase.h"
#include "eq/SimpleEQProcessor.h"
#include "eq/SimpleEQComponent.h"
#include "editors/ParameterKnobs.h"
#include "editors/DoublerComponent.h"
#include "editors/PitcherComponent.h"
#include "editors/PannerComponent.h"
#include "editors/SignalsmithReverbComponent.h"
