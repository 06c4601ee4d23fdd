/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 Torvane_core
  vendor:             Tarvik Audio
  version:            1.0.0
  name:               Torvane family core
  description:        Family processor base, gate, meters, silence detector, EQ and speaker-dynamics modules, interface factories
  license:            Proprietary
  minimumCppStandard: 17
  dependencies:       TA_core TA_dsp_modules wrenfield_processorgraph VEXA1DSP ta_ui_loader

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define TORVANE_CORE_H_INCLUDED

#include <TA_core/TA_core.h>
#include <TA_dsp_modules/TA_dsp_modules.h>
#include <wrenfield_processorgraph/wrenfield_processorgraph.h>
#include <VEXA1DSP/VEXA1DSP.h>
#include <ta_ui_loader/ta_ui_loader.h>

#include "state/TorvaneFamilyIds.h"
#include "dsp/Torvane_core_dsp.h"
#include "amp/Torvane_core_amp.h"
#include "cab/Torvane_core_cab.h"
#include "gui/Torvane_core_gui.h"
#include "processor/Torvane_core_processor.h"
#include "gui/cabinet/CabIrSelection.h"
#include "editor/EditorResources.h"
#include "editor/TorvaneEditorBase.h"
