#pragma once

namespace Wrenfield
{
// Registry from an integer module id to a function that builds a new, unprepared processor.
// Built once by the product from its module map and never changed afterwards.
class ModuleFactory
{
public:
    using ModuleCreator = std::function<std::unique_ptr<juce::AudioProcessor>()>;
    using ModuleMap = std::unordered_map<int, ModuleCreator>;

    // The creator at position i is registered under id i.
    ModuleFactory (std::initializer_list<ModuleCreator> creators);
    explicit ModuleFactory (const std::vector<ModuleCreator>& creators);

    // The map becomes the registry unchanged.
    explicit ModuleFactory (ModuleMap moduleMap);

    // Null when no creator is registered under `id`; the caller owns the result.
    std::unique_ptr<juce::AudioProcessor> createProcessor (int id) const;

    // Names of all registered modules in ascending id order. Builds and destroys each module once.
    juce::StringArray getNames() const;

    int getNumModules() const;

private:
    ModuleMap creators;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleFactory)
};
} // namespace Wrenfield
