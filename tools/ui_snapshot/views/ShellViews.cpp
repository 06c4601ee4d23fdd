// The standalone application's shell: the main window (strip and editor) and the settings
// window's "Input"/"Output" page.
//
//   --view app                       the main window as it opens on a first start (input muted)
//   --standalone --view settings-io  the page with a two-input, two-output interface
//   --standalone --view settings-io none   the page on a machine without an audio device
#include "../SnapshotViews.h"

#include "ApplicationXErrorHandling.h"
#include "FakeAudioDevice.h"
#include "MessageLoop.h"

namespace
{
using ta::snapshot::View;

// Kept until the framework shuts down (after the tool's own editor is gone).
template <typename Object>
struct KeptUntilShutdown : juce::DeletedAtShutdown
{
    std::unique_ptr<Object> object;
};

template <typename Object>
Object& keepUntilShutdown (std::unique_ptr<Object> object)
{
    auto* holder = new KeptUntilShutdown<Object>();
    holder->object = std::move (object);
    return *holder->object;
}

juce::TarvikStandaloneFilterWindow* appWindow = nullptr;

bool windowFaceIsReady()
{
    auto* processor = dynamic_cast<TorvaneProcessor*> (appWindow->getAudioProcessor());
    if (processor == nullptr)
        return true;
    for (auto* c : processor->getUILoader().getComponents())
        if (auto* r = dynamic_cast<TarvikAudio::ImageResampler::DeferredImageResampler*> (c); r != nullptr && ! r->isResamplingFinished())
            return false;
    return true;
}

struct SettingsIoDevices
{
    juce::AudioDeviceManager manager;
    juce::Value muteInput { true };
    // "none": the application's own holder on this machine's devices (none on a virtual display).
    std::unique_ptr<juce::TarvikStandalonePluginHolder> holder;
};

const ta::snapshot::ViewRegistration shellViews {
    { "app",
      { [] (TorvaneEditor&)
        {
            ta::test::ignoreXErrorsAsTheApplicationDoes();
            // No settings: the first start of a new user (input muted, window centred).
            appWindow = &keepUntilShutdown (std::make_unique<juce::TarvikStandaloneFilterWindow> (
                "Torvane - KRV 450", juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                nullptr, false));
            // As the application shows it: with the system's title bar.
            appWindow->setUsingNativeTitleBar (true);
            appWindow->setVisible (true);
        },
        [] (TorvaneEditor&)
        {
            const auto deadline = juce::Time::getMillisecondCounter() + 20000u;
            while (! windowFaceIsReady() && juce::Time::getMillisecondCounter() < deadline)
                ta::test::runMessageLoopFor (50);
            ta::test::runMessageLoopFor (200);
        },
        [] (TorvaneEditor&) -> juce::Component* { return appWindow->getContentComponent(); } } },
    { "settings-io",
      { [] (TorvaneEditor& editor)
        {
            auto& devices = keepUntilShutdown (std::make_unique<SettingsIoDevices>());
            if (! ta::snapshot::viewArguments().contains ("none"))
            {
                auto interface = ta::test::makeFakeDevice ("USB Audio Interface", 2, 2);
                interface.inputNames = { "Guitar (Hi-Z)", "Line 2" };
                interface.outputNames = { "Monitor L", "Monitor R" };
                devices.manager.addAudioDeviceType (std::make_unique<ta::test::FakeAudioIODeviceType> (
                    "ALSA", std::vector<ta::test::FakeDeviceSpec> { interface, ta::test::makeFakeDevice ("Built-in Audio", 2, 2) }));
                devices.manager.addAudioDeviceType (std::make_unique<ta::test::FakeAudioIODeviceType> (
                    "JACK", std::vector<ta::test::FakeDeviceSpec> { ta::test::makeFakeDevice ("system", 2, 2) }));
                juce::AudioDeviceManager::AudioDeviceSetup setup;
                setup.useDefaultInputChannels = false;
                setup.inputChannels.setBit (0);
                devices.manager.initialise (1, 2, nullptr, true, {}, &setup);
            }
            else
            {
                devices.holder = std::make_unique<juce::TarvikStandalonePluginHolder> (nullptr, false);
            }

            editor.openStandaloneSettingsWindow();
            auto& manager = devices.holder != nullptr ? devices.holder->deviceManager : devices.manager;
            auto& muteInput = devices.holder != nullptr ? devices.holder->shouldMuteInput : devices.muteInput;
            editor.tabbedSettingsWindow.getInOutSettingsComponent().setup (manager, 1, 2, muteInput);
            editor.placeBasePopupComponents();
        } } },
};
} // namespace
