#pragma once

// Parameter IDs of the product family; every file that includes this header owns a copy.
// The power switch: true means the plug-in processes.
static const juce::ParameterID PLUGIN_BYPASS_INVERSE_ID { "Bypass", 2 };
static const juce::ParameterID MAIN_GAIN_ID { "Amp-Gain", 1 };
