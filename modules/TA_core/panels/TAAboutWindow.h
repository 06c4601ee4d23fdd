#pragma once

namespace ta
{
// Opens one of the maker's web pages: the address with the query appended, handed to the opener
// only when it forms a well-formed https address. Nothing else ever reaches the system's browser.
bool openMakerWebPage (const SystemOpener& opener, const juce::String& address, const juce::String& query);
} // namespace ta

// The web-site link of the About window: plain text that underlines and brightens under the pointer.
class TALinkButton : public FloatPrecisionTextButton
{
public:
    explicit TALinkButton (juce::String linkText);

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isDown) override;

    juce::String text;

private:
    juce::SharedResourcePointer<TAColors> colours;
    juce::SharedResourcePointer<TAFonts> fonts;
};

// "About": the product's name, the version with the processor and system it runs on, the
// copyright line, a link to the maker's site and the VST trademark notice.
class TAAboutWindow : public TAPopupWindow
{
public:
    inline static const juce::String version { "1.0.246" };
    inline static const juce::String makerName { "Tarvik Audio" };
    inline static const juce::String siteHost { "tarvikaudio.example" };
    inline static const juce::String siteAddress { "https://tarvikaudio.example" };
    inline static const juce::String siteQuery { "utm_source=App&utm_medium=licensing&utm_campaign=about&utm_id=" };
    inline static const juce::String productCode { "TorvaneKRV450" };
    inline static const juce::String trademarkText {
        "VST is a trademark of Steinberg Media Technologies GmbH, registered in Europe and other countries."
    };
    // Row of the maker's name table that describes the link.
    static constexpr size_t siteLinkRow = 1;

    TAAboutWindow();

    // The lines of this machine and build.
    void setLabelTexts();
    // The same from given processor, system and compile-date texts (the date as the compiler
    // writes it: "Mmm dd yyyy").
    void setLabelTexts (const juce::String& cpuModel, const juce::String& operatingSystem, const juce::String& buildDate);

    // The first word of a processor model, without anything from its first "(" on.
    static juce::String processorWord (const juce::String& cpuModel);
    static juce::String makeVersionLine (const juce::String& cpuModel, const juce::String& operatingSystem);
    static juce::String makeCopyrightLine (const juce::String& buildDate);

    void gotoSite();
    void placeComponents() override;

    CendraCentredLabel productNameLabel { "productNameLabel", "" };
    CendraCentredLabel versionLabel { "versionLabel", "" };
    CendraCentredLabel copyrightLabel { "copyrightLabel", "" };
    TALinkButton linkButton { siteHost };
    CendraCentredLabel trademarkLabel { "trademarkLabel", trademarkText };

    // Opens the site without a shell; tests replace it.
    ta::SystemOpener opener;

private:
    juce::SharedResourcePointer<TAFonts> taFonts;
    juce::SharedResourcePointer<TAColors> taColours;
};
