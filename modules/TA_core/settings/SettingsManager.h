#pragma once

// The user's settings that are neither parameters nor per-project state, one process-wide
// instance over one XML file; every setting is an attribute of the file's root element.
//
// The in-memory root element is the truth: the file is read once, when the store is created,
// and rewritten whole by every change. A file that exists but does not parse is left alone
// for the life of the process: getters answer their defaults and writes are ignored.
//
// Getters and setters may be called from any thread. Callbacks run on the thread that made the
// change, outside the store's lock, so a callback may read or write settings itself.
class SettingsManager : public juce::DeletedAtShutdown
{
public:
    // Owner tag of registered callbacks: only its address is used.
    class Listener
    {
    public:
        virtual ~Listener() = default;
    };

    static juce::SingletonHolder<SettingsManager, juce::CriticalSection, false> singletonHolder;

    // The product's settings file.
    SettingsManager();
    // A store over any file; tests use it to stay out of the user's folder.
    explicit SettingsManager (const juce::File& fileToUse);
    ~SettingsManager() override;

    // "Settings.xml" in the maker's and the product's folders under the user's application data
    // (on Linux the XDG configuration folder, honouring $XDG_CONFIG_HOME).
    static juce::File getDefaultSettingsFile();

    // The user's configuration folder: $XDG_CONFIG_HOME when it is set, else the platform's own.
    static juce::File getUserConfigFolder();

    juce::String getStringSettingFor (const juce::String& key) const;
    bool getBoolSettingFor (const juce::String& key) const;
    int getIntSettingFor (const juce::String& key) const;
    double getDoubleSettingFor (const juce::String& key) const;
    bool settingExists (const juce::String& key) const;

    void setStringSetting (const juce::String& key, const juce::String& value);
    void setBoolSetting (const juce::String& key, bool value);
    void setIntSetting (const juce::String& key, int value);
    void setDoubleSetting (const juce::String& key, double value);

    void removeSetting (const juce::String& key);

    void addOnSettingsChangeCallback (Listener* owner, const juce::String& key, std::function<void()> callback);
    void removeCallbacks (Listener* owner);
    void doInitialCallbacksUpdate (Listener* owner);
    void notifyCallbacks (juce::String key);

    const juce::File& getSettingsFile() const noexcept { return settingsFile; }
    bool hasXmlError() const noexcept { return xmlError; }

private:
    using Callback = std::pair<Listener*, std::function<void()>>;

    template <typename Writer>
    void writeSetting (const juce::String& key, Writer&& writeAttribute);
    void writeFileLocked() const;
    std::vector<std::function<void()>> callbacksFor (const juce::String& key);

    juce::File settingsFile;
    std::unique_ptr<juce::XmlElement> settingsXml;
    std::map<juce::String, std::vector<Callback>> settingsCallbacks;
    bool xmlError = false;

    // Guards the root element, the file and the callback lists.
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsManager)
};
