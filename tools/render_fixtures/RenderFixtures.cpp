// Writes the whole processor's output on the product's guitar material into tests/fixtures/render, the
// reference the output-parity test compares with. Rerun it only when the sound is meant to change.
//
//   render_fixtures [folder]

#include <ProductRender.h>

#include <cstdio>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (argc > 1 ? juce::String (argv[1])
                                      : juce::String (TORVANE_SOURCE_DIR) + "/tests/fixtures/render");
    folder.createDirectory();

    for (const auto& s : proctest::renderFixtureCases())
    {
        const auto out = proctest::renderProduct (s);
        const auto file = folder.getChildFile (proctest::renderFixtureName (s));
        if (out.empty())
        {
            std::fprintf (stderr, "%s: the cabinet's response never arrived\n", file.getFileName().toRawUTF8());
            return 1;
        }
        file.deleteFile();
        juce::FileOutputStream stream (file);
        const auto kept = out.size() / 2 * (size_t) proctest::renderFixtureChannels (s);
        if (! stream.openedOk() || ! stream.write (out.data(), kept * sizeof (float)))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        std::printf ("%s: %zu samples\n", file.getFileName().toRawUTF8(), kept);
    }
    return 0;
}
