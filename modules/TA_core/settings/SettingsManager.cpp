// Keeps the user's settings as attributes of one XML root element held in memory, mirrored to a
// file that the constructor reads once and that is rewritten whole after each change. Getters,
// setters, removals and callback-list changes all take the same lock. A setter writes the
// attribute and the file under that lock, then releases it and runs the callbacks registered for
// that key, which are copied out first. When the file exists but does not parse, xmlError stays
// set: every read answers its default, and writes and removals do nothing.
juce::SingletonHolder<SettingsManager, juce::CriticalSection, false> SettingsManager::singletonHolder;

namespace
{
const juce::String settingsRootTag { "TorvaneKRV450" };
} // namespace

SettingsManager::SettingsManager() : SettingsManager (getDefaultSettingsFile()) {}

SettingsManager::SettingsManager (const juce::File& fileToUse) : settingsFile (fileToUse)
{
    // A missing folder is created first because seeding the file in the next step needs it; a
    // failure is only logged and construction carries on.
    const auto folder = settingsFile.getParentDirectory();
    if (! folder.isDirectory())
        if (const auto result = folder.createDirectory(); result.failed())
            juce::Logger::writeToLog ("Error: could not create the settings folder " + folder.getFullPathName()
                                      + ": " + result.getErrorMessage());

    // A missing file is seeded with an empty root so the parse below has something to read; when
    // this write fails as well, the next check takes the in-memory branch.
    if (! settingsFile.existsAsFile())
        if (! juce::XmlElement (settingsRootTag).writeTo (settingsFile))
            juce::Logger::writeToLog ("Error: could not create the settings file " + settingsFile.getFullPathName());

    if (settingsFile.existsAsFile())
    {
        // Whatever the root is called, it is kept; a file that does not parse stays untouched.
        settingsXml = ta::CheckedXml::parse (settingsFile, "settings file " + settingsFile.getFullPathName());
        // A failed parse leaves settingsXml null; every accessor checks xmlError before
        // dereferencing it, and nothing here clears it again.
        xmlError = settingsXml == nullptr;
    }
    else
    {
        // Nowhere to keep the file: the settings still work for this run.
        settingsXml = std::make_unique<juce::XmlElement> (settingsRootTag);
    }
}

SettingsManager::~SettingsManager()
{
    // Clears the singleton's pointer only if it points at this instance, so a store built directly
    // with the file constructor leaves the singleton alone.
    singletonHolder.clear (this);
}

juce::File SettingsManager::getUserConfigFolder()
{
    auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

   #if JUCE_MAC
    base = base.getChildFile ("Application Support");
   #elif JUCE_LINUX || JUCE_BSD
    // The framework only consults ~/.config/user-dirs.dirs; the environment comes first.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // An unset or relative value, such as the empty default, is ignored and the framework's folder
    // stays.
    if (juce::File::isAbsolutePath (configHome))
        base = juce::File (configHome);
   #endif

    return base;
}

juce::File SettingsManager::getDefaultSettingsFile()
{
    return getUserConfigFolder().getChildFile ("Tarvik Audio").getChildFile ("Torvane - KRV 450").getChildFile ("Settings.xml");
}

//==============================================================================
juce::String SettingsManager::getStringSettingFor (const juce::String& key) const
{
    const juce::ScopedLock sl (lock);
    // An absent key also answers an empty string; only settingExists tells it apart from a stored
    // empty value.
    return xmlError ? juce::String() : settingsXml->getStringAttribute (key);
}

bool SettingsManager::getBoolSettingFor (const juce::String& key) const
{
    const juce::ScopedLock sl (lock);
    // setBoolSetting stores 1 or 0; an absent key and an unreadable file both answer false.
    return ! xmlError && settingsXml->getBoolAttribute (key, false);
}

int SettingsManager::getIntSettingFor (const juce::String& key) const
{
    const juce::ScopedLock sl (lock);
    return xmlError ? 0 : settingsXml->getIntAttribute (key, 0);
}

double SettingsManager::getDoubleSettingFor (const juce::String& key) const
{
    const juce::ScopedLock sl (lock);
    return xmlError ? 0.0 : settingsXml->getDoubleAttribute (key, 0.0);
}

bool SettingsManager::settingExists (const juce::String& key) const
{
    const juce::ScopedLock sl (lock);
    return ! xmlError && settingsXml->hasAttribute (key);
}

//==============================================================================
void SettingsManager::setStringSetting (const juce::String& key, const juce::String& value)
{
    // The lambda captures by reference, which holds because writeSetting calls it before this
    // method returns.
    writeSetting (key, [&] (juce::XmlElement& root) { root.setAttribute (key, value); });
}

void SettingsManager::setBoolSetting (const juce::String& key, bool value)
{
    writeSetting (key, [&] (juce::XmlElement& root) { root.setAttribute (key, value ? 1 : 0); });
}

void SettingsManager::setIntSetting (const juce::String& key, int value)
{
    writeSetting (key, [&] (juce::XmlElement& root) { root.setAttribute (key, value); });
}

void SettingsManager::setDoubleSetting (const juce::String& key, double value)
{
    writeSetting (key, [&] (juce::XmlElement& root) { root.setAttribute (key, value); });
}

// Every setter ends here. Callbacks run even when the new value equals the old one, but never when
// xmlError returns early.
template <typename Writer>
void SettingsManager::writeSetting (const juce::String& key, Writer&& writeAttribute)
{
    {
        const juce::ScopedLock sl (lock);
        if (xmlError)
            return;

        writeAttribute (*settingsXml);
        // A failed file write is only logged; the in-memory value stays changed for the rest of
        // the run.
        writeFileLocked();
    }

    notifyCallbacks (key);
}

void SettingsManager::removeSetting (const juce::String& key)
{
    const juce::ScopedLock sl (lock);
    // Unlike the setters, removing a key notifies no callbacks, and an absent key skips the file
    // write.
    if (xmlError || ! settingsXml->hasAttribute (key))
        return;

    settingsXml->removeAttribute (key);
    writeFileLocked();
}

void SettingsManager::writeFileLocked() const
{
    // The framework writes a temporary file beside the target, flushes it and renames it over
    // the old one, so an interrupted write leaves the previous file intact.
    if (! settingsXml->writeTo (settingsFile))
        juce::Logger::writeToLog ("Error: could not write the settings file " + settingsFile.getFullPathName());
}

//==============================================================================
void SettingsManager::addOnSettingsChangeCallback (Listener* owner, const juce::String& key, std::function<void()> callback)
{
    const juce::ScopedLock sl (lock);
    // operator[] creates the key's list on first use; one owner may register several callbacks for
    // the same key, and each of them runs.
    settingsCallbacks[key].emplace_back (owner, std::move (callback));
}

void SettingsManager::removeCallbacks (Listener* owner)
{
    const juce::ScopedLock sl (lock);
    for (auto& entry : settingsCallbacks)
    {
        auto& list = entry.second;
        // Erases this owner's entries under every key; lists left empty stay in the map.
        list.erase (std::remove_if (list.begin(), list.end(), [owner] (const Callback& c) { return c.first == owner; }),
                    list.end());
    }
}

// Runs each of this owner's callbacks once, across all keys, so it can pick up the current values
// after registering. They are copied under the lock and called outside it, as in notifyCallbacks.
void SettingsManager::doInitialCallbacksUpdate (Listener* owner)
{
    std::vector<std::function<void()>> toCall;
    {
        const juce::ScopedLock sl (lock);
        for (const auto& entry : settingsCallbacks)
            for (const auto& c : entry.second)
                if (c.first == owner && c.second != nullptr)
                    toCall.push_back (c.second);
    }

    for (auto& f : toCall)
        f();
}

void SettingsManager::notifyCallbacks (juce::String key)
{
    for (auto& f : callbacksFor (key))
        f();
}

std::vector<std::function<void()>> SettingsManager::callbacksFor (const juce::String& key)
{
    // Copied so that the callbacks run without the lock and may change the lists themselves.
    const juce::ScopedLock sl (lock);
    std::vector<std::function<void()>> result;
    // operator[] inserts an empty list for a key nobody watches, so the map gains an entry for
    // each distinct key notified.
    for (const auto& c : settingsCallbacks[key])
        if (c.second != nullptr)
            result.push_back (c.second);
    return result;
}
