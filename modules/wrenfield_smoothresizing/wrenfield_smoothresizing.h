/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 wrenfield_smoothresizing
  vendor:             Wrenfield
  version:            1.0.0
  name:               wrenfield_smoothresizing
  description:        Sub-pixel placement of components by transform, fitted text in float rectangles
  license:            Proprietary
  minimumCppStandard: 17
  dependencies:       juce_gui_basics

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define WRENFIELD_SMOOTHRESIZING_H_INCLUDED

#include <juce_gui_basics/juce_gui_basics.h>

#include "resizing/ComponentResizer.h"
