/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 TA_core
  vendor:             Tarvik Audio
  version:            1.0.0
  name:               Tarvik Audio core
  description:        Maker's processor base, shared identifiers, parameters, settings, work buffer, logger, practice-tool engines, widget kit
  license:            Proprietary
  minimumCppStandard: 17
  dependencies:       juce_audio_utils juce_dsp

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define TA_CORE_H_INCLUDED

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <tuple>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/ta_Identifiers.h"
#include "core/ta_HostRules.h"
#include "core/ta_Parameters.h"
#include "state/ta_ByteBlockText.h"
#include "state/ta_CheckedXml.h"
#include "audio/ta_WavHelpers.h"
#include "audio/ta_ImpulseResponseFile.h"
#include "logging/ta_Logger.h"
#include "buffers/CendraBuffer.h"
#include "settings/SettingsManager.h"
#include "tools/PitchMPM.h"
#include "tools/Tuner.h"
#include "tools/Metronome.h"
#include "tools/MetronomeManager.h"
#include "tools/Recorder.h"
#include "tools/RecordingManager.h"
#include "panels/WebsiteNewsGetter.h"
#include "presets/StateAndPresetManager.h"
#include "presets/ExternalIRProcessorManager.h"
#include "presets/StateAndPresetManagerWithExternalIR.h"
#include "processor/TarvikProcessorBase.h"
#include "platform/SystemOpener.h"
#include "state/ParameterListener.h"
#include "state/GuiStateListener.h"
#include "state/ThreadSafeCallback.h"

#include "gui/FloatPrecisionPositioner.h"
#include "gui/FloatPrecisionWidgets.h"
#include "gui/MessageThreadUtils.h"
#include "gui/ColourTables.h"
#include "gui/ImageAssets.h"
#include "gui/FontTables.h"
#include "gui/ComponentNameTables.h"
#include "gui/TAImageAssetComponent.h"
#include "gui/DelvinImageToggleButton.h"
#include "gui/PopupKit.h"
#include "gui/TAPopupTextEditor.h"
#include "gui/KnobLookAndFeels.h"
#include "gui/ValuePopups.h"
#include "gui/KnobsAndFaders.h"
#include "gui/SvgButtons.h"
#include "gui/CabinetWidgets.h"
#include "gui/KitExtras.h"
#include "gui/SmartResize.h"
#include "gui/SharedDefaultLookAndFeel.h"
#include "gui/PresetButtonComponentWrapper.h"
#include "gui/LevelMeter.h"
#include "gui/BaseLookAndFeel.h"

#include "tools/SVGImage.h"
#include "tools/TunerComponentNames.h"
#include "tools/TunerButton.h"
#include "tools/TunerAssets.h"
#include "tools/TunerLook.h"
#include "tools/FineTuneSliderExtended.h"
#include "tools/TunerMuteButton.h"
#include "tools/TunerComponent.h"
#include "tools/TunerPopupWindow.h"
#include "tools/MetronomePopupParts.h"
#include "tools/MetronomePopupWindow.h"
#include "tools/MetronomeTrainerPopupWindow.h"
#include "tools/MetronomeAnimatedIconButton.h"
#include "tools/RecordingPopupWindow.h"
#include "tools/ConfirmDeleteRecordingPopupWindow.h"
#include "tools/RecordingFolderButton.h"
#include "tools/RecRedCircleIndicator.h"

#include "panels/TAMenuTextButton.h"
#include "panels/TABurgerDropDownMenu.h"
#include "panels/TAAboutWindow.h"
#include "panels/TASettingsLookAndFeel.h"
#include "panels/TASettingsSectionComponent.h"
#include "panels/TARecordingSettingsRows.h"
#include "panels/TASettingsComponent.h"
#include "panels/AudioDeviceSettingsPanel.h"
#include "panels/TADeviceSelector.h"
#include "panels/TAStandaloneInOutSettingsComponent.h"
#include "panels/TATabbedSettingsWindow.h"
#include "panels/TAPreferencesWindow.h"
#include "panels/TAGateSettingsComponent.h"
#include "panels/TAGateSettingsWindow.h"
#include "panels/WebsiteNewsManager.h"

#include "presets/PresetBarLook.h"
#include "presets/PresetList.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetManagerComponent.h"

#include "standalone/TarvikStandalonePluginHolder.h"
#include "standalone/TarvikStandaloneQuitSignals.h"
#include "standalone/TarvikWindowFrame.h"
#include "standalone/TarvikStandaloneDisplayConnection.h"
#include "standalone/TarvikStandaloneFilterWindow.h"
#include "standalone/TarvikStandaloneFilterApp.h"

#include "editor/TarvikEditorBase.h"
