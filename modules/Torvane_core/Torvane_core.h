/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 Torvane_core
  vendor:             Tarvik Audio
  version:            1.0.0
  name:               Torvane family core
  description:        Family processor base, gate, meters, silence detector, EQ and speaker-dynamics modules
  license:            Proprietary
  minimumCppStandard: 17
  dependencies:       TA_core

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define TORVANE_CORE_H_INCLUDED

#include <TA_core/TA_core.h>

#include "state/TorvaneFamilyIds.h"
#include "processor/TorvaneProcessorBase.h"
