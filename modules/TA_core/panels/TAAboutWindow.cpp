/*
 * Builds the About window and the guarded opening of the maker's web page. The window reads the
 * processor, system name and compile date, formats them into label texts through static helpers,
 * and places every label and the link in proportion to the body height. The constructor sets
 * colours and texts before it adds the children. The link button's click runs `gotoSite`, which
 * passes through `openMakerWebPage` before anything reaches the opener.
 */
namespace ta
{
bool openMakerWebPage (const SystemOpener& opener, const juce::String& address, const juce::String& query)
{
    const auto full = address + "?" + query;
    const juce::URL url (full);
    if (! url.isWellFormed() || ! full.startsWithIgnoreCase ("https://"))
        return false;
    // Passing true to `toString` keeps the parameters, so the query reaches the opener. The
    // opener's result becomes the return value.
    return opener.openWebPage (url.toString (true));
}
} // namespace ta

//==============================================================================
TALinkButton::TALinkButton (juce::String linkText) : text (std::move (linkText))
{
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void TALinkButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isDown)
{
    const auto lit = isMouseOver || isDown;
    const auto r = localFloatBounds;
    g.setColour ((*colours)[lit ? 40 : 11]);
    // The text height follows the button height: 60% of it, so a 20-pixel-tall link draws 12-pixel
    // text.
    g.setFont ((*fonts)[lit ? 4 : 5].withHeight (0.6f * r.getHeight()));
    g.drawText (text, r, juce::Justification::centred, true);
}

//==============================================================================
TAAboutWindow::TAAboutWindow()
{
    (*componentNames)[siteLinkRow].applyTo (linkButton);

    quitButtonOffset = 7.0f;
    quitButtonOverhang = 0.62f;

    productNameLabel.setColour (juce::Label::textColourId, (*taColours)[5]);
    // The three smaller lines share one colour, which differs from the product name's.
    for (auto* label : { &versionLabel, &copyrightLabel, &trademarkLabel })
        label->setColour (juce::Label::textColourId, (*taColours)[11]);

    // The texts are set before the children are added, so the labels are never shown empty.
    setLabelTexts();

    // Each pointer is cast to `juce::Component*` so the braced list has one element type; the
    // labels and the link button are different classes.
    for (juce::Component* c : { static_cast<juce::Component*> (&productNameLabel), static_cast<juce::Component*> (&versionLabel),
                                static_cast<juce::Component*> (&copyrightLabel), static_cast<juce::Component*> (&trademarkLabel),
                                static_cast<juce::Component*> (&linkButton) })
        addAndMakeVisible (c);
}

// The blank cut comes before the bracket cut. "Intel(R) Core(TM) i7" becomes "Intel(R)" at the
// blank, then "Intel" at the bracket. An empty model gives an empty word.
juce::String TAAboutWindow::processorWord (const juce::String& cpuModel)
{
    auto word = cpuModel;
    if (const auto blank = word.indexOfIgnoreCase (" "); blank >= 0)
        word = word.substring (0, blank);
    if (const auto bracket = word.indexOfIgnoreCase ("("); bracket >= 0)
        word = word.substring (0, bracket);
    return word;
}

juce::String TAAboutWindow::makeVersionLine (const juce::String& cpuModel, const juce::String& operatingSystem)
{
    // "x64" names the build, not the processor: it is the same on every machine.
    return version + " (" + processorWord (cpuModel) + " " + "x64" + "), " + operatingSystem;
}

juce::String TAAboutWindow::makeCopyrightLine (const juce::String& buildDate)
{
    // The year of the build, so the line never claims a year the program was not made in.
    const auto year = buildDate.getLastCharacters (4);
    // `getLastCharacters(4)` of "Mmm dd yyyy" is the year. A date shorter than four characters is
    // used whole.
    return juce::String (juce::CharPointer_UTF8 ("Copyright \xc2\xa9 ")) + year + " " + makerName;
}

void TAAboutWindow::setLabelTexts()
{
    // `__DATE__` is the date this file was compiled.
    setLabelTexts (juce::SystemStats::getCpuModel(), juce::SystemStats::getOperatingSystemName(), __DATE__);
}

void TAAboutWindow::setLabelTexts (const juce::String& cpuModel, const juce::String& operatingSystem, const juce::String& buildDate)
{
    versionLabel.setText (makeVersionLine (cpuModel, operatingSystem), juce::dontSendNotification);
    copyrightLabel.setText (makeCopyrightLine (buildDate), juce::dontSendNotification);
    trademarkLabel.setText (trademarkText, juce::dontSendNotification);
    // The click handler is rebound on each call of this overload.
    linkButton.onClick = [this] { gotoSite(); };
}

void TAAboutWindow::gotoSite()
{
    ta::openMakerWebPage (opener, siteAddress, siteQuery + productCode);
}

// Every size scales with `d`, the body height below its top inset. For example, with d = 500 the
// product label is 86.4 high, holds 36-pixel text and is centred 195 below the body top.
void TAAboutWindow::placeComponents()
{
    const auto r = localFloatBounds;
    const auto X = r.getX();
    const auto cw = r.getWidth() - bodyInsetRight;
    const auto d = r.getHeight() - bodyInsetTop;
    const auto t = r.getY() + bodyInsetTop;
    const auto cx = X + 0.5f * cw;
    const auto& f = *taFonts;

    const auto lh = 0.072f * d * 2.4f;
    productNameLabel.setBoundsFloat (X, t + 0.39f * d - 0.5f * lh, cw, lh);
    productNameLabel.setFont (f[1].withHeight (0.072f * d));

    versionLabel.setBoundsFloat (X, t + 0.6f * d - 0.0245f * d, cw, 0.049f * d);
    versionLabel.setFont (f[2].withHeight (0.049f * d));

    copyrightLabel.setBoundsFloat (X, t + 0.67f * d - 0.024f * d, cw, 0.048f * d);
    copyrightLabel.setFont (f[0].withHeight (0.048f * d));

    const auto u = 0.024f * d;
    // The trademark line is 80% of the body width, centred, and ends 0.6u above the bottom margin.
    trademarkLabel.setBoundsFloat (cx - 0.4f * cw, t + d - margin - 1.1f * u - 0.5f * u, 0.8f * cw, u);
    trademarkLabel.setFont (f[3].withHeight (u));

    const auto a = 0.05f * d;
    // The link is a 7:1 strip centred horizontally, with its middle at 74% of the body height.
    linkButton.setBoundsFloat (cx - 3.5f * a, t + 0.74f * d - 0.5f * a, 7.0f * a, a);
}
