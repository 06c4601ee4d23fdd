#pragma once

#include <juce_core/juce_core.h>

namespace ta::test
{
// Any bytes in the framework's binary wrapping of XML (AudioProcessor::copyXmlToBinary: its tag, the
// text's length, the text and a zero byte), as a damaged project, preset or host would hand them over.
inline juce::MemoryBlock wrapXmlBytes (const void* text, size_t length)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) length);
    out.write (text, length);
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock wrapXmlText (const juce::String& text)
{
    return wrapXmlBytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace ta::test
