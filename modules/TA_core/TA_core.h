/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 TA_core
  vendor:             Tarvik Audio
  version:            1.0.0
  name:               Tarvik Audio core
  description:        Maker's processor base, shared identifiers, parameters, settings, work buffer, logger, practice-tool engines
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
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/ta_Identifiers.h"
#include "core/ta_HostRules.h"
#include "core/ta_Parameters.h"
#include "state/ta_ByteBlockText.h"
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
