#pragma once

// The maker's shared vocabulary: parameter IDs, settings keys and language names.
// Code refers to these constants, never to their texts.

namespace TarvikAudio::Core::Params
{
inline const juce::ParameterID INPUT_GAIN_ID { "Input-Volume", 1 };
inline const juce::ParameterID OUTPUT_GAIN_ID { "Output-Volume", 1 };
inline const juce::ParameterID GATE_ON_ID { "Gate-Enable", 1 };
inline const juce::ParameterID GATE_MODE_ID { "Gate-Mode", 1 };
inline const juce::ParameterID GATE_THRESHOLD_ID { "Gate-Threshold", 1 };

enum GateMode
{
    Soft = 0,
    Hard = 1
};
} // namespace TarvikAudio::Core::Params

// Ranges and defaults of the maker's parameters; also read by the gate settings panel.
namespace TarvikAudio::Core::Defaults
{
inline constexpr float inputGainRangeMin = -24.0f;
inline constexpr float inputGainRangeMax = 12.0f;
inline constexpr float inputGainRangeStep = 0.1f;
inline constexpr float inputGainDefaultValue = 0.0f;

inline constexpr float outputGainRangeMin = -12.0f;
inline constexpr float outputGainRangeMax = 6.0f;
inline constexpr float outputGainRangeStep = 0.1f;
inline constexpr float outputGainDefaultValue = 0.0f;

inline constexpr float gateRangeMin = -127.0f;
inline constexpr float gateRangeMax = 20.0f;
inline constexpr float gateRangeStep = 0.5f;
inline constexpr float gateDefaultThreshold = -60.0f;
inline constexpr float gateThresholdVisualCenter = -60.0f;
} // namespace TarvikAudio::Core::Defaults

// Settings-file keys: every file that includes this header owns its own copy.
static const juce::String REC_OGG_FORMAT { "rec-ogg-format" };
static const juce::String REC_FOLDER_DIR { "rec-folder-dir" };
static const juce::String TOOLTIPS_OFF { "dont-show-tooltips" };
static const juce::String TOOLTIPS_LANGUAGE { "tooltips-language" };
static const juce::String VALUE_POPUPS_OFF { "dont-show-value-popups" };

// Tooltip languages, by their own names.
namespace ta::LocalizationOptions
{
static const juce::String english { "English" };
static const juce::String german { juce::CharPointer_UTF8 ("Deutsch") };
static const juce::String spanish { juce::CharPointer_UTF8 ("Espa\xc3\xb1ol") };
static const juce::String french { juce::CharPointer_UTF8 ("Fran\xc3\xa7" "ais") };
static const juce::String polish { juce::CharPointer_UTF8 ("Polski") };
static const juce::String portuguese { juce::CharPointer_UTF8 ("Portugu\xc3\xaas") };
static const juce::String japanese { juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e") };
static const juce::String chinese { juce::CharPointer_UTF8 ("\xe4\xb8\xad\xe6\x96\x87") };
} // namespace ta::LocalizationOptions
