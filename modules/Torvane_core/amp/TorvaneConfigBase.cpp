// Makes an AmpModelState for each parameter record, keyed by the manager's container for its id;
// emplace keeps the state that got the key first.
void TorvaneConfigBase::setupModelStates (TarvikAudio::ModelsManager& manager, ModelStateMap& modelStates) const
{
    for (const auto& [id, record] : modelParams)
    {
        auto* container = manager.getContainer (id);
        auto state = std::make_unique<AmpModelState> (record);
        modelStates.emplace (container, std::move (state));
    }
}
