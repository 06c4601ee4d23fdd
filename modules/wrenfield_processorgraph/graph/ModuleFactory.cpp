/*
 * Keeps a map from module id to creator, filled from a list (position i becomes id i) or taken
 * whole from a ready map. Each lookup builds a fresh processor. Listing names builds every module
 * once, in sorted id order.
 */
namespace Wrenfield
{
ModuleFactory::ModuleFactory (std::initializer_list<ModuleCreator> list)
    : ModuleFactory (std::vector<ModuleCreator> (list))
{
}

ModuleFactory::ModuleFactory (const std::vector<ModuleCreator>& list)
{
    creators.max_load_factor (1.0f);
    for (size_t i = 0; i < list.size(); ++i)
        creators.emplace ((int) i, list[i]);
}

ModuleFactory::ModuleFactory (ModuleMap moduleMap)
    : creators (std::move (moduleMap))
{
    creators.max_load_factor (1.0f);
}

std::unique_ptr<juce::AudioProcessor> ModuleFactory::createProcessor (int id) const
{
    const auto it = creators.find (id);
    // A registered but empty function counts as missing, so the caller gets null instead of the
    // std::bad_function_call an empty call would throw.
    if (it == creators.end() || ! it->second)
        return nullptr;
    return it->second();
}

juce::StringArray ModuleFactory::getNames() const
{
    std::vector<int> ids;
    ids.reserve (creators.size());
    for (const auto& entry : creators)
        ids.push_back (entry.first);
    // Map iteration has no order. Sorting makes position k of the result the k-th smallest id,
    // e.g. ids {0, 2, 5} give names at 0, 1, 2.
    std::sort (ids.begin(), ids.end());

    juce::StringArray names;
    for (auto id : ids)
    {
        if (auto module = createProcessor (id))
        {
            names.add (module->getName());
        }
        else
        {
            // Keep the positions aligned with the ids.
            juce::Logger::writeToLog ("Error: module " + juce::String (id) + " could not be created");
            names.add ({});
        }
    }
    return names;
}

int ModuleFactory::getNumModules() const
{
    return (int) creators.size();
}
} // namespace Wrenfield
