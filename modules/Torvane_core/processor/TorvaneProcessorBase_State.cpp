// Host state of the family base: one "TorvaneState" element with the processor's settings as
// attributes, the parameter tree and the module graph, wrapped by the framework's binary XML.
//
// Everything in a block comes from a project file and may be damaged or hostile. The rules: a
// block that does not unwrap, nests deeper than any state, or has another root changes nothing;
// every byte block inside it goes through ta::ByteBlockText; a field that fails its check counts
// as absent; no exception leaves setStateInformation.

namespace
{
namespace StateXml
{
const juce::String stateTag { "TorvaneState" };
const juce::String versionNumber { "versionNumber" };
const juce::String uiWidth { "uiWidth" };
const juce::String monoOn { "monoOn" };
const juce::String cabIrValue { "cabIrValue" };
const juce::String ultraQualityOn { "ultraQualityOn" };
const juce::String customIrPath { "customIrPath" };
const juce::String customIrWavData { "customIrWavData" };
const juce::String customIrSampleRate { "customIrSampleRate" };
const juce::String childState { "childState" };
const juce::String param { "PARAM" };
const juce::String id { "id" };
const juce::String value { "value" };
} // namespace StateXml

#ifdef JucePlugin_VersionString
const juce::String stateVersion { JucePlugin_VersionString };
#else
const juce::String stateVersion { "1.0.246" };
#endif

// What a loaded state may set.
constexpr int defaultLoadedUiWidth = 1000;
constexpr int minUiWidth = 502;   // the editor's resize limits
constexpr int maxUiWidth = 5020;
constexpr int minCabIrValue = 0;  // first stock cabinet
constexpr int maxCabIrValue = 4;  // third stock slot
constexpr int userIrCabValue = 2;
constexpr int noCabinetValue = 1;
constexpr double maxUserIrSeconds = ta::ImpulseResponseFile::maxDurationSeconds;
// Any file the checked loader accepts (15 s, 8 channels of 32 bits at 768 kHz) is far smaller.
constexpr juce::int64 maxLegacyIrFileBytes = (juce::int64) 512 * 1024 * 1024;

// A real state nests six levels (TorvaneState, FILTERGRAPH, FILTER, LAYOUT, INPUTS, BUS); every
// XML text here reaches the framework's recursive parser through ta::CheckedXml, which refuses
// anything nested deeper than its limit.
constexpr int maxXmlDepth = ta::CheckedXml::maxDepth;

// The framework's value-tree reader decodes attributes named "base64:..." with an unchecked byte
// count. True when every such attribute in the tree decodes through the checked helper.
bool hasOnlyCheckedByteBlocks (const juce::XmlElement& xml, int depth = 0)
{
    if (depth > maxXmlDepth)
        return false;

    for (int i = 0; i < xml.getNumAttributes(); ++i)
    {
        if (xml.getAttributeName (i).startsWith ("base64:"))
        {
            juce::MemoryBlock ignored;
            if (! ta::ByteBlockText::decode (xml.getAttributeValue (i), ignored))
                return false;
        }
    }

    for (auto* child : xml.getChildIterator())
        if (! hasOnlyCheckedByteBlocks (*child, depth + 1))
            return false;

    return true;
}

// Unwraps a host block like the framework's getXmlFromBinary, after making sure its parser can
// take the text.
std::unique_ptr<juce::XmlElement> unwrapStateXml (const void* data, int sizeInBytes)
{
    auto xml = ta::CheckedXml::parseBinary (data, sizeInBytes, "state XML");
    if (xml == nullptr)
        return {};

    // The framework's parser also returns what it read of a text that ends early; a block cut
    // short would load its first half and reset the rest to defaults.
    const auto stringLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto* text = static_cast<const char*> (data) + 8;
    const auto end = juce::String::fromUTF8 (text, juce::jmin (sizeInBytes - 8, stringLength)).trimEnd();
    const bool closed = end.endsWith ("</" + xml->getTagName() + ">")
                     || (end.endsWith ("/>") && xml->getNumChildElements() == 0);
    if (! closed)
    {
        juce::Logger::writeToLog ("Error: state XML ends before its root element is closed");
        return {};
    }
    return xml;
}

// Removes parameter entries whose value is missing or not a finite number, and attributes whose
// byte blocks would not pass the checked decoder.
void dropUnusableParameterValues (juce::XmlElement& parameters)
{
    for (auto* p = parameters.getFirstChildElement(); p != nullptr;)
    {
        auto* next = p->getNextElement();
        if (p->hasTagName (StateXml::param)
            && (! p->hasAttribute (StateXml::value) || ! std::isfinite (p->getDoubleAttribute (StateXml::value))))
        {
            juce::Logger::writeToLog ("Error: parameter " + p->getStringAttribute (StateXml::id)
                                      + " has no usable value in the state and keeps its current one");
            parameters.removeChildElement (p, true);
        }
        p = next;
    }

    std::function<void (juce::XmlElement&)> dropBadBlocks = [&] (juce::XmlElement& e)
    {
        for (int i = e.getNumAttributes(); --i >= 0;)
        {
            const auto name = e.getAttributeName (i);
            juce::MemoryBlock ignored;
            if (name.startsWith ("base64:") && ! ta::ByteBlockText::decode (e.getAttributeValue (i), ignored))
            {
                juce::Logger::writeToLog ("Error: unreadable byte block " + name + " in the parameter state is ignored");
                e.removeAttribute (name);
            }
        }
        for (auto* child : e.getChildIterator())
            dropBadBlocks (*child);
    };
    dropBadBlocks (parameters);
}

// A stored user impulse response: the one-channel WAV text of the state at its stored rate.
// Empty unless the rate is plausible and the WAV passes every check of a file the user picks.
juce::AudioBuffer<float> decodeStoredImpulseResponse (const juce::String& text, double sampleRate)
{
    if (text.isEmpty())
        return {};

    if (! ta::AudioFileLimits::isPlausibleSampleRate (sampleRate))
    {
        juce::Logger::writeToLog ("Error: stored impulse response has an unusable sample rate " + juce::String (sampleRate));
        return {};
    }

    juce::MemoryBlock bytes;
    if (! ta::ByteBlockText::decode (text, bytes))
    {
        juce::Logger::writeToLog ("Error: stored impulse response cannot be decoded");
        return {};
    }

    // A copy of a file the user picked once: it gets the same checks as that file, so damage
    // that a file would be refused for is refused here too, instead of loading as silence.
    juce::AudioFormatManager wav;
    wav.registerFormat (new juce::WavAudioFormat(), true);
    auto stored = ta::ImpulseResponseFile::read (std::make_unique<juce::MemoryInputStream> (bytes, false), wav);

    using Status = ta::ImpulseResponseFile::Status;
    switch (stored.status)
    {
        case Status::openError:
            juce::Logger::writeToLog ("Error: stored impulse response is not a readable WAV file");
            return {};
        case Status::readError:
            juce::Logger::writeToLog ("Error: stored impulse response is damaged (unusable header, missing or non-finite samples)");
            return {};
        case Status::tooLongError:
            juce::Logger::writeToLog ("Error: stored impulse response is longer than " + juce::String (maxUserIrSeconds) + " seconds");
            return {};
        case Status::loaded:
            break;
    }

    if (stored.sampleRate == sampleRate)
        return std::move (stored.buffer);

    // Only the first second was read, so a low-rate file resampled to a high stored rate cannot
    // grow beyond one second either.
    juce::AudioBuffer<float> buffer;
    resampleBuffer (stored.buffer, buffer, stored.sampleRate / sampleRate);
    if (buffer.getNumChannels() < 1 || buffer.getNumSamples() < 1)
    {
        juce::Logger::writeToLog ("Error: stored impulse response holds no samples at its stored rate");
        return {};
    }

    if (! ta::AudioFileLimits::allSamplesFinite (buffer))
    {
        juce::Logger::writeToLog ("Error: stored impulse response holds samples that are not numbers at its stored rate");
        return {};
    }
    return buffer;
}

juce::String propertyOfFilter (const juce::XmlElement& filter, const juce::String& name)
{
    using Graph = Wrenfield::ProcessorGraph;
    for (auto* p : filter.getChildIterator())
        if (p->getTagName().equalsIgnoreCase (Graph::propertyAttrName) && p->getStringAttribute (Graph::nameTag) == name)
            return p->getStringAttribute (Graph::valueTag);
    return {};
}

// A module's saved state is XML text that the module reads with the framework's value-tree
// parser; it gets the same depth and byte-block checks as the host block.
bool isUsableModuleState (const juce::XmlElement& filter)
{
    using Graph = Wrenfield::ProcessorGraph;
    for (auto* e : filter.getChildIterator())
    {
        if (! e->getTagName().equalsIgnoreCase (Graph::stateAttrName))
            continue;

        juce::MemoryBlock state;
        if (! ta::ByteBlockText::decode (e->getAllSubText().trim(), state))
            return false;

        const auto xml = ta::CheckedXml::parse (state.getData(), state.getSize(), "saved module state");
        if (xml == nullptr || ! hasOnlyCheckedByteBlocks (*xml))
            return false;
    }
    return true;
}
} // namespace

//==============================================================================
void TorvaneProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    juce::Logger::writeToLog ("entering getStateInformation (base torvane)");

    juce::XmlElement state (StateXml::stateTag);
    state.setAttribute (StateXml::versionNumber, stateVersion);

    if (auto parameters = valueTreeState.copyState().createXml())
        state.addChildElement (parameters.release());

    juce::String irPath;
    juce::AudioBuffer<float> irBuffer;
    double irSampleRate = 0.0;
    {
        const juce::ScopedLock lock (customIrLock);
        irPath = customIrPath;
        irBuffer.makeCopyOf (customIrBuffer);
        irSampleRate = customIrSampleRate;
    }

    state.setAttribute (StateXml::uiWidth, uiWidth.load());
    state.setAttribute (StateXml::monoOn, getIsMono() ? 1 : 0);
    state.setAttribute (StateXml::cabIrValue, cabIrValue.load());
    state.setAttribute (StateXml::ultraQualityOn, getIsUltraQualityOn() ? 1 : 0);
    state.setAttribute (StateXml::customIrPath, irPath);
    state.setAttribute (StateXml::customIrWavData, audioBufferToBase64 (irBuffer, irSampleRate));
    state.setAttribute (StateXml::customIrSampleRate, irSampleRate);

    juce::MemoryBlock child;
    getChildClassStateInformation (child);
    if (child.getSize() > 0)
        state.setAttribute (StateXml::childState, ta::ByteBlockText::encode (child));

    if (processorGraph != nullptr)
    {
        const juce::ScopedLock wiring (graphWiringLock);
        if (auto graph = processorGraph->createXml())
            state.addChildElement (graph.release());
    }

    copyXmlToBinary (state, destData);
}

void TorvaneProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    juce::Logger::writeToLog ("entering setStateInformation at " + juce::Time::getCurrentTime().toISO8601 (true));

    // Waits for a running block; until resumed the framework gives the host silence.
    suspendProcessing (true);

    try
    {
        auto xml = unwrapStateXml (data, sizeInBytes);
        if (xml == nullptr)
        {
            juce::Logger::writeToLog ("Error: stateXml is null. Can not load state.");
        }
        else
        {
            if (! xml->hasAttribute (StateXml::versionNumber))
            {
                juce::Logger::writeToLog ("Loading legacy state");
                xml = setLegacyStateInformation (data, sizeInBytes);
            }

            if (xml != nullptr && xml->getTagName().equalsIgnoreCase (StateXml::stateTag))
            {
                // Checked before anything changes.
                const auto irRate = xml->getDoubleAttribute (StateXml::customIrSampleRate, 0.0);
                auto irBuffer = decodeStoredImpulseResponse (xml->getStringAttribute (StateXml::customIrWavData), irRate);
                const bool hasUserIr = irBuffer.getNumSamples() > 0;

                uiWidth.store (juce::jlimit (minUiWidth, maxUiWidth, xml->getIntAttribute (StateXml::uiWidth, defaultLoadedUiWidth)));
                setMonoOn (xml->getBoolAttribute (StateXml::monoOn, true));

                auto cab = juce::jlimit (minCabIrValue, maxCabIrValue, xml->getIntAttribute (StateXml::cabIrValue, 0));
                if (cab == userIrCabValue && ! hasUserIr)
                {
                    juce::Logger::writeToLog ("Error: the state selects a user impulse response but holds none; no cabinet is used");
                    cab = noCabinetValue;
                }
                cabIrValue.store (cab);

                setUltraQualityOn (xml->getBoolAttribute (StateXml::ultraQualityOn, true));

                {
                    const juce::ScopedLock lock (customIrLock);
                    customIrPath = xml->getStringAttribute (StateXml::customIrPath);
                    customIrSampleRate = hasUserIr ? irRate : 0.0;
                    customIrBuffer = std::move (irBuffer);
                }

                auto* parameters = xml->getChildByName (valueTreeState.state.getType().toString());
                juce::Logger::writeToLog ("Loading param tree, found: " + juce::String (parameters != nullptr ? "yes" : "no"));
                if (parameters != nullptr)
                {
                    dropUnusableParameterValues (*parameters);

                    // The framework sets a parameter missing from the new tree to its default;
                    // here it keeps its current value, so it goes in with that value.
                    for (auto* parameter : juce::AudioProcessor::getParameters())
                    {
                        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                        if (ranged == nullptr || valueTreeState.getParameter (ranged->paramID) != ranged)
                            continue;

                        bool present = false;
                        for (auto* p : parameters->getChildWithTagNameIterator (StateXml::param))
                            present = present || p->getStringAttribute (StateXml::id) == ranged->paramID;

                        if (! present)
                        {
                            auto* kept = parameters->createNewChildElement (StateXml::param);
                            kept->setAttribute (StateXml::id, ranged->paramID);
                            kept->setAttribute (StateXml::value, ranged->convertFrom0to1 (ranged->getValue()));
                        }
                    }

                    valueTreeState.replaceState (juce::ValueTree::fromXml (*parameters));
                }

                auto* graph = xml->getChildByName (Wrenfield::ProcessorGraph::graphAttrName);
                juce::Logger::writeToLog ("Loading graph state, found: " + juce::String (graph != nullptr ? "yes" : "no"));
                if (graph != nullptr)
                {
                    juce::Logger::writeToLog ("Loading graph state");
                    loadGraphState (*graph);
                }

                updateNodeChannelsAndConnections();
                initializeModules();
                refreshChannelConfig();
                if (onSetStateUpdate != nullptr)
                    onSetStateUpdate();

                const auto childText = xml->getStringAttribute (StateXml::childState);
                if (childText.isNotEmpty())
                {
                    juce::MemoryBlock child;
                    if (! ta::ByteBlockText::decode (childText, child))
                        juce::Logger::writeToLog ("Error: childState cannot be decoded and is ignored");
                    else if (child.getSize() > 0)
                        setChildClassStateInformation (child.getData(), (int) child.getSize());
                }
            }
        }
    }
    catch (const std::exception& e)
    {
        juce::Logger::writeToLog ("Error: loading the state stopped: " + juce::String (e.what()));
    }
    catch (...)
    {
        juce::Logger::writeToLog ("Error: loading the state stopped");
    }

    suspendProcessing (false);
}

std::unique_ptr<juce::XmlElement> TorvaneProcessorBase::setLegacyStateInformation (const void* data, int sizeInBytes)
{
    auto old = unwrapStateXml (data, sizeInBytes);
    if (old == nullptr)
    {
        juce::Logger::writeToLog ("Error: oldStateXml is null. Can not load state.");
        return {};
    }

    juce::Logger::writeToLog ("old state:" + old->toString());

    auto state = std::make_unique<juce::XmlElement> (StateXml::stateTag);
    auto* parameters = state->createNewChildElement (valueTreeState.state.getType().toString());
    for (auto* p : old->getChildWithTagNameIterator (StateXml::param))
    {
        const auto value = p->getDoubleAttribute (StateXml::value, 0.0);
        // Left out, the parameter keeps its current value.
        if (! std::isfinite (value))
        {
            juce::Logger::writeToLog ("Error: parameter " + p->getStringAttribute (StateXml::id)
                                      + " has no usable value in the state and keeps its current one");
            continue;
        }

        auto* converted = parameters->createNewChildElement (StateXml::param);
        converted->setAttribute (StateXml::id, p->getStringAttribute (StateXml::id));
        converted->setAttribute (StateXml::value, value);
    }

    for (int i = 0; i < old->getNumAttributes(); ++i)
        state->setAttribute (old->getAttributeName (i), old->getAttributeValue (i));

    if (old->hasAttribute (StateXml::customIrPath))
    {
        const auto path = old->getStringAttribute (StateXml::customIrPath);
        const auto cab = state->getIntAttribute (StateXml::cabIrValue, 0);

        // Only a regular file of plausible size is opened, and only through the checked loader.
        const juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());
        const bool isUsableFile = ta::SystemOpener::isExistingRegularFile (file) && file.getSize() <= maxLegacyIrFileBytes;

        if (cab == userIrCabValue || isUsableFile)
        {
            if (setCustomIRPath (path))
            {
                const juce::ScopedLock lock (customIrLock);
                state->setAttribute (StateXml::customIrWavData, audioBufferToBase64 (customIrBuffer, customIrSampleRate));
                state->setAttribute (StateXml::customIrSampleRate, customIrSampleRate);
            }
            else if (cab == userIrCabValue)
            {
                state->setAttribute (StateXml::cabIrValue, noCabinetValue);
            }
        }
        else
        {
            state->removeAttribute (StateXml::customIrPath);
        }
    }

    juce::Logger::writeToLog ("new state tree: " + state->toString());
    return state;
}

void TorvaneProcessorBase::loadGraphState (juce::XmlElement& graphXml)
{
    using Graph = Wrenfield::ProcessorGraph;

    if (! graphXml.getTagName().equalsIgnoreCase (Graph::graphAttrName))
    {
        juce::Logger::writeToLog ("No graph state found in XML");
        return;
    }

    if (processorGraph == nullptr || moduleFactory == nullptr)
        return;

    // Saved nodes whose module state would not survive its reader are left out, so the live
    // node keeps its state instead of taking a default one.
    juce::XmlElement usable (graphXml.getTagName());
    std::map<juce::uint32, const juce::XmlElement*> savedFilters;
    int numFilters = 0;
    for (auto* e : graphXml.getChildIterator())
    {
        if (e->getTagName().equalsIgnoreCase (Graph::filterAttrName))
        {
            // The graph reader stops there too; checking the rest would only cost time.
            if (++numFilters > Graph::maxFiltersToRead)
                continue;

            if (! isUsableModuleState (*e))
            {
                juce::Logger::writeToLog ("Error: saved state of node " + propertyOfFilter (*e, Graph::nodeId)
                                          + " cannot be used, the module keeps its state");
                continue;
            }
            savedFilters.emplace ((juce::uint32) propertyOfFilter (*e, Graph::nodeId).getIntValue(), e);
        }
        usable.addChildElement (new juce::XmlElement (*e));
    }

    // Only saved nodes that have a live counterpart are built; the others are only reported.
    const auto hasLiveNode = [this, &savedFilters] (Graph::NodeID id)
    {
        if (processorGraph->graph.getNodeForId (id) != nullptr)
            return true;

        const auto it = savedFilters.find (id.uid);
        const auto property = [&] (const juce::String& name)
        {
            return it != savedFilters.end() ? propertyOfFilter (*it->second, name) : juce::String();
        };
        juce::Logger::writeToLog ("Node not found in graph. Factory ID: " + property (Graph::factoryId)
                                  + " Instance ID: " + property (nodeInstanceId.toString()));
        return false;
    };

    Graph temporary (*moduleFactory, Graph::GuiConfig { true, true, true });
    temporary.restoreFromXml (usable, hasLiveNode);

    for (auto* node : temporary.graph.getNodes())
    {
        auto live = processorGraph->graph.getNodeForId (node->nodeID);
        if (live == nullptr)
            continue;

        auto* module = node->getProcessor();
        juce::Logger::writeToLog ("Found Node of type: " + module->getName() + " with instance ID: "
                                  + node->properties[nodeInstanceId].toString());

        juce::MemoryBlock moduleState;
        module->getStateInformation (moduleState);
        live->getProcessor()->setStateInformation (moduleState.getData(), (int) moduleState.getSize());
    }
}
