#pragma once

// The product's amp parameter IDs; every file that includes this header owns a copy.
static const juce::ParameterID CHANNEL_ID { "Channel", 1 };
static const juce::ParameterID PEDAL_ID { "Pedal", 1 };
