/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 wrenfield_processorgraph
  vendor:             Wrenfield
  version:            1.0.0
  name:               wrenfield_processorgraph
  description:        Module factory and processor graph with its XML format
  license:            Proprietary
  minimumCppStandard: 17
  dependencies:       TA_core

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define WRENFIELD_PROCESSORGRAPH_H_INCLUDED

#include <TA_core/TA_core.h>

#include <optional>
#include <unordered_map>

#include "graph/ModuleFactory.h"
#include "graph/ModuleWindow.h"
#include "graph/ProcessorGraph.h"
#include "graph/GraphEditorPanel.h"
#include "graph/GraphDocumentComponent.h"
