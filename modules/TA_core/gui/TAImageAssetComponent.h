#pragma once

// Mix-in for bitmap widgets: the design-size source images and their rescaled copies. The owner
// (the editor's layout pass) rebuilds the copies under imageLock and flags them ready; until then,
// or on a high-density display, the widget draws the source image stretched into its float bounds.
class TAImageAssetComponent
{
public:
    TAImageAssetComponent() = default;
    virtual ~TAImageAssetComponent() = default;

    virtual void getAsset() {}
    virtual void setIsRetina (bool shouldBeRetina) { isRetina = shouldBeRetina; }
    virtual void setUIScale (double newScale) { uiScale.store (newScale); }
    virtual void getResampledAssets() {}
    virtual void setResamplingFinished (bool finished) { resamplingFinished.store (finished); }
    virtual juce::OwnedArray<juce::Image>* getResampledImages() { return &resampledImages; }
    virtual juce::OwnedArray<juce::Image>* getNormalImages() { return &normalImages; }

    // Draws asset i by the kit's rule: the rescaled copy pixel for pixel once copies are ready
    // (nothing when that copy is missing), otherwise the source image stretched into bounds.
    void drawAsset (juce::Graphics& g, int index, juce::Rectangle<float> bounds);

    std::function<void (juce::Graphics&, juce::Image&)> simpleDrawResampled = [] (juce::Graphics& g, juce::Image& image)
    { g.drawImageAt (image, 0, 0, false); };

    std::function<void (juce::Graphics&, juce::Image&, juce::Rectangle<float>)> drawWithRect =
        [] (juce::Graphics& g, juce::Image& image, juce::Rectangle<float> r)
    { g.drawImage (image, r, juce::RectanglePlacement::stretchToFit, false); };

    juce::CriticalSection imageLock;
    bool isRetina = true;
    std::atomic<double> uiScale { 1.0 };
    std::atomic<bool> resamplingFinished { false };
    juce::OwnedArray<juce::Image> normalImages;
    juce::OwnedArray<juce::Image> resampledImages;
};

// One image drawn into the local float rectangle.
class FloatPrecisionImage : public FloatPrecisionComponent, public TAImageAssetComponent
{
public:
    explicit FloatPrecisionImage (juce::Image image);
    void paint (juce::Graphics& g) override;
};

// A factory that builds a component from stored constructor arguments.
template <typename T>
struct IComponentFactory
{
    virtual ~IComponentFactory() = default;
    virtual std::unique_ptr<T> create() const = 0;
};

template <typename T, typename... Args>
class ComponentFactory : public IComponentFactory<T>
{
public:
    explicit ComponentFactory (Args... argsToStore) : args (std::move (argsToStore)...) {}

    std::unique_ptr<T> create() const override
    {
        return std::apply ([] (const auto&... a) { return std::make_unique<T> (a...); }, args);
    }

private:
    std::tuple<Args...> args;
};
