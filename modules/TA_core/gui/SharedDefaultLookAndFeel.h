#pragma once

namespace ta
{
// Makes one process-wide instance of LookAndFeelType the framework's default look-and-feel while
// any holder exists. An editor holds one for its life: with two editors open (two instances of
// the plug-in in one host) closing either keeps the other's look, and only the last one to close
// puts the framework's own default back, and only if nothing else has replaced it meanwhile.
// Message thread only.
template <typename LookAndFeelType>
class SharedDefaultLookAndFeel
{
public:
    SharedDefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (&shared.getObject()); }

    ~SharedDefaultLookAndFeel()
    {
        const auto isLastHolder = shared.getReferenceCount() == 1;
        if (isLastHolder && &juce::LookAndFeel::getDefaultLookAndFeel() == &shared.getObject())
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    LookAndFeelType& get() const noexcept { return shared.getObject(); }

private:
    juce::SharedResourcePointer<LookAndFeelType> shared;

    JUCE_DECLARE_NON_COPYABLE (SharedDefaultLookAndFeel)
};
} // namespace ta
