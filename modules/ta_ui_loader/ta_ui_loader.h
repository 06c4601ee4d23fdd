/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 ta_ui_loader
  vendor:             Tarvik Audio
  version:            1.0.0
  name:               Tarvik Audio interface loader
  description:        Embedded-asset access, image loading with a shared decoding pool, thread pools stopped by waiting, accessibility texts, interface loader, deferred image resampling
  license:            Proprietary
  minimumCppStandard: 17
  dependencies:       juce_gui_basics wrenfield_smoothresizing

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define TA_UI_LOADER_H_INCLUDED

#include <juce_gui_basics/juce_gui_basics.h>
#include <wrenfield_smoothresizing/wrenfield_smoothresizing.h>
#include <gin/gin_resize.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ta_thread_utils/WaitingThreadPool.h"
#include "ta_binary_asset_utilities/BinaryAssetLoader.h"
#include "ta_binary_asset_utilities/SharedImageLoadingThreadPool.h"
#include "ta_binary_asset_utilities/BinaryAssetImageLoader.h"
#include "ta_accessibility_utils/AccessibilityProperties.h"
#include "ta_accessibility_utils/AccessibilityPropertiesLoader.h"

#include "ta_image_resampler/ResampledFrameCache.h"
#include "ta_image_resampler/DeferredImageResampler.h"
#include "ta_image_resampler/HitBoxMaskTester.h"
#include "ta_ui_loading/UILoader.h"
#include "ta_ui_loading/ComponentFactory.h"
#include "ta_ui_loading/ComponentFactoryRegistry.h"
#include "ta_ui_loading/components/GreyNotice.h"
#include "ta_ui_loading/components/ImageComponent.h"
#include "ta_ui_loading/components/TweenableComponent.h"
#include "ta_ui_loading/components/KnobComponent.h"
#include "ta_ui_loading/components/RadioButtonGroup.h"
#include "ta_ui_loading/components/SwitchLookAndFeel.h"
#include "ta_ui_loading/components/SwitchComponent.h"
#include "ta_ui_loading/components/HooverableSwitchComponent.h"
#include "ta_ui_loading/components/PlaceholderComponent.h"
#include "ta_ui_loading/components/ComboBox.h"
#include "ta_ui_loading/factories/ImageComponentFactory.h"
#include "ta_ui_loading/factories/TweenableComponentFactory.h"
#include "ta_ui_loading/factories/ComboBoxFactory.h"
#include "ta_ui_loading/factories/KnobComponentFactory.h"
#include "ta_ui_loading/factories/RadioButtonGroupFactory.h"
#include "ta_ui_loading/factories/SwitchFactory.h"
#include "ta_ui_loading/factories/HooverableFactory.h"
#include "ta_ui_loading/factories/PlaceholderComponentFactory.h"
