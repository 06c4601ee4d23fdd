#pragma once

namespace ta
{
// Runs work at once on the message thread; from any other thread it is posted there and runs
// only if the component still exists then.
template <typename ComponentType>
void callOnMessageThread (ComponentType* component, std::function<void (ComponentType&)> work)
{
    if (component == nullptr)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        work (*component);
        return;
    }

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ComponentType> (component), work = std::move (work)]
                                     {
                                         if (auto* c = safe.getComponent())
                                             work (*c);
                                     });
}
} // namespace ta
