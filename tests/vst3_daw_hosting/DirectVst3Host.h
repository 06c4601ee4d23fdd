/*
 * Module loads the bundle's shared object and obtains its factory. Plugin uses that factory to
 * create the component and controller and wires them together, with ComponentHandler as the
 * controller's host callback. Callers keep the Module alive longer than every Plugin made from it
 * and check isValid. Then they activate buses, call setupProcessing, call setActive (true), call
 * process once per block and finally call setActive (false). Destructors undo construction in
 * reverse order.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The macro is defined only around this include and removed right after, so it affects no later
// header.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <dlfcn.h>

#include <atomic>
#include <vector>

// A host that talks to the built bundle through the plug-in interfaces themselves, not through the
// framework's hosting classes, so a test can make exactly the calls a given DAW makes, in its
// order and on its threads (bus activation and arrangements from the processing thread, process
// modes, no message loop of its own). The plug-in's own message thread runs inside the bundle.
namespace ta::test::vst3
{
using namespace Steinberg;

// The bundle's shared object, entered once; one per test program.
class Module
{
public:
    explicit Module (const juce::File& bundle)
    {
        // Only the 64-bit x86 Linux slot of the bundle layout is looked up, with the bundle's name
        // plus .so.
        const auto library = bundle.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
        // RTLD_NOW resolves every symbol at load, so unresolved symbols fail here instead of
        // mid-test.
        handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        // On failure handle, entered and factory stay at their defaults, so getFactory returns
        // null and tests report the load failure.
        if (handle == nullptr)
            return;

        using Entry = bool (*) (void*);
        using GetFactory = IPluginFactory* (*) ();
        if (auto entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry")))
            entered = entry (handle);
        // The factory is requested only after ModuleEntry succeeded; without an entry point,
        // entered stays false and there is no factory.
        if (auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory")); entered && getFactory != nullptr)
            factory = getFactory();
    }

    // The factory is released before ModuleExit, and ModuleExit runs before dlclose, because their
    // code must still be mapped when they run.
    ~Module()
    {
        if (factory != nullptr)
            factory->release();
        if (entered)
            if (auto exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                exit();
        if (handle != nullptr)
            dlclose (handle);
    }

    IPluginFactory* getFactory() const noexcept { return factory; }

    // The class id of the first audio effect the factory lists.
    bool findEffectClass (TUID cid) const
    {
        if (factory == nullptr)
            return false;
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                std::memcpy (cid, info.cid, sizeof (TUID));
                return true;
            }
        }
        return false;
    }

private:
    void* handle = nullptr;
    bool entered = false;
    IPluginFactory* factory = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Module)
};

// Accepts and counts the controller's edits; the plug-in needs some handler to talk to.
class ComponentHandler final : public Vst::IComponentHandler
{
public:
    // Only FUnknown and IComponentHandler are answered; any other id gets a null pointer and
    // kNoInterface.
    tresult PLUGIN_API queryInterface (const TUID targetIid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (targetIid, FUnknown::iid) || FUnknownPrivate::iidEqual (targetIid, Vst::IComponentHandler::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // Reference counting does nothing because the handler is a member of Plugin and lives exactly
    // as long as it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    // Edits are acknowledged and not recorded.
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        // Flags are OR-ed atomically, so bits from several calls, made on whatever thread the
        // plug-in uses, accumulate until a test reads them.
        restartFlags.fetch_or (flags);
        return kResultOk;
    }

    std::atomic<int32> restartFlags { 0 };
};

// One instance of the plug-in: component, processor and controller, connected to each other.
class Plugin
{
public:
    // Any failed step returns early and leaves the later pointers null; isValid then reports
    // false, and the destructor releases only what exists.
    explicit Plugin (Module& module)
    {
        auto* factory = module.getFactory();
        TUID cid;
        if (factory == nullptr || ! module.findEffectClass (cid))
            return;

        if (factory->createInstance (cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component)) != kResultOk || component == nullptr)
            return;
        // The component is initialized with no host context.
        if (component->initialize (nullptr) != kResultOk)
            return;
        // The processor is the same object seen through another interface, with its own reference
        // that the destructor releases.
        if (component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != kResultOk)
            return;

        TUID controllerCid;
        // A missing controller does not abort construction, but isValid requires one.
        if (component->getControllerClassId (controllerCid) == kResultOk
            && factory->createInstance (controllerCid, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) == kResultOk
            && controller != nullptr)
        {
            controller->initialize (nullptr);
            controller->setComponentHandler (&handler);

            Vst::IConnectionPoint* componentPoint = nullptr;
            Vst::IConnectionPoint* controllerPoint = nullptr;
            component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
            controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));
            // Component and controller are connected in both directions only when both expose a
            // connection point; the pair is kept for disconnecting and releasing later.
            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                componentPoint->connect (controllerPoint);
                controllerPoint->connect (componentPoint);
                connectionPoints = { componentPoint, controllerPoint };
            }
        }
    }

    ~Plugin()
    {
        // Processing is stopped before the component is deactivated, the reverse of setActive
        // (true).
        if (processor != nullptr && active)
        {
            processor->setProcessing (false);
            component->setActive (false);
        }
        if (connectionPoints.first != nullptr)
        {
            connectionPoints.first->disconnect (connectionPoints.second);
            connectionPoints.second->disconnect (connectionPoints.first);
            connectionPoints.first->release();
            connectionPoints.second->release();
        }
        if (controller != nullptr)
        {
            controller->setComponentHandler (nullptr);
            controller->terminate();
            controller->release();
        }
        if (processor != nullptr)
            processor->release();
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    // The component alone is not enough: a valid instance has both a processor and a controller.
    bool isValid() const noexcept { return processor != nullptr && controller != nullptr; }

    // Channels of the main audio bus of one side, as a host reads them when it loads the plug-in.
    int countMainChannels (Vst::BusDirection direction) const
    {
        Vst::BusInfo info;
        // Only bus 0 is read; a side with no audio bus counts as 0 channels.
        if (component->getBusCount (Vst::kAudio, direction) > 0 && component->getBusInfo (Vst::kAudio, direction, 0, info) == kResultOk)
            return info.channelCount;
        return 0;
    }

    void activateBuses (Vst::MediaType type, bool state)
    {
        // Every bus of the given media type on both sides gets the same state.
        for (auto direction : { Vst::kInput, Vst::kOutput })
            for (int32 i = 0; i < component->getBusCount (type, direction); ++i)
                component->activateBus (type, direction, i, state);
    }

    tresult setupProcessing (Vst::ProcessModes mode, double sampleRate, int blockSize)
    {
        Vst::ProcessSetup setup;
        setup.processMode = mode;
        // Samples are always 32-bit, and maxSamplesPerBlock caps the numSamples that process may
        // be given.
        setup.symbolicSampleSize = Vst::kSample32;
        setup.maxSamplesPerBlock = blockSize;
        setup.sampleRate = sampleRate;
        return processor->setupProcessing (setup);
    }

    bool isActive() const noexcept { return active; }

    void setActive (bool shouldBeActive)
    {
        // Repeating the current state makes no calls, so callers can restore a saved state
        // unconditionally.
        if (shouldBeActive == active)
            return;
        if (shouldBeActive)
        {
            component->setActive (true);
            processor->setProcessing (true);
        }
        else
        {
            processor->setProcessing (false);
            component->setActive (false);
        }
        active = shouldBeActive;
    }

    // One block on the calling thread: `inputs` and `outputs` hold one pointer per channel of the
    // main buses (a host may hand the same silent buffer to several inputs).
    tresult process (std::vector<float*>& inputs, std::vector<float*>& outputs, int numSamples, Vst::ProcessModes mode)
    {
        // Each side is passed as a single bus with one pointer per channel; zero silenceFlags tell
        // the plug-in that no channel is known to be silent.
        Vst::AudioBusBuffers in, out;
        in.numChannels = (int32) inputs.size();
        in.silenceFlags = 0;
        in.channelBuffers32 = inputs.data();
        out.numChannels = (int32) outputs.size();
        out.silenceFlags = 0;
        out.channelBuffers32 = outputs.data();

        Vst::ProcessData data;
        data.processMode = mode;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        // An empty vector declares no bus on that side and passes a null bus pointer.
        data.numInputs = inputs.empty() ? 0 : 1;
        data.numOutputs = outputs.empty() ? 0 : 1;
        data.inputs = inputs.empty() ? nullptr : &in;
        data.outputs = outputs.empty() ? nullptr : &out;
        return processor->process (data);
    }

    // These are public so a test can make calls the wrapper does not cover, such as bus activation
    // and arrangements; the destructor releases them.
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    ComponentHandler handler;

private:
    std::pair<Vst::IConnectionPoint*, Vst::IConnectionPoint*> connectionPoints { nullptr, nullptr };
    // This tracks the last setActive state; the destructor deactivates only when it is true.
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE (Plugin)
};
} // namespace ta::test::vst3
