#pragma once

namespace TarvikAudio::UILoading
{
// An empty combo box named after its element; its owner fills it.
class ComboBox : public juce::ComboBox
{
public:
    explicit ComboBox (const UILoader::ComponentMetadata& metadata) : juce::ComboBox (metadata.name) {}
};
} // namespace TarvikAudio::UILoading
