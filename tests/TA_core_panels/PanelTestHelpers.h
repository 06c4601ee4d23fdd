#pragma once

#include "EditorTestHarness.h"
#include "GuiTestHelpers.h"
#include "ImageChecks.h"

namespace ta::test
{
// The product's settings store made afresh for one test, from no file or from the given text
// (text that does not parse makes the store's "unreadable" state); the default recordings
// folder is removed too. Everything is removed again afterwards.
class FreshSettings
{
public:
    explicit FreshSettings (const juce::String& fileText = {}, bool writeFile = false)
    {
        reset();
        if (writeFile)
        {
            file().getParentDirectory().createDirectory();
            file().replaceWithText (fileText);
        }
    }

    ~FreshSettings() { reset(); }

    static juce::File file() { return SettingsManager::getDefaultSettingsFile(); }
    static SettingsManager& store() { return *SettingsManager::singletonHolder.get(); }
    static juce::File makerDocumentsFolder() { return RecordingManager::getDefaultRecordingsFolder().getParentDirectory(); }

    // The settings file with a root of one attribute.
    static juce::String fileWith (const juce::String& key, const juce::String& value)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TorvaneKRV450 " + key + "=\"" + value + "\"/>\n";
    }

    static constexpr const char* unreadableText = "<TorvaneKRV450 this is not xml";

private:
    static void reset()
    {
        SettingsManager::singletonHolder.deleteInstance();
        file().deleteFile();
        makerDocumentsFolder().deleteRecursively();
    }
};

// Clicks a button as the user does (the framework's click, toggling and radio groups included).
inline void userClick (juce::Button& b)
{
    b.triggerClick();
    dispatchPendingMessages();
}

// The colour at the centre of a rectangle of an image.
inline juce::Colour colourAt (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
}
} // namespace ta::test
