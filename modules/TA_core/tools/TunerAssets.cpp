/*
 * Maps the tuner's picture names and indices to embedded resource names and decodes each through
 * one helper that looks in the framework's image cache first. Each public function turns a null
 * pointer, an unknown name or an out-of-range index into a null image before any look-up.
 */
namespace
{
// Appended to every key so that the tuner's hashes stay apart from other entries in the same
// global image cache.
const juce::String tunerKeySuffix { "@ta_core_tuner_assets" };

// Decodes on a cache miss and caches under the key; a null image is never cached, so a missing
// resource costs one look-up per call and nothing more.
juce::Image cachedTunerImage (const juce::String& key, const char* resourceName)
{
    const auto hash = ta::assets::imageCacheKey (key + tunerKeySuffix);
    if (auto cached = juce::ImageCache::getFromHashCode (hash); cached.isValid())
        return cached;

    const RawData raw (resourceName);
    // A resource with no data or a non-positive size gives a null image without any attempt to
    // decode it.
    if (raw.data == nullptr || raw.size <= 0)
        return {};

    auto image = juce::ImageFileFormat::loadFrom (raw.data, (size_t) raw.size);
    juce::ImageCache::addImageToCache (image, hash); // ignored for an image that did not decode
    return image;
}
} // namespace

juce::Image getTunerImageFromAssets (const char* name)
{
    // Built once, on the first call; std::map::find needs an exact, case-sensitive match of the
    // name.
    static const std::map<juce::String, const char*> resources {
        { "TunerBackground", "tuner_bg_jpg" },
        { "TunerArrow", "Arrow_red_56x64_png" },
        { "TunerDelete", "Delete_button_51x51_png" },
        { "TunerDropdown", "Dropdown_arrow_24x18_png" },
        { "TunerUpDownArrow", "Updown_arrow_24x18_png" },
        { "TunerMuteButton", "Mute_button_198x77px_png" },
        { "up_normal", "finetune_up_normal_png" },
        { "up_hover", "finetune_up_hover_png" },
        { "up_down", "finetune_up_down_png" },
        { "down_normal", "finetune_down_normal_png" },
        { "down_hover", "finetune_down_hover_png" },
        { "down_down", "finetune_down_down_png" },
        { "tuner_button_off", "tuner_button_off_png" },
        { "tuner_button_on", "tuner_button_on_png" },
    };

    // Checked before a juce::String is built from name.
    if (name == nullptr)
        return {};
    const juce::String key (name);
    const auto it = resources.find (key);
    if (it == resources.end())
        return {};
    return cachedTunerImage (key, it->second);
}

juce::Image getTunerNoteImageFromAssets (int index)
{
    // Index 0 is E, so index k lies k semitones above E, in the same order as the tuner face's
    // noteNames.
    static constexpr const char* resources[] = { "E_png", "F_png", "Fsharp_png", "G_png", "Gsharp_png", "A_png",
                                                 "Asharp_png", "B_png", "C_png", "Csharp_png", "D_png", "Dsharp_png" };
    if (index < 0 || index >= (int) std::size (resources))
        return {};
    // Each note gets its own cache entry: index 3 gives the key "Tuner_Note_3" plus the suffix.
    return cachedTunerImage ("Tuner_Note_" + juce::String (index), resources[index]);
}

juce::Image getTunerDiodeImageFromAssets (int index)
{
    // Twenty-one strips, with index 10 as the centre diode.
    static constexpr const char* resources[] = {
        "Led_n10_100x77px_png", "Led_n9_107x72px_png", "Led_n8_110x71px_png", "Led_n7_110x68px_png",
        "Led_n6_108x66px_png", "Led_n5_108x65px_png", "Led_n4_108x63px_png", "Led_n3_104x61px_png",
        "Led_n2_105x59px_png", "Led_n1_105x58px_png", "Led_0_104x56px_png", "Led_1_105x58px_png",
        "Led_2_104x59px_png", "Led_3_105x61px_png", "Led_4_105x63px_png", "Led_5_108x65px_png",
        "Led_6_108x66px_png", "Led_7_105x68px_png", "Led_8_109x71px_png", "Led_9_109x72px_png",
        "Led_10_100x77px_png"
    };
    // std::size gives 21, so any negative index, or 21 and above, gives a null image.
    if (index < 0 || index >= (int) std::size (resources))
        return {};
    return cachedTunerImage ("Tuner_Diode_" + juce::String (index), resources[index]);
}
