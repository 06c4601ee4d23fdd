#include "ta_ui_loader.h"

#include "ta_binary_asset_utilities/BinaryAssetLoader.cpp"
#include "ta_binary_asset_utilities/SharedImageLoadingThreadPool.cpp"
#include "ta_binary_asset_utilities/BinaryAssetImageLoader.cpp"
#include "ta_accessibility_utils/AccessibilityProperties.cpp"
#include "ta_accessibility_utils/AccessibilityPropertiesLoader.cpp"
