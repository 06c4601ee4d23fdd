/*
 * Checks the about window's texts, its link to the maker's site, its float-precision layout, and
 * the helper that vets addresses before handing them to a system opener. setLabelTexts takes the
 * processor, system and build-date strings as parameters, so the texts can be tested against fixed
 * inputs as well as the real machine. The opener is injected, so a recording launcher captures the
 * argument list instead of starting a viewer. Layout and hover drawing are checked against worked
 * fractions of the inner area and against pixels read back from a painted image.
 */
#include "PanelTestSupport.h"

namespace
{
using namespace ta::paneltest;

TEST (AboutTexts, VersionLineNamesTheProcessorsFirstWordAndTheSystem)
{
    struct Case
    {
        const char *cpu, *os, *expected;
    };
    // Only the processor's first word is kept, cut at a space or an opening parenthesis, with
    // hyphens kept. The architecture part is always x64 here, and an empty processor string leaves
    // the name blank.
    const Case cases[] = {
        { "Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz", "Linux", "1.0.246 (Intel x64), Linux" },
        { "AMD Ryzen 9 5950X 16-Core Processor", "Linux", "1.0.246 (AMD x64), Linux" },
        { "Apple M2 Pro", "Mac OSX 14.2", "1.0.246 (Apple x64), Mac OSX 14.2" },
        { "Cortex-A72", "Linux", "1.0.246 (Cortex-A72 x64), Linux" },
        { "Intel(R)", "Linux", "1.0.246 (Intel x64), Linux" },
        { "Neoverse(tm)N1 rev 1", "Linux", "1.0.246 (Neoverse x64), Linux" },
        { "", "Linux", "1.0.246 ( x64), Linux" },
    };

    TAAboutWindow about;
    for (const auto& c : cases)
    {
        // The build date is required by the call, but only the version line is checked here.
        about.setLabelTexts (c.cpu, c.os, "Dec 17 2026");
        EXPECT_EQ (about.versionLabel.getText(), c.expected) << c.cpu;
    }
}

TEST (AboutTexts, CopyrightYearIsTheBuildsYear)
{
    struct Case
    {
        const char *buildDate, *expected;
    };
    // Dates follow the compiler's build-date layout: month, day padded to two characters, then
    // year. The year is taken from the last field.
    const Case cases[] = {
        { "Dec 17 2026", "Copyright \xc2\xa9 2026 Tarvik Audio" },
        { "Jan  1 1999", "Copyright \xc2\xa9 1999 Tarvik Audio" },
        { "Feb 29 2028", "Copyright \xc2\xa9 2028 Tarvik Audio" },
    };

    TAAboutWindow about;
    for (const auto& c : cases)
    {
        about.setLabelTexts ("Intel(R) Core(TM) i7", "Linux", c.buildDate);
        // The expected strings hold UTF-8 bytes, so they are read through CharPointer_UTF8 to
        // match the label's text.
        EXPECT_EQ (about.copyrightLabel.getText(), juce::String (juce::CharPointer_UTF8 (c.expected)));
    }

    // Built for this machine: the compiler's date, whatever today is.
    TAAboutWindow here;
    // A default-built window fills its texts from the compiler date and this machine, so only the
    // fixed parts can be checked.
    EXPECT_TRUE (here.copyrightLabel.getText().endsWith (" Tarvik Audio"));
    EXPECT_TRUE (here.versionLabel.getText().startsWith ("1.0.246 ("));
    EXPECT_TRUE (here.versionLabel.getText().endsWith ("x64), " + juce::SystemStats::getOperatingSystemName()));
}

TEST (AboutTexts, TrademarkLinkAndTitle)
{
    TAAboutWindow about;
    EXPECT_EQ (about.trademarkLabel.getText(),
               "VST is a trademark of Steinberg Media Technologies GmbH, registered in Europe and other countries.");
    // The link keeps its text in its own field while the button text stays empty. Its name,
    // description and help text give it accessible labels.
    EXPECT_EQ (about.linkButton.text, TAAboutWindow::siteHost);
    EXPECT_TRUE (about.linkButton.getButtonText().isEmpty());
    EXPECT_EQ (about.linkButton.getName(), "Open Tarvik Audio dot com");
    EXPECT_FALSE (about.linkButton.getDescription().isEmpty());
    EXPECT_FALSE (about.linkButton.getHelpText().isEmpty());
    EXPECT_TRUE (about.productNameLabel.getText().isEmpty());
    EXPECT_FLOAT_EQ (about.quitButtonOffset, 7.0f);
    EXPECT_FLOAT_EQ (about.quitButtonOverhang, 0.62f);

    // The product fills in its name.
    ProductEditor p;
    EXPECT_EQ (p.editor->aboutWindow.productNameLabel.getText(), "Torvane - KRV 450");
}

TEST (AboutLink, OpensTheSiteWithItsQueryThroughTheOpener)
{
    TAAboutWindow about;
    RecordingLauncher launcher;
    about.opener = launcher.makeOpener();

    ASSERT_TRUE (static_cast<bool> (about.linkButton.onClick));
    about.linkButton.onClick();
    ASSERT_EQ (launcher.calls.size(), 1u);
    // The opener receives a two-element argument list: the opener program, then the site address
    // with the query appended after a question mark.
    EXPECT_EQ (launcher.calls[0],
               juce::StringArray (juce::String ("xdg-open"),
                                 TAAboutWindow::siteAddress + "?utm_source=App&utm_medium=licensing&utm_campaign=about&utm_id=TorvaneKRV450"));
}

TEST (AboutLink, OnlyWellFormedHttpsAddressesReachTheOpener)
{
    struct Case
    {
        const char* address;
        bool opened;
    };
    // Only addresses with an https scheme in any letter case, a non-empty host and no spaces pass.
    // Any other address returns false and never calls the opener.
    const Case cases[] = {
        { "https://tarvikaudio.example", true },
        { "https://tarvikaudio.example/products", true },
        { "HTTPS://tarvikaudio.example", true },
        { "http://tarvikaudio.example", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "tarvikaudio.example", false },
        { "https://tarvik audio.example", false },
        { "https://tarvikaudio.example/;xterm", true }, // one argument to the viewer, never a command
        { "", false },
    };

    for (const auto& c : cases)
    {
        RecordingLauncher launcher;
        const auto opened = ta::openMakerWebPage (launcher.makeOpener(), c.address, "utm_id=TorvaneKRV450");
        EXPECT_EQ (opened, c.opened) << c.address;
        EXPECT_EQ (launcher.calls.size(), c.opened ? 1u : 0u) << c.address;
        if (! launcher.calls.empty())
        {
            // Each accepted address goes as one separate argument rather than through a shell,
            // which is why the semicolon case can pass.
            EXPECT_EQ (launcher.calls[0].size(), 2) << c.address;
        }
    }
}

TEST (AboutLayout, ChildrenFollowTheWindowsInnerArea)
{
    juce::Component parent;
    parent.setSize (1000, 713);
    TAAboutWindow about;
    parent.addAndMakeVisible (about);
    about.bodyInsetTop = 20.0f;
    about.bodyInsetRight = 20.0f;
    about.setBoundsFloat (100.0f, 50.0f, 710.0f, 498.0f);

    const auto X = about.localFloatBounds.getX(), Y = about.localFloatBounds.getY();
    // The insets shrink the area: cw = 690 and d = 478 are the inner width and height, t is the
    // inner top and cx the horizontal centre. Children are placed by fractions of d; for example,
    // the link is 7a = 167.3 wide and a = 23.9 high, centred at 0.74 of the height.
    const auto cw = 710.0f - 20.0f, d = 498.0f - 20.0f, t = Y + 20.0f, cx = X + 0.5f * cw;
    const auto bm = 0.01f * d;
    // The product name's box is 2.4 times its font height of 0.072 d.
    const auto lh = 0.072f * d * 2.4f, u = 0.024f * d, a = 0.05f * d;

    struct Case
    {
        juce::Component* child;
        juce::Rectangle<float> expected;
    };
    const Case cases[] = {
        { &about.productNameLabel, { X, t + 0.39f * d - 0.5f * lh, cw, lh } },
        { &about.versionLabel, { X, t + 0.6f * d - 0.0245f * d, cw, 0.049f * d } },
        { &about.copyrightLabel, { X, t + 0.67f * d - 0.024f * d, cw, 0.048f * d } },
        { &about.trademarkLabel, { cx - 0.4f * cw, t + d - bm - 1.1f * u - 0.5f * u, 0.8f * cw, u } },
        { &about.linkButton, { cx - 3.5f * a, t + 0.74f * d - 0.5f * a, 7.0f * a, a } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.child->getName());
        // Each child is also a FloatPrecisionPositioner, so its float bounds are compared within
        // 0.002 instead of its rounded integer bounds.
        auto& positioner = dynamic_cast<FloatPrecisionPositioner&> (*c.child);
        expectRectNear (ta::test::floatBoundsOf (*c.child, positioner), c.expected, 2.0e-3f);
    }

    juce::SharedResourcePointer<TAFonts> fonts;
    EXPECT_NEAR (about.productNameLabel.getFont().getHeight(), 0.072f * d, 1.0e-3f);
    EXPECT_EQ (about.productNameLabel.getFont().getTypefaceName(), (*fonts)[1].getTypefaceName());
    EXPECT_NEAR (about.copyrightLabel.getFont().getHeight(), 0.048f * d, 1.0e-3f);
    EXPECT_EQ (about.copyrightLabel.getFont().getTypefaceName(), (*fonts)[0].getTypefaceName());
}

TEST (AboutLink, HoverUnderlinesAndBrightensTheText)
{
    juce::SharedResourcePointer<TAColors> colours;
    TALinkButton link ("tarvikaudio.example");
    link.setBoundsFloat (0.0f, 0.0f, 240.0f, 40.0f);

    const auto draw = [&link] (bool over)
    {
        juce::Image image (juce::Image::ARGB, 240, 40, true);
        juce::Graphics g (image);
        link.paintButton (g, over, false);
        return image;
    };

    // The brightest pixel is the text's colour; an underline is a long unbroken run in one row.
    struct Look
    {
        juce::uint8 brightest = 0;
        int longestRun = 0;
    };
    // Among fully opaque pixels, the highest red channel stands for the text colour. Any pixel
    // over half alpha extends the current row's run, and the longest run over all rows is kept.
    const auto lookOf = [] (const juce::Image& image)
    {
        Look look;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            int run = 0;
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                if (p.getAlpha() == 255)
                    look.brightest = juce::jmax (look.brightest, p.getRed());
                run = p.getAlpha() > 128 ? run + 1 : 0;
                look.longestRun = juce::jmax (look.longestRun, run);
            }
        }
        return look;
    };

    const auto plain = lookOf (draw (false)), hovered = lookOf (draw (true));
    EXPECT_EQ (plain.brightest, (*colours)[11].getRed());
    EXPECT_EQ (hovered.brightest, (*colours)[40].getRed());
    // Glyphs break rows into runs shorter than 40 pixels, while an underline spans more than 100,
    // so only the hovered drawing has one.
    EXPECT_LT (plain.longestRun, 40);
    EXPECT_GT (hovered.longestRun, 100);
}
} // namespace
