/*
 * Builds the shared font tables from embedded TrueType resources. makeEmbeddedFont turns one named
 * resource into a font, or into a default-constructed font when the resource or its typeface
 * cannot be had. Each table's constructor lists its fonts by position, with the kerned and
 * underlined variants made from the same resources.
 */
namespace ta::fonts
{
juce::Font makeEmbeddedFont (const char* resourceName)
{
    int size = 0;
    const auto* data = ta::assets::getNamedResource (resourceName, size);
    // A missing resource or a non-positive size yields the default font instead of failing.
    if (data == nullptr || size <= 0)
        return {};

    // Every entry loads its own typeface, as the tables are built once per process.
    if (auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size))
        return juce::Font (typeface);
    return {};
}
} // namespace ta::fonts

namespace
{
constexpr const char* bold = "Montserrat_Bold_ttf";
constexpr const char* medium = "Montserrat_Medium_ttf";
constexpr const char* regular = "Montserrat_Regular_ttf";
constexpr const char* light = "Montserrat_Light_ttf";
constexpr const char* tunerDigital = "tuner_digital_font_ttf";

// Extra kerning is added between letters as a proportion of the font height, so 0.4 spaces text
// widest of the three steps used.
juce::Font kerned (const char* resource, float factor)
{
    auto f = ta::fonts::makeEmbeddedFont (resource);
    f.setExtraKerningFactor (factor);
    return f;
}

juce::Font underlined (const char* resource)
{
    auto f = ta::fonts::makeEmbeddedFont (resource);
    f.setUnderline (true);
    return f;
}
} // namespace

Fonts::Fonts()
{
    using ta::fonts::makeEmbeddedFont;
    // There are 15 entries: the five base faces, then underlined light, then bold, regular and
    // light at kerning 0.4, 0.1 and 0.05 in turn. For example, index 6 is bold at 0.4 and index 14
    // is light at 0.05.
    entries = { makeEmbeddedFont (bold), makeEmbeddedFont (medium), makeEmbeddedFont (regular),
                makeEmbeddedFont (light), makeEmbeddedFont (tunerDigital), underlined (light),
                kerned (bold, 0.4f), kerned (regular, 0.4f), kerned (light, 0.4f),
                kerned (bold, 0.1f), kerned (regular, 0.1f), kerned (light, 0.1f),
                kerned (bold, 0.05f), kerned (regular, 0.05f), kerned (light, 0.05f) };
}

TAFonts::TAFonts()
{
    using ta::fonts::makeEmbeddedFont;
    // Entries 3 and 5 are both plain light; entry 4 is the underlined light.
    entries = { makeEmbeddedFont (bold), makeEmbeddedFont (medium), makeEmbeddedFont (regular),
                makeEmbeddedFont (light), underlined (light), makeEmbeddedFont (light) };
}

PopupFonts::PopupFonts()
{
    using ta::fonts::makeEmbeddedFont;
    entries = { makeEmbeddedFont (light), makeEmbeddedFont (medium) };
}

MetronomeFonts::MetronomeFonts()
{
    using ta::fonts::makeEmbeddedFont;
    entries = { makeEmbeddedFont ("NotoMusic_Regular_ttf"), makeEmbeddedFont (regular) };
}
