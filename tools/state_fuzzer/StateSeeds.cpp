// Writes a seed corpus of real host states for the state fuzzer into the folder given as the
// first argument: the default state, one with every setting changed and a user impulse
// response, one with extra graph nodes, blocks of the older layout, and real states with a
// malformed tag followed by deep nesting.
#include <TorvaneProcessor.h>
#include <WrappedXml.h>

#include <cmath>
#include <iostream>

namespace
{
juce::MemoryBlock saveState (TorvaneProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& block)
{
    folder.getChildFile (name).replaceWithData (block.getData(), block.getSize());
    std::cout << name << ": " << block.getSize() << " bytes\n";
}

juce::AudioBuffer<float> impulseResponse (int numSamples)
{
    juce::Random random (11);
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-10.0f * (float) i / (float) numSamples));
    return buffer;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: torvane_state_seeds <corpus folder>\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    {
        TorvaneProcessor p;
        write (folder, "default.state", saveState (p));
    }

    // Every setting away from its default, and a user impulse response loaded from a file.
    {
        TorvaneProcessor p;
        for (auto* parameter : static_cast<const juce::AudioProcessor&> (p).getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
        p.uiWidth = 1400;
        p.setMonoOn (! p.getIsMono());

        const auto wav = juce::File::createTempFile (".wav");
        {
            juce::WavAudioFormat format;
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (wav.createOutputStream().release(), 44100.0, 2, 24, {}, 0));
            writer->writeFromAudioSampleBuffer (impulseResponse (2000), 0, 2000);
        }
        p.setCustomIRPath (wav.getFullPathName());
        wav.deleteFile();
        write (folder, "changed-with-ir.state", saveState (p));

        // The same with a graph node the live graph does not have and a product's extra block.
        const auto block = saveState (p);
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (auto* graph = xml->getChildByName ("FILTERGRAPH"))
        {
            auto* extra = new juce::XmlElement (*graph->getChildByName ("FILTER"));
            for (auto* prop : extra->getChildWithTagNameIterator ("PROPERTY"))
                if (prop->getStringAttribute ("name") == "uid")
                    prop->setAttribute ("value", 9);
            graph->addChildElement (extra);
        }
        xml->setAttribute ("childState", juce::MemoryBlock ("child", 5).toBase64Encoding());
        juce::MemoryBlock extended;
        juce::AudioProcessor::copyXmlToBinary (*xml, extended);
        write (folder, "extra-node-and-child.state", extended);
    }

    // The older layout: parameters as PARAM children, settings as attributes, only an IR path.
    for (const auto cab : { 0, 2 })
    {
        juce::XmlElement old ("TorvaneKRV450");
        old.setAttribute ("uiWidth", 1200);
        old.setAttribute ("monoOn", 1);
        old.setAttribute ("cabIrValue", cab);
        old.setAttribute ("ultraQualityOn", 0);
        old.setAttribute ("customIrPath", "/nonexistent/ir.wav");
        for (const auto* id : { "Amp-Gain", "Input-Volume", "Channel" })
        {
            auto* param = old.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", 1.0);
        }
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (old, block);
        write (folder, "legacy-cab" + juce::String (cab) + ".state", block);
    }

    // Malformed tags the framework's parser reads differently from a plain count, each followed
    // by nesting far deeper than any state: every one of them must be refused before the parser
    // sees it. Inserted into the default state's graph, so that the rest of the block is real;
    // deep enough to overflow the stack of an instrumented thread, small enough for -max_len.
    {
        TorvaneProcessor p;
        const auto block = saveState (p);
        const auto text = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize())
                              ->toString (juce::XmlElement::TextFormat().singleLine());
        const auto at = text.indexOf ("<PROPERTY ");
        const auto deep = juce::String::repeatedString ("<a>", 25000);
        const auto deepEntity = "&" + juce::String::repeatedString ("<e>", 25000) + ";";

        struct Seed
        {
            const char* name;
            juce::String inserted;
        };
        const Seed seeds[] = {
            { "quote-after-tag-name", "<PROPERTY\" name=\"x\" value=\"y\"/>" + deep },
            { "quote-after-attribute-name", "<PROPERTY name\"=\"x\"/>" + deep },
            { "space-after-lt", "< PROPERTY name=\"x\"/>" + deep },
            { "unquoted-value", "<PROPERTY name=x/>" + deep },
            { "comment-cut-short", "<!-- " + deep },
            { "cdata-cut-short", "<![CDATA[ " + deep },
            { "instruction-then-text", "<?p?>text" + deep },
            { "entity-of-elements", deepEntity },
            { "gt-inside-value", "<PROPERTY name=\"/>\" value='>'/>" + deep },
        };
        for (const auto& seed : seeds)
            write (folder, juce::String ("malformed-") + seed.name + ".state",
                   ta::test::wrapXmlText (text.substring (0, at) + seed.inserted + text.substring (at)));

        // A document type whose entity refers to itself, and a block of the older layout.
        write (folder, "malformed-doctype.state",
               ta::test::wrapXmlText ("<!DOCTYPE TorvaneState [<!ENTITY e \"x&e;\">]>" + text.replace ("<PROPERTY ", "&e;<PROPERTY ")));
        write (folder, "malformed-legacy.state",
               ta::test::wrapXmlText ("<TorvaneKRV450 uiWidth=\"1200\"><PARAM\" id=\"Amp-Gain\" value=\"1\"/>" + deep + "</TorvaneKRV450>"));

        // A module's saved state in the graph, holding the same.
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (auto* graph = xml->getChildByName ("FILTERGRAPH"))
            if (auto* filter = graph->getChildByName ("FILTER"))
                if (auto* state = filter->getChildByName ("STATE"))
                {
                    const auto moduleText = "<VEXA1><PROPERTY\" a=\"1\"/>" + deep + "</VEXA1>";
                    state->deleteAllTextElements();
                    state->addTextElement (juce::MemoryBlock (moduleText.toRawUTF8(), moduleText.getNumBytesAsUTF8()).toBase64Encoding());
                }
        juce::MemoryBlock moduleBlock;
        juce::AudioProcessor::copyXmlToBinary (*xml, moduleBlock);
        write (folder, "malformed-module-state.state", moduleBlock);
    }

    return 0;
}
