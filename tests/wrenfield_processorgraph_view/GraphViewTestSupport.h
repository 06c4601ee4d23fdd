#pragma once

#include <GraphTestModules.h>
#include <MessageLoop.h>
#include <ApplicationXErrorHandling.h>
#include <gtest/gtest.h>

namespace graphview
{
// A module with an editor of its own, a bypass parameter, programs and optional MIDI ports.
class ViewModule : public graphtest::TestModule
{
public:
    ViewModule (juce::String name, bool midiIn = false, bool midiOut = false, int programs = 1)
        : TestModule (std::move (name)), midiInput (midiIn), midiOutput (midiOut), numPrograms (programs)
    {
        addParameter (gain = new juce::AudioParameterFloat (juce::ParameterID { "gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f));
        addParameter (bypass = new juce::AudioParameterBool (juce::ParameterID { "bypass", 1 }, "Bypass", false));
        ++numAlive;
    }
    ~ViewModule() override { --numAlive; }

    bool acceptsMidi() const override { return midiInput; }
    bool producesMidi() const override { return midiOutput; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor (*this); }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass; }
    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int p) override { currentProgram = p; }
    const juce::String getProgramName (int p) override { return "Program " + juce::String (p + 1); }

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterBool* bypass = nullptr;
    const bool midiInput, midiOutput;
    const int numPrograms;
    int currentProgram = 0;
    inline static int numAlive = 0;
};

// Ids 0 "A" (stereo, MIDI both ways), 1 "B" (stereo), 2 a module with a very long name,
// 3 "P" with three programs, 4 "Q" with fifty.
inline Wrenfield::ModuleFactory::ModuleMap makeViewModuleMap()
{
    Wrenfield::ModuleFactory::ModuleMap map;
    map[0] = [] { return std::make_unique<ViewModule> ("A", true, true); };
    map[1] = [] { return std::make_unique<ViewModule> ("B"); };
    map[2] = [] { return std::make_unique<ViewModule> ("A module whose name is far too long to fit in one ordinary box"); };
    map[3] = [] { return std::make_unique<ViewModule> ("P", false, false, 3); };
    map[4] = [] { return std::make_unique<ViewModule> ("Q", false, false, 50); };
    return map;
}

// A mouse event as the framework would deliver it to `target`, at `position` in its coordinates.
inline juce::MouseEvent mouseEventAt (juce::Component& target, juce::Point<float> position, bool dragged = true,
                                      juce::Component* originator = nullptr, juce::ModifierKeys mods = {})
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target,
                             originator != nullptr ? originator : &target, juce::Time::getCurrentTime(), position, juce::Time::getCurrentTime(),
                             1, dragged);
}
} // namespace graphview
