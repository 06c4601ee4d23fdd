/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 wrenfield_sortinglayers
  vendor:             Wrenfield
  version:            1.0.0
  name:               wrenfield_sortinglayers
  description:        Z-order layers for the children of one component
  license:            Proprietary
  minimumCppStandard: 17
  dependencies:       juce_gui_basics

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define WRENFIELD_SORTINGLAYERS_H_INCLUDED

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

#include "layers/SortingLayerManager.h"
