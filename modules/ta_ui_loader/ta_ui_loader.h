/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 ta_ui_loader
  vendor:             Tarvik Audio
  version:            1.0.0
  name:               Tarvik Audio interface loader
  description:        Embedded-asset access, image loading with a shared decoding pool, accessibility texts
  license:            Proprietary
  minimumCppStandard: 17
  dependencies:       juce_gui_basics

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define TA_UI_LOADER_H_INCLUDED

#include <juce_gui_basics/juce_gui_basics.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ta_binary_asset_utilities/BinaryAssetLoader.h"
#include "ta_binary_asset_utilities/SharedImageLoadingThreadPool.h"
#include "ta_binary_asset_utilities/BinaryAssetImageLoader.h"
#include "ta_accessibility_utils/AccessibilityProperties.h"
#include "ta_accessibility_utils/AccessibilityPropertiesLoader.h"
