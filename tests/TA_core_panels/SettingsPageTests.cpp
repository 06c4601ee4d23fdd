/*
 * Checks the settings page TASettingsComponent: which sections and rows it builds from its
 * constructor flags, addShowValuePopupsSettingsOption and setIsStereoAvailable, and the height and
 * column arithmetic of its layout. It also checks each toggle row's texts and radio groups, and
 * the difference between owner refreshes, which never call back or write, and user clicks, which
 * report through setMonoStatus, setUltraQualityStatus and setValuePopupsStatus. Each test first
 * creates a FreshSettings and reads results back through its static file() and store(). The
 * recording folder row is driven by replacing launchFileChooser and calling handleChooserResult
 * directly.
 */
#include "PanelTestHelpers.h"

namespace
{
using namespace ta::test;

// "Audio: DSP quality:, Input mode: | Preferences: Show values:" - the page as a text.
juce::String describe (const TASettingsComponent& page)
{
    juce::StringArray sections;
    for (auto* section : page.sections)
    {
        juce::StringArray rows;
        for (auto* row : section->settings)
            rows.add (row->getSettingTitle());
        sections.add (section->titleLabel.getText() + ": " + rows.joinIntoString (", "));
    }
    return sections.joinIntoString (" | ");
}

// The page as an editor builds it: rows, then the value pop-up row, then the processor's inputs.
std::unique_ptr<TASettingsComponent> makePage (bool recording, bool dspQuality, bool stereo, float width = 800.0f)
{
    auto page = std::make_unique<TASettingsComponent> (recording, dspQuality);
    page->addShowValuePopupsSettingsOption();
    page->setIsStereoAvailable (stereo);
    page->setBoundsFloat (0.0f, 0.0f, width, 0.72f * width);
    return page;
}

// One way of building the page: the three construction flags and the describe() text expected from
// them.
struct PageCase
{
    const char* label;
    bool recording, dspQuality, stereo;
    const char* expected;
};

class SettingsPageRows : public ::testing::TestWithParam<PageCase>
{
};

TEST_P (SettingsPageRows, SectionsAndRowsFollowWhatThePageWasBuiltWith)
{
    FreshSettings settings;
    const auto page = makePage (GetParam().recording, GetParam().dspQuality, GetParam().stereo);
    EXPECT_EQ (describe (*page), GetParam().expected);

    // Sections are laid out top to bottom in that order, each a visible child of the page.
    float lastY = -1.0f;
    for (auto* section : page->sections)
    {
        EXPECT_EQ (section->getParentComponent(), page.get());
        EXPECT_TRUE (section->isVisible());
        EXPECT_GT ((float) section->getY(), lastY);
        lastY = (float) section->getY();
    }
}

// Recording appears only with the recording flag. Audio holds "DSP quality:" when quality is on
// and "Input mode:" when stereo is on, and disappears when both are off. The last argument names
// each instance after its label.
INSTANTIATE_TEST_SUITE_P (
    Builds, SettingsPageRows,
    ::testing::Values (PageCase { "pluginMono", false, true, false, "Audio: DSP quality: | Preferences: Show values:" },
                       PageCase { "pluginStereo", false, true, true, "Audio: DSP quality:, Input mode: | Preferences: Show values:" },
                       PageCase { "standaloneStereo", true, true, true,
                                  "Audio: DSP quality:, Input mode: | Preferences: Show values: | Recording: Format:, Save to:" },
                       PageCase { "standaloneMono", true, true, false, "Audio: DSP quality: | Preferences: Show values: | Recording: Format:, Save to:" },
                       PageCase { "noQualityMono", false, false, false, "Preferences: Show values:" },
                       PageCase { "noQualityStereo", false, false, true, "Audio: Input mode: | Preferences: Show values:" }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.label); });

// Expected texts for one toggle row; left and right hold the name, description and help text of
// the on and off buttons.
struct ToggleRowCase
{
    const char* title;
    int radioGroup;
    const char* onText;
    const char* offText;
    ComponentNameRow left, right;
};

TEST (SettingsPage, ToggleRowsHaveTheirLabelsGroupsAndAccessibilityTexts)
{
    FreshSettings settings;
    const auto page = makePage (true, true, true);

    // Both boxes of a row must share that row's radio group id: 123, 121, 124 and 126 here.
    const ToggleRowCase cases[] = {
        { "DSP quality:", 123, "High", "Normal (low CPU)",
          { "High", "High Quality", "Use highest quality audio processing" },
          { "Normal (low CPU)", "Normal Quality", "Use normal quality for processing and lower the CPU use" } },
        { "Input mode:", 121, "Mono", "Stereo",
          { "Mono", "Mono mode", "Output audio as a mono signal." },
          { "Stereo", "Stereo mode", "Output audio as a stereo signal. Useful when input is two different DI signals in stereo." } },
        { "Format:", 124, ".WAV", ".OGG",
          { "wav", "Save as wav", "Save recordings in wav format" },
          { "ogg", "Save as ogg", "Save recordings in ogg format" } },
        { "Show values:", 126, "On", "Off",
          { "Value Popups on", "Enable Value Popups", "Enable Value Popups for all controls" },
          { "Value Popups off", "Disable Value Popups", "Disable Value Popups for all controls" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        auto* row = page->getToggleRow (c.title);
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->getTitle(), c.title);
        EXPECT_EQ (row->titleLabel.getText(), c.title);
        EXPECT_EQ (row->onLabel.getText(), c.onText);
        EXPECT_EQ (row->offLabel.getText(), c.offText);
        EXPECT_EQ (row->onButton.getRadioGroupId(), c.radioGroup);
        EXPECT_EQ (row->offButton.getRadioGroupId(), c.radioGroup);
        // Checks the same three accessibility texts on both buttons of the row.
        for (const auto& [button, expected] : { std::pair<juce::Button*, ComponentNameRow> { &row->onButton, c.left }, { &row->offButton, c.right } })
        {
            EXPECT_EQ (button->getName(), expected.name);
            EXPECT_EQ (button->getDescription(), expected.description);
            EXPECT_EQ (button->getHelpText(), expected.helpText);
        }
        // Children in z-order after the title: labels, then the boxes.
        EXPECT_LT (row->getIndexOfChildComponent (&row->titleLabel), row->getIndexOfChildComponent (&row->onLabel));
        EXPECT_LT (row->getIndexOfChildComponent (&row->offLabel), row->getIndexOfChildComponent (&row->onButton));
        EXPECT_LT (row->getIndexOfChildComponent (&row->onButton), row->getIndexOfChildComponent (&row->offButton));
    }

    // "Save to:" is not a toggle row, so it is fetched from the recording section and cast to
    // reach its browse button.
    auto* location = page->getRecordingSection()->getSetting ("Save to:");
    ASSERT_NE (location, nullptr);
    auto& browse = static_cast<TALocationSelectorComponent*> (location)->browseButton;
    EXPECT_EQ (browse.getName(), "Recording folder");
    EXPECT_EQ (browse.getDescription(), "Pick recording folder");
    EXPECT_EQ (browse.getHelpText(), "Choose where to save recordings");
    EXPECT_EQ (browse.getButtonText(), "Browse...");
}

TEST (SettingsPage, SectionsAreSortedWithRecordingLast)
{
    struct SortCase
    {
        const char* a;
        const char* b;
        int sign;
    };
    // "preferences" sorts after "Audio" and "Audio" equals "audio", so names compare without
    // regard to case, and "Recording" sorts after both others.
    const SortCase cases[] = { { "Recording", "Audio", 1 }, { "Audio", "Recording", -1 }, { "Recording", "Preferences", 1 },
                               { "Audio", "Preferences", -1 }, { "preferences", "Audio", 1 }, { "Audio", "audio", 0 } };
    for (const auto& c : cases)
    {
        TASettingsSectionComponent a (c.a), b (c.b);
        const auto result = TASettingsComponent::SectionSorter::compareElements (&a, &b);
        // Reduces any comparison result to -1, 0 or 1 before matching the expected sign.
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }

    // Added in the order Audio, Recording, Preferences: laid out Audio, Preferences, Recording.
    FreshSettings settings;
    TASettingsComponent page (true, true);
    page.addShowValuePopupsSettingsOption();
    page.setBoundsFloat (0.0f, 0.0f, 800.0f, 600.0f);
    ASSERT_EQ (page.sections.size(), 3);
    EXPECT_EQ (page.sections[0]->getTitle(), "Audio");
    EXPECT_EQ (page.sections[1]->getTitle(), "Preferences");
    EXPECT_EQ (page.sections[2]->getTitle(), "Recording");
    EXPECT_LT (page.sections[1]->getY(), page.sections[2]->getY());
}

// Which optional Audio rows exist, and the factor the Audio section's height is scaled by for that
// combination.
struct HeightCase
{
    bool dspQuality, stereo;
    float audioFactor;
};

class SettingsPageHeights : public ::testing::TestWithParam<HeightCase>
{
};

// Each section n x (1.5 x 0.03 W + 5) + 0.6 x 0.03 W + 0.07 W high, from 0.025 W down; "Audio" times
// its factor.
TEST_P (SettingsPageHeights, SectionsStackWithTheAudioFactor)
{
    FreshSettings settings;
    const auto W = 800.0f;
    const auto page = makePage (true, GetParam().dspQuality, GetParam().stereo, W);

    auto y = 0.025f * W;
    for (auto* section : page->sections)
    {
        SCOPED_TRACE (section->getTitle());
        // For W = 800: 0.03 W = 24, so each row adds 41 and every section adds 14.4 + 56 = 70.4.
        // Audio with two rows is (82 + 70.4) × 0.95 = 144.78 high.
        auto h = (float) section->getNumSettings() * (1.5f * 0.03f * W + 5.0f) + 0.6f * 0.03f * W + 0.07f * W;
        if (section->getTitle() == "Audio")
            h *= GetParam().audioFactor;
        EXPECT_NEAR (section->localFloatBounds.getHeight(), h, 1.0e-3f);
        // The section's own y plus its local float top gives its top edge in page coordinates,
        // which must equal the running total starting at 20.
        EXPECT_NEAR ((float) section->getY() + section->localFloatBounds.getY(), y, 1.0e-3f);
        EXPECT_FLOAT_EQ (section->titleHeight, 0.03f * W);
        EXPECT_FLOAT_EQ (section->sideInset, 0.06f * W);
        EXPECT_FLOAT_EQ (section->boxTop, 0.07f * W);
        y += h;
    }
}

// 0.95 applies with both Audio rows, 0.91 with only the quality row and 0.93 with only the input
// row.
INSTANTIATE_TEST_SUITE_P (Factors, SettingsPageHeights,
                          ::testing::Values (HeightCase { true, true, 0.95f }, HeightCase { true, false, 0.91f }, HeightCase { false, true, 0.93f }));

TEST (SettingsPage, StereoRowIsAddedOnceAndRemovedAgain)
{
    FreshSettings settings;
    const auto page = makePage (false, true, false);
    const auto W = 800.0f;
    // The same per-section formula as the height test, for n rows at W = 800.
    const auto rowsHeight = [&] (int n) { return (float) n * (1.5f * 0.03f * W + 5.0f) + 0.6f * 0.03f * W + 0.07f * W; };

    EXPECT_NEAR (page->getAudioSection()->localFloatBounds.getHeight(), 0.91f * rowsHeight (1), 1.0e-3f);
    page->setIsStereoAvailable (true);
    // A second enable must not add another input row; describe() below shows exactly one.
    page->setIsStereoAvailable (true);
    EXPECT_EQ (describe (*page), "Audio: DSP quality:, Input mode: | Preferences: Show values:");
    EXPECT_NEAR (page->getAudioSection()->localFloatBounds.getHeight(), 0.95f * rowsHeight (2), 1.0e-3f);

    // A new row has no ticked box until the owner refreshes it.
    auto* mode = page->getToggleRow ("Input mode:");
    ASSERT_NE (mode, nullptr);
    EXPECT_FALSE (mode->onButton.getToggleState());
    EXPECT_FALSE (mode->offButton.getToggleState());

    page->setIsStereoAvailable (false);
    EXPECT_EQ (describe (*page), "Audio: DSP quality: | Preferences: Show values:");

    // Without the quality row, the "Audio" section exists only while there is a stereo input.
    const auto noQuality = makePage (false, false, true);
    // Dropping stereo on a page without the quality row leaves Audio with no rows, and the section
    // is removed.
    noQuality->setIsStereoAvailable (false);
    EXPECT_EQ (noQuality->getAudioSection(), nullptr);
    // These owner calls run against rows that are absent and must simply return.
    noQuality->refreshMonoStereoButtons (true); // nothing to show it on: no effect, no crash
    noQuality->setLastQualityState (true);
}

// Counts the page's callbacks.
struct CallbackLog
{
    void attach (TASettingsComponent& page)
    {
        page.setMonoStatus = [this] (bool v) { calls.add ("mono " + juce::String (v ? "on" : "off")); };
        page.setUltraQualityStatus = [this] (bool v) { calls.add ("quality " + juce::String (v ? "high" : "normal")); };
        page.setValuePopupsStatus = [this] (bool v) { calls.add ("values " + juce::String (v ? "on" : "off")); };
    }
    juce::StringArray calls;
};

TEST (SettingsPage, OwnerRefreshesCallNothingAndWriteNothing)
{
    FreshSettings settings;
    const auto page = makePage (true, true, true);
    CallbackLog log;
    log.attach (*page);
    // Snapshot of the settings file, compared at the end to show that refreshes write nothing.
    const auto before = FreshSettings::file().loadFileAsString();

    // Alternates the state: refreshMonoStereoButtons (v) ticks the left "Mono" box exactly when v,
    // and setLastQualityState (! v) ticks the left "High" box exactly when v is false.
    for (const bool v : { true, false, true })
    {
        page->refreshMonoStereoButtons (v);
        page->setLastQualityState (! v);
        EXPECT_EQ (page->getToggleRow ("Input mode:")->onButton.getToggleState(), v);
        EXPECT_EQ (page->getToggleRow ("Input mode:")->offButton.getToggleState(), ! v);
        EXPECT_EQ (page->getToggleRow ("DSP quality:")->onButton.getToggleState(), ! v);
        EXPECT_EQ (page->getToggleRow ("DSP quality:")->offButton.getToggleState(), v);
    }
    EXPECT_TRUE (log.calls.isEmpty()) << log.calls.joinIntoString (", ");
    EXPECT_EQ (FreshSettings::file().loadFileAsString(), before);

    // Without the quality row the quality refresh does nothing.
    const auto noQuality = makePage (false, false, true);
    noQuality->setLastQualityState (true);
    EXPECT_EQ (noQuality->getToggleRow ("DSP quality:"), nullptr);
}

TEST (SettingsPage, ClicksReachTheCallbacksWithTheLeftBoxState)
{
    FreshSettings settings;
    const auto page = makePage (false, true, true);
    // Starts with Mono and High ticked, before the log is attached, so these setup calls cannot be
    // recorded.
    page->refreshMonoStereoButtons (true);
    page->setLastQualityState (true);
    CallbackLog log;
    log.attach (*page);

    // Traced: Stereo gives "mono off", Mono gives "mono on", Normal gives "quality normal", High
    // gives "quality high". Each callback reports whether the left box is now ticked.
    userClick (page->getToggleRow ("Input mode:")->offButton);
    userClick (page->getToggleRow ("Input mode:")->onButton);
    userClick (page->getToggleRow ("DSP quality:")->offButton);
    userClick (page->getToggleRow ("DSP quality:")->onButton);
    // The ticked left box clicked again reports again.
    userClick (page->getToggleRow ("DSP quality:")->onButton);
    // The ticked right box clicked again changes nothing.
    userClick (page->getToggleRow ("Input mode:")->offButton);
    userClick (page->getToggleRow ("Input mode:")->offButton);

    EXPECT_EQ (log.calls.joinIntoString (", "),
               "mono off, mono on, quality normal, quality high, quality high, mono off");
    EXPECT_FALSE (page->getToggleRow ("Input mode:")->onButton.getToggleState());
    EXPECT_TRUE (page->getToggleRow ("Input mode:")->offButton.getToggleState());
    // These rows keep nothing in the settings file.
    EXPECT_FALSE (FreshSettings::store().settingExists ("monoInputMode"));
}

// One start-up case for the "Show values:" row, with the settings text it starts from and the
// callbacks and attribute expected afterwards.
struct ValuesStartCase
{
    const char* label;
    int file; // 0 none, 1 the key true, 2 the key false, 3 unreadable
    bool leftTicked;
    const char* callbacks;
    const char* keyAfter; // the attribute as the file holds it afterwards; "" when absent
};

class ShowValuesRow : public ::testing::TestWithParam<ValuesStartCase>
{
};

// The row starts from the file ("On" when the file is unreadable); a left-box start runs the
// callback and writes the key back, a right-box start does neither.
TEST_P (ShowValuesRow, StartsFromTheSettingsFile)
{
    // texts[file] picks the starting content; only case 0 passes false as the second FreshSettings
    // argument.
    const juce::String texts[] = { {}, FreshSettings::fileWith ("dont-show-value-popups", "1"),
                                   FreshSettings::fileWith ("dont-show-value-popups", "0"), FreshSettings::unreadableText };
    FreshSettings settings (texts[GetParam().file], GetParam().file != 0);
    // The store must report an XML error in the unreadable case and only there.
    ASSERT_EQ (FreshSettings::store().hasXmlError(), GetParam().file == 3);

    TASettingsComponent page (false, true);
    CallbackLog log;
    log.attach (page);
    page.addShowValuePopupsSettingsOption();

    auto* row = page.getToggleRow ("Show values:");
    ASSERT_NE (row, nullptr);
    // The row is inverted: the left "On" box stands for "dont-show-value-popups" being false.
    EXPECT_TRUE (row->isKeyInverted);
    EXPECT_EQ (row->settingKey, "dont-show-value-popups");
    EXPECT_EQ (row->onButton.getToggleState(), GetParam().leftTicked);
    EXPECT_EQ (row->offButton.getToggleState(), ! GetParam().leftTicked);
    EXPECT_EQ (log.calls.joinIntoString (", "), GetParam().callbacks);

    // An unreadable file must remain exactly as it was, even though the start still ran the
    // callback.
    if (GetParam().file == 3)
    {
        EXPECT_EQ (FreshSettings::file().loadFileAsString(), texts[3]); // never written
        return;
    }
    const auto xml = juce::XmlDocument::parse (FreshSettings::file());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("dont-show-value-popups"), GetParam().keyAfter);

    // Adding the row again neither adds a second one nor runs the start again.
    page.addShowValuePopupsSettingsOption();
    EXPECT_EQ (page.getSettingsSection()->getNumSettings(), 1);
    EXPECT_EQ (log.calls.joinIntoString (", "), GetParam().callbacks);
}

// Traced: "hidden" holds the key as "1", so the right box is ticked, no callback runs and "1"
// stays. "noFile" and "shown" tick the left box, call "values on" and leave "0" in the file.
INSTANTIATE_TEST_SUITE_P (Files, ShowValuesRow,
                          ::testing::Values (ValuesStartCase { "noFile", 0, true, "values on", "0" },
                                             ValuesStartCase { "hidden", 1, false, "", "1" },
                                             ValuesStartCase { "shown", 2, true, "values on", "0" },
                                             ValuesStartCase { "unreadable", 3, true, "values on", "" }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.label); });

TEST (SettingsPage, ShowValuesClicksWriteTheInvertedKey)
{
    FreshSettings settings;
    TASettingsComponent page (false, true);
    CallbackLog log;
    log.attach (page);
    page.addShowValuePopupsSettingsOption();
    auto* row = page.getToggleRow ("Show values:");
    auto& store = FreshSettings::store();
    // Drops the "values on" that the row's start recorded, so only the clicks are counted below.
    log.calls.clear();

    // Ticking "Off" stores true, because the key is inverted.
    userClick (row->offButton);
    EXPECT_TRUE (store.getBoolSettingFor ("dont-show-value-popups"));
    userClick (row->onButton);
    EXPECT_FALSE (store.getBoolSettingFor ("dont-show-value-popups"));

    // Clicking the ticked "On" again reports again and writes the key again.
    store.setBoolSetting ("dont-show-value-popups", true);
    userClick (row->onButton);
    EXPECT_FALSE (store.getBoolSettingFor ("dont-show-value-popups"));
    EXPECT_EQ (log.calls.joinIntoString (", "), "values off, values on, values on");
}

TEST (SettingsPage, FormatRowStartsFromTheFileAndWritesOnEveryChoice)
{
    struct StartCase
    {
        const char* label;
        juce::String text;
        bool writeFile;
        bool wavTicked;
    };
    const StartCase starts[] = { { "absent", {}, false, true },
                                 { "ogg", FreshSettings::fileWith ("rec-ogg-format", "1"), true, false },
                                 { "wav", FreshSettings::fileWith ("rec-ogg-format", "0"), true, true },
                                 { "unreadable", FreshSettings::unreadableText, true, true } };
    // The left ".WAV" box is ticked unless the file holds "rec-ogg-format" as "1", including when
    // the file is absent or unreadable. The row still has an empty settingKey.
    for (const auto& s : starts)
    {
        SCOPED_TRACE (s.label);
        FreshSettings settings (s.text, s.writeFile);
        TASettingsComponent page (true, true);
        auto* format = page.getToggleRow ("Format:");
        ASSERT_NE (format, nullptr);
        EXPECT_NE (dynamic_cast<TAFormatToggleSettingsComponent*> (format), nullptr);
        EXPECT_EQ (format->onButton.getToggleState(), s.wavTicked);
        EXPECT_EQ (format->offButton.getToggleState(), ! s.wavTicked);
        EXPECT_TRUE (format->settingKey.isEmpty());
        // Nothing written by the start.
        if (! s.writeFile)
        {
            EXPECT_FALSE (FreshSettings::store().settingExists ("rec-ogg-format"));
        }
    }

    FreshSettings settings;
    TASettingsComponent page (true, true);
    auto* format = page.getToggleRow ("Format:");
    auto& store = FreshSettings::store();
    // Picking ".OGG" creates the key with the value true, and picking ".WAV" sets it to false.
    userClick (format->offButton);
    EXPECT_TRUE (store.settingExists ("rec-ogg-format"));
    EXPECT_TRUE (store.getBoolSettingFor ("rec-ogg-format"));
    userClick (format->onButton);
    EXPECT_FALSE (store.getBoolSettingFor ("rec-ogg-format"));
    store.setBoolSetting ("rec-ogg-format", true);
    userClick (format->onButton); // already ticked: written again
    EXPECT_FALSE (store.getBoolSettingFor ("rec-ogg-format"));
}

// Uses EXPECT rather than ASSERT because googletest's ASSERT macros only work in functions
// returning void.
TALocationSelectorComponent& locationRow (TASettingsComponent& page)
{
    auto* row = dynamic_cast<TALocationSelectorComponent*> (page.getRecordingSection()->getSetting ("Save to:"));
    EXPECT_NE (row, nullptr);
    return *row;
}

TEST (SettingsPage, SaveToRowMakesAndStoresTheDefaultFolder)
{
    struct FolderCase
    {
        const char* label;
        juce::String text;
        bool writeFile;
        // "unreadable" expects the label text "DIRECTORY_PATH" exactly as given and writes nothing
        // back.
        juce::String shown; // empty: the default folder's path
        bool storesDefault;
    };
    const auto elsewhere = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Some Takes").getFullPathName();
    const FolderCase cases[] = {
        { "absent", {}, false, {}, true },
        { "empty", FreshSettings::fileWith ("rec-folder-dir", ""), true, {}, true },
        { "stored", FreshSettings::fileWith ("rec-folder-dir", elsewhere), true, elsewhere, false },
        { "unreadable", FreshSettings::unreadableText, true, "DIRECTORY_PATH", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        FreshSettings settings (c.text, c.writeFile);
        // Each case must start without the default folder, so the check further down shows the
        // page itself created it.
        const auto defaultFolder = FreshSettings::makerDocumentsFolder().getChildFile ("_Riff ideas");
        ASSERT_FALSE (defaultFolder.exists());

        TASettingsComponent page (true, true);
        auto& row = locationRow (page);
        EXPECT_EQ (row.getTitle(), "Save to:");
        EXPECT_TRUE (row.getOnText().isEmpty());
        EXPECT_EQ (row.defaultFolder, defaultFolder);
        // The default folder sits two levels below the user's documents folder.
        EXPECT_EQ (defaultFolder.getParentDirectory().getFileName(), "Tarvik Audio");
        EXPECT_EQ (defaultFolder.getParentDirectory().getParentDirectory(),
                   juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
        // The two folders are made whatever the setting holds.
        EXPECT_TRUE (defaultFolder.isDirectory());

        // An empty expected text stands for the default folder's full path.
        const auto shown = c.shown.isEmpty() ? defaultFolder.getFullPathName() : c.shown;
        EXPECT_EQ (row.pathLabel.getText(), shown);
        if (c.storesDefault)
        {
            EXPECT_EQ (FreshSettings::store().getStringSettingFor ("rec-folder-dir"), defaultFolder.getFullPathName());
        }
        if (c.writeFile && ! c.storesDefault)
        {
            // Nothing written: the file still holds what it held.
            EXPECT_EQ (FreshSettings::file().loadFileAsString().removeCharacters ("\r\n"), c.text.removeCharacters ("\r\n"));
        }
    }
}

// Answers the folder chooser in the user's place.
struct ChooserAnswer
{
    void attachTo (TALocationSelectorComponent& row)
    {
        row.launchFileChooser = [this] (juce::FileChooser&, const TALocationSelectorComponent::ChooserRequest& r,
                                        std::function<void (const juce::FileChooser&)>)
        {
            request = r;
            ++launches;
        };
    }
    TALocationSelectorComponent::ChooserRequest request;
    int launches = 0;
};

TEST (SettingsPage, PickedFolderIsShownInCapitalsAndStoredAsChosen)
{
    FreshSettings settings;
    TASettingsComponent page (true, true);
    auto& row = locationRow (page);
    ChooserAnswer answer;
    answer.attachTo (row);
    auto& store = FreshSettings::store();

    userClick (row.browseButton);
    ASSERT_EQ (answer.launches, 1);
    EXPECT_EQ (answer.request.title, "Choose a directory");
    EXPECT_EQ (answer.request.pattern, "*.wav");
    // The first chooser starts in the default folder that the page stored at start-up, opens a
    // folder and filters for "*.wav".
    EXPECT_EQ (answer.request.startFolder, row.defaultFolder); // the stored default
    EXPECT_EQ (answer.request.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories);
    ASSERT_NE (row.folderChooser, nullptr);

    TemporaryFolder temp;
    const auto picked = temp.folder.getChildFile ("My takes");
    picked.createDirectory();
    // Fed straight in as the chosen folder. The label shows the path in upper case, while the
    // store keeps it exactly as chosen.
    row.handleChooserResult (picked);
    EXPECT_EQ (row.pathLabel.getText(), picked.getFullPathName().toUpperCase());
    EXPECT_EQ (store.getStringSettingFor ("rec-folder-dir"), picked.getFullPathName());

    // The next chooser starts in the folder stored; a cancelled one changes nothing.
    auto* previous = row.folderChooser.get();
    row.openRecFolderPicker();
    EXPECT_EQ (answer.request.startFolder, picked);
    // Each open makes a new FileChooser instead of reusing the previous one.
    EXPECT_NE (row.folderChooser.get(), previous);
    // An empty File is the cancelled answer and must leave both the label and the setting
    // unchanged.
    row.handleChooserResult (juce::File());
    EXPECT_EQ (row.pathLabel.getText(), picked.getFullPathName().toUpperCase());
    EXPECT_EQ (store.getStringSettingFor ("rec-folder-dir"), picked.getFullPathName());

    // A hand-edited setting that is no absolute path starts the chooser in the default folder.
    store.setStringSetting ("rec-folder-dir", "takes/elsewhere");
    row.openRecFolderPicker();
    EXPECT_EQ (answer.request.startFolder, row.defaultFolder);
}

TEST (SettingsPage, ChooserAnswerAfterThePageClosedDoesNothing)
{
    FreshSettings settings;
    std::function<void (const juce::FileChooser&)> pending;
    std::unique_ptr<juce::FileChooser> keptChooser;
    {
        TASettingsComponent page (true, true);
        auto& row = locationRow (page);
        // Keeps the result callback so it can be run after the page is destroyed at the end of
        // this block.
        row.launchFileChooser = [&] (juce::FileChooser&, const TALocationSelectorComponent::ChooserRequest&,
                                     std::function<void (const juce::FileChooser&)> callback) { pending = std::move (callback); };
        row.openRecFolderPicker();
        // A separate chooser made while the page still exists; it outlives the page and is handed
        // to the late callback.
        keptChooser = std::make_unique<juce::FileChooser> ("x");
    }
    const auto stored = FreshSettings::store().getStringSettingFor ("rec-folder-dir");
    ASSERT_TRUE (pending);
    pending (*keptChooser);
    EXPECT_EQ (FreshSettings::store().getStringSettingFor ("rec-folder-dir"), stored);
}

TEST (SettingsPage, OggHintShowsWhileTheIconIsHoveredAndSpreadsOverThePage)
{
    FreshSettings settings;
    const auto page = makePage (true, true, true, 630.0f);
    auto* format = dynamic_cast<TAFormatToggleSettingsComponent*> (page->getToggleRow ("Format:"));
    ASSERT_NE (format, nullptr);
    auto& hint = format->hintLabel;

    // The hint is a child of the page rather than its row, starts hidden and ignores mouse clicks
    // on itself and its children.
    EXPECT_EQ (hint.getParentComponent(), page.get());
    EXPECT_FALSE (hint.isVisible());
    EXPECT_EQ (hint.getText(), "'OGG' files take less space on your drive.\nThey can be opened in most major DAWs,\nand audio players, such as VLC.");
    bool interceptsSelf = true, interceptsChildren = true;
    hint.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_FALSE (interceptsSelf);
    EXPECT_FALSE (interceptsChildren);

    // The hint shows only between mouseEnter and mouseExit on the info icon.
    format->infoIcon.mouseEnter (mouseEventOn (format->infoIcon));
    EXPECT_TRUE (hint.isVisible());
    format->infoIcon.mouseExit (mouseEventOn (format->infoIcon));
    EXPECT_FALSE (hint.isVisible());

    // Icon: H/2 square after ".OGG"; hint: 18 c wide and 3.5 c high (c = 0.47 H), from the icon's
    // right edge, 0.8 of its height above the row's middle.
    const auto H = format->localFloatBounds.getHeight();
    const auto icon = floatBoundsOf (format->infoIcon);
    EXPECT_NEAR (icon.getX(), (float) format->offLabel.getRight() - H / 2.0f, 1.0e-3f);
    EXPECT_NEAR (icon.getWidth(), H / 2.0f, 1.0e-3f);
    const auto rowInPage = page->getLocalPoint (format, juce::Point<int>());
    const auto c = 0.47f * H;
    const auto hintBounds = floatBoundsOf (hint);
    EXPECT_NEAR (hintBounds.getX(), (float) (rowInPage.x + format->infoIcon.getRight()), 1.0e-3f);
    EXPECT_NEAR (hintBounds.getWidth(), 18.0f * c, 1.0e-3f);
    EXPECT_NEAR (hintBounds.getHeight(), 3.5f * c, 1.0e-3f);
    EXPECT_NEAR (hintBounds.getY(), (float) rowInPage.y + H / 2.0f - 0.8f * 3.5f * c, 1.0e-3f);

    // The hint belongs to its row: deleting the row takes it off the page.
    page->getRecordingSection()->removeSetting ("Format:");
    for (auto* child : page->getChildren())
        EXPECT_NE (child->getName(), "hint_label");
}

TEST (SettingsPage, RowsLineUpInColumns)
{
    FreshSettings settings;
    const auto W = 630.0f;
    const auto page = makePage (true, true, true, W);
    auto* recording = page->getRecordingSection();
    auto* format = page->getToggleRow ("Format:");
    auto& location = locationRow (*page);

    // Every row: the page's title column, then e = 0.85 d boxes (d = 0.03 x row width), g = 0.015 x width gaps.
    const auto font = juce::SharedResourcePointer<TAFonts>()->operator[] (2).withHeight (0.03f * W);
    const auto titleWidth = font.getStringWidthFloat ("DSP quality:") + 5.0f;
    const auto onWidth = font.getStringWidthFloat ("High") + 5.0f;
    for (auto* row : { page->getToggleRow ("DSP quality:"), page->getToggleRow ("Input mode:"), format, page->getToggleRow ("Show values:") })
    {
        SCOPED_TRACE (row->getTitle());
        const auto Wr = row->localFloatBounds.getWidth(), Hr = row->localFloatBounds.getHeight();
        EXPECT_NEAR (Wr, W - 2.0f * 0.06f * W, 1.0e-3f);
        EXPECT_NEAR (Hr, 1.5f * 0.03f * W, 1.0e-3f);
        EXPECT_NEAR (row->titleColumnWidth, titleWidth, 1.0e-3f);
        EXPECT_NEAR (row->onTextColumnWidth, onWidth, 1.0e-3f);
        // With Wr = 630 - 75.6 = 554.4: d ≈ 16.63, e ≈ 14.14 and g ≈ 8.32.
        const auto d = 0.03f * Wr, e = 0.85f * d, g = 0.015f * Wr;
        const auto on = floatBoundsOf (row->onButton);
        EXPECT_NEAR (on.getX(), titleWidth + g, 1.0e-3f);
        EXPECT_NEAR (on.getWidth(), e, 1.0e-3f);
        EXPECT_NEAR (on.getCentreY(), Hr / 2.0f, 1.0e-3f);
        EXPECT_NEAR (floatBoundsOf (row->offButton).getX(), (float) row->onLabel.getRight() + 2.0f * g, 1.0e-3f);
        EXPECT_NEAR (floatBoundsOf (row->titleLabel).getHeight(), 0.03f * Wr, 1.0e-3f);
    }

    // The folder text starts where ".OGG"'s box is; "Browse..." ends 10 pixels before it.
    EXPECT_FLOAT_EQ (recording->getSecondLabelX(), (float) format->offButton.getX());
    EXPECT_FLOAT_EQ (location.secondLabelX, recording->getSecondLabelX());
    EXPECT_NEAR (floatBoundsOf (location.pathLabel).getX(), location.secondLabelX, 1.0e-3f);
    const auto browse = floatBoundsOf (location.browseButton);
    EXPECT_NEAR (browse.getRight(), location.secondLabelX - 10.0f, 1.0e-3f);
    // The browse button is 3 pixels shorter than its row and ends 10 pixels before the folder
    // text.
    EXPECT_NEAR (browse.getHeight(), location.localFloatBounds.getHeight() - 3.0f, 1.0e-3f);
    EXPECT_EQ (location.pathLabel.findColour (juce::Label::textColourId), juce::Colour (150, 150, 150));
    EXPECT_FLOAT_EQ (page->getAudioSection()->getSecondLabelX(), 0.0f);
}

TEST (SettingsPage, LooksAreTheSettingsLookAndTickBoxesIgnoreHover)
{
    FreshSettings settings;
    const auto page = makePage (false, true, true, 630.0f);
    // The page owns its look-and-feel and installs it, so child labels inherit it.
    EXPECT_EQ (&page->getLookAndFeel(), &page->lookAndFeel);
    auto* row = page->getToggleRow ("DSP quality:");
    EXPECT_EQ (&row->onLabel.getLookAndFeel(), &page->lookAndFeel);
    EXPECT_EQ (row->onLabel.findColour (juce::Label::textColourId), juce::Colour (200, 200, 200));

    // Ticks "High", so the left box snapshot should show the filled box and the right one should
    // be empty at its centre.
    page->setLastQualityState (true);
    const auto ticked = snapshotOf (row->onButton);
    const auto unticked = snapshotOf (row->offButton);
    const juce::Point<int> centre { ticked.getWidth() / 2, ticked.getHeight() / 2 };
    EXPECT_TRUE (coloursNear (ticked.getPixelAt (centre.x, centre.y), juce::Colour (200, 200, 200)));
    EXPECT_EQ (unticked.getPixelAt (centre.x, centre.y).getAlpha(), 0);

    juce::Image hovered (juce::Image::ARGB, ticked.getWidth(), ticked.getHeight(), true);
    {
        juce::Graphics g (hovered);
        // Painting with both highlighted and down set must leave the centre pixel identical to the
        // plain ticked snapshot.
        row->onButton.paintButton (g, true, true);
    }
    EXPECT_EQ (hovered.getPixelAt (centre.x, centre.y), ticked.getPixelAt (centre.x, centre.y));
}
} // namespace
