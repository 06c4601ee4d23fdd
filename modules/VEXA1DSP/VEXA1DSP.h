/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 VEXA1DSP
  vendor:             Tarvik Audio
  version:            1.0.0
  name:               VEXA1DSP
  description:        Speaker-dynamics network
  license:            Proprietary
  minimumCppStandard: 17
  dependencies:       juce_dsp

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define VEXA1DSP_H_INCLUDED

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

#include "dsp/VEXA1DSP.h"
