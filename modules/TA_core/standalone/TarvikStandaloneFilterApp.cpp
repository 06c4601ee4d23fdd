namespace juce
{
TarvikStandaloneFilterApp::TarvikStandaloneFilterApp()
{
    PluginHostType::jucePlugInClientCurrentWrapperType = AudioProcessor::wrapperType_Standalone;
    appProperties.setStorageParameters (getPropertiesOptions());
}

TarvikStandaloneFilterApp::~TarvikStandaloneFilterApp() = default;

PropertiesFile::Options TarvikStandaloneFilterApp::getPropertiesOptions()
{
    PropertiesFile::Options options;
    options.applicationName = "Torvane - KRV 450";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    // The framework would put it under the home folder itself; an absolute folder places it
    // beside "Settings.xml" in the configuration folder ($XDG_CONFIG_HOME honoured).
    options.folderName = SettingsManager::getDefaultSettingsFile().getParentDirectory().getFullPathName();
   #else
    options.folderName = String ("Tarvik Audio") + File::getSeparatorString() + "Torvane - KRV 450";
   #endif
    return options;
}

TarvikStandaloneFilterWindow* TarvikStandaloneFilterApp::createWindow()
{
    return new TarvikStandaloneFilterWindow (getApplicationName(),
                                             LookAndFeel::getDefaultLookAndFeel().findColour (ResizableWindow::backgroundColourId),
                                             appProperties.getUserSettings(), false, {}, nullptr, {}, false);
}

void TarvikStandaloneFilterApp::initialise (const String&)
{
    // Without a display there is nothing to show: the application says so and ends before it
    // creates anything, reads any settings or opens any device.
    if (const auto problem = TarvikStandaloneDisplayConnection::getProblem(); problem.isNotEmpty())
    {
        std::cerr << getApplicationName() << ": " << problem << std::endl;
        setApplicationReturnValue (1);
        quit();
        return;
    }

    // Before the window: a signal that comes while it is being made is answered once the message
    // loop runs, with the window there to save.
    quitSignals = std::make_unique<TarvikStandaloneQuitSignals> ([this] (int) { systemRequestedQuit(); });
    displayConnection = std::make_unique<TarvikStandaloneDisplayConnection> ([this] { saveWithoutDisplay(); });

    // The framework reads the properties file by itself when the window asks for it, and parses
    // its values again when it saves. A file its XML reader cannot take safely is set aside
    // first, so the app starts from defaults instead of crashing at every start; where it can be
    // neither moved nor removed, this run reads no file and keeps its settings in memory.
    const auto propertiesFile = getPropertiesOptions().getDefaultFile();
    if (! ta::CheckedXml::setAsideUnsafePropertiesFile (propertiesFile, "properties file"))
    {
        auto options = getPropertiesOptions();
        options.applicationName = propertiesFile.getNonexistentSibling().getFileNameWithoutExtension();
        options.doNotSave = true;
        appProperties.setStorageParameters (options);
    }

    mainWindow.reset (createWindow());
    mainWindow->setUsingNativeTitleBar (true);
    mainWindow->showOnDisplay();
}

void TarvikStandaloneFilterApp::saveWithoutDisplay()
{
    if (mainWindow != nullptr)
    {
        // A take in progress is finished as the close button's teardown finishes it: the process
        // ends right after this, and a file whose writer never closed says it holds no samples.
        if (auto* processor = dynamic_cast<::TarvikProcessorBase*> (mainWindow->getAudioProcessor()))
            processor->getRecorder().stopRecording();

        mainWindow->saveSettingsWithoutDisplay();
    }

    appProperties.saveIfNeeded();
    std::cerr << getApplicationName() << ": the connection to the X display was lost; the settings are saved" << std::endl;
}

void TarvikStandaloneFilterApp::shutdown()
{
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
    displayConnection = nullptr;
    // Last: a second Ctrl-C during the saving must not end the program before its file is written.
    quitSignals = nullptr;
}

void TarvikStandaloneFilterApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    if (ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // A dialog closes asynchronously: ask again once it has gone.
        callAfterDelay (100, []
                        {
                            if (auto* app = JUCEApplicationBase::getInstance())
                                app->systemRequestedQuit();
                        });
    }
    else
    {
        quit();
    }
}
} // namespace juce

#if JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP && JucePlugin_Build_Standalone
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new juce::TarvikStandaloneFilterApp();
}
#endif
