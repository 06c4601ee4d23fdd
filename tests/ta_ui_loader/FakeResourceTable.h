/*
 * Keeps one process-wide map from resource name to bytes and original file name, so the static
 * getData and getOriginalFilename can be handed to a loader as plain function pointers. add stores
 * each entry under the name getResourceName derives from its file name, then rebuilds the array of
 * names that makeLoader passes on. Because the map is static and the constructor and destructor
 * both empty it, only one table should be live at a time. Entries are added before makeLoader is
 * called.
 */
#pragma once

#include <ta_ui_loader/ta_ui_loader.h>

#include <map>
#include <string>

namespace ta::test
{
// A small stand-in for the embedded resource table: entries are added by file name and stored
// under their resource name, reachable through plain function pointers as the real table is.
class FakeResourceTable
{
public:
    // Empties the shared map so entries from an earlier test cannot show through in this one.
    FakeResourceTable() { entries().clear(); }
    ~FakeResourceTable() { entries().clear(); }
    FakeResourceTable (const FakeResourceTable&) = delete;
    FakeResourceTable& operator= (const FakeResourceTable&) = delete;

    void add (const juce::String& filename, const juce::MemoryBlock& data)
    {
        const auto resourceName = TarvikAudio::BinaryAssetUtilities::BinaryAssetLoader::getResourceName (filename);
        // Bytes are copied into a std::string, so zero bytes survive; a second add with the same
        // resource name replaces the first entry.
        entries()[resourceName.toStdString()] = { std::string ((const char*) data.getData(), data.getSize()),
                                                   filename.toStdString() };
        // names holds c_str pointers into the map's keys, which stay valid as std::map nodes do
        // not move on insertion.
        rebuildNames();
    }

    void addText (const juce::String& filename, const std::string& text)
    {
        add (filename, juce::MemoryBlock (text.data(), text.size()));
    }

    void addPng (const juce::String& filename, juce::Colour colour, int w = 8, int h = 6)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        add (filename, out.getMemoryBlock());
    }

    template <typename Loader>
    Loader makeLoader() const
    {
        return Loader (names.data(), (int) names.size(), &getData, &getOriginalFilename);
    }

    static const char* getData (const char* resourceName, int& size)
    {
        // Unknown and null names report size 0 as well as returning nullptr.
        size = 0;
        if (resourceName == nullptr)
            return nullptr;
        const auto it = entries().find (resourceName);
        if (it == entries().end())
            return nullptr;
        size = (int) it->second.data.size();
        return it->second.data.data();
    }

    static const char* getOriginalFilename (const char* resourceName)
    {
        if (resourceName == nullptr)
            return nullptr;
        const auto it = entries().find (resourceName);
        return it != entries().end() ? it->second.original.c_str() : nullptr;
    }

private:
    struct Entry
    {
        std::string data;
        std::string original;
    };

    static std::map<std::string, Entry>& entries()
    {
        static std::map<std::string, Entry> table;
        return table;
    }

    void rebuildNames()
    {
        names.clear();
        // std::map iterates in key order, so the names come out sorted.
        for (auto& [name, entry] : entries())
            names.push_back (name.c_str());
    }

    std::vector<const char*> names;
};
} // namespace ta::test
