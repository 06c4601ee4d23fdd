const juce::Identifier StateAndPresetManager::presetStateID { "PARAMETERS" };
const juce::Identifier StateAndPresetManager::currentPresetIdID { "PresetID" };
const juce::Identifier StateAndPresetManager::presetNameID { "PresetName" };
const juce::Identifier StateAndPresetManager::presetWasModifiedID { "presetWasModified" };
const juce::Identifier StateAndPresetManager::aSnapshotPresetNameID { "aSnapshotPresetName" };
const juce::Identifier StateAndPresetManager::bSnapshotPresetNameID { "bSnapshotPresetName" };
const juce::Identifier StateAndPresetManager::aSnapshotWasModifiedID { "aSnapshotWasModified" };
const juce::Identifier StateAndPresetManager::bSnapshotWasModifiedID { "bSnapshotWasModified" };

const juce::File StateAndPresetManager::presetDirectory =
    juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Tarvik Audio")
        .getChildFile ("Torvane - KRV 450")
        .getChildFile ("My Presets");

juce::Array<juce::StringArray> StateAndPresetManager::userPresetNamesByFolders;
juce::Array<juce::File> StateAndPresetManager::userPresetFolders;
juce::StringArray StateAndPresetManager::userPresetFolderNames;
juce::Array<juce::File> StateAndPresetManager::allPresetFilesAvailable;
juce::Array<StateAndPresetManager*> StateAndPresetManager::allManagers;
juce::CriticalSection StateAndPresetManager::sharedResourcesLock;
