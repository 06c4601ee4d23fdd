/*
 * Parses a layout document into components made by the registered factories and stores each
 * element's metadata as component properties. Each component is placed by mapping its design
 * rectangle onto the parent's current bounds. loadUI or parseXML must run first, because the
 * layout methods do nothing until a positive design size has been read. A listener on the parent
 * then keeps its height tied to its width.
 */
namespace TarvikAudio::UILoading
{
void UILoader::AspectRatioListener::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (! wasResized)
        return;
    // Height follows width. At a ratio of 2.0, a resize to 900 wide sets height 450, and
    // truncation makes 901 wide give 450 as well. The setSize call re-enters this callback, which
    // then finds the height already matching.
    const auto h = (int) ((double) component.getWidth() / aspectRatio);
    if (h != component.getHeight())
        component.setSize (component.getWidth(), h);
}

//==============================================================================
UILoader::UILoader (juce::Component& parentComponent, BinaryAssetImageLoader& imageLoaderToUse)
    : parent (parentComponent),
      imageLoader (imageLoaderToUse),
      registry (std::make_unique<ComponentFactoryRegistry>())
{
    registerComponentFactories();
}

UILoader::~UILoader()
{
    // The listener is detached before it is freed, so the parent keeps no pointer to it.
    if (aspectRatioListener != nullptr)
        parent.removeComponentListener (aspectRatioListener.get());
    // The registry goes first, so its factories are destroyed before the components are deleted.
    // One of those factories holds a reference to this loader.
    registry.reset();
    aspectRatioListener.reset();
    componentsByName.clear();
    deleteComponents();
    masterReference.clear();
}

void UILoader::registerComponentFactories()
{
    auto& r = *registry;
    r.registerFactory<ImageComponentFactory> ("IMAGE", "raster");
    r.registerFactory<TweenableComponentFactory> ("TWEENABLE", "", std::ref (*this));
    r.registerFactory<ComboBoxFactory> ("DROPDOWN", "");
    r.registerFactory<KnobComponentFactory> ("KNOB", "raster");
    r.registerFactory<KnobComponentFactory> ("DIAL", "raster");
    r.registerFactory<RadioButtonGroupFactory> ("BUTTONS", "raster");
    r.registerFactory<SwitchFactory> ("SWITCH", "raster");
    r.registerFactory<HooverableFactory> ("HOOVERABLE", "raster");
    r.registerFactory<HooverableFactory> ("LED", "raster");
    r.registerFactory<PlaceholderComponentFactory> ("PLACEHOLDER", "");
}

void UILoader::deleteComponents()
{
    for (int i = components.size(); --i >= 0;)
        components.remove (i, true);
}

juce::Component* UILoader::findComponent (const juce::String& name) const
{
    const auto it = componentsByName.find (name);
    return it != componentsByName.end() ? it->second : nullptr;
}

void UILoader::loadUI (const juce::String& assetName)
{
    parseXML (imageLoader.getStringFromAsset (assetName));

    if (designWidth > 0 && designHeight > 0)
    {
        // The parent is reset to the design size before layout, so the first pass maps the design
        // bounds onto themselves.
        parent.setSize (designWidth, designHeight);
        installAspectRatioListener();
        parentBounds = { 0.0f, 0.0f, (float) parent.getWidth(), (float) parent.getHeight() };
        for (auto* c : components)
            applyLayoutToComponent (c);
    }
}

void UILoader::installAspectRatioListener()
{
    // The ratio is width over height: 800 by 400 gives 2.0. A designHeight below 1 falls back to
    // 1.0, which avoids dividing by zero.
    const auto ratio = designHeight < 1 ? 1.0 : (double) designWidth / (double) designHeight;
    auto next = std::make_unique<AspectRatioListener> (ratio);
    // The old listener is detached before it is replaced, so reloading never leaves two listeners
    // on the parent.
    if (aspectRatioListener != nullptr)
        parent.removeComponentListener (aspectRatioListener.get());
    aspectRatioListener = std::move (next);
    parent.addComponentListener (aspectRatioListener.get());
}

void UILoader::applyProportionalResize()
{
    if (designWidth <= 0 || designHeight <= 0)
        return;
    parent.setSize (designWidth, designHeight);
    installAspectRatioListener();
}

void UILoader::parseXML (const juce::String& documentText)
{
    const auto document = juce::parseXML (documentText);
    // A document that fails to parse leaves the current components and design size untouched.
    if (document == nullptr)
        return;

    deleteComponents();
    componentsByName.clear();

    designWidth = document->getIntAttribute ("width");
    designHeight = document->getIntAttribute ("height");
    designBounds = { 0.0f, 0.0f, (float) designWidth, (float) designHeight };

    for (auto* element : document->getChildIterator())
    {
        const auto metadata = parseElement (element);

        // The first element with a given name wins and later ones are skipped. Elements without a
        // name all share the empty name, so only the first of them is kept.
        if (componentsByName.find (metadata.name) != componentsByName.end())
        {
            juce::Logger::writeToLog ("Duplicate component name detected: " + metadata.name + " - skipping component");
            continue;
        }

        // getFactory returns null only when a registered constructor yields no factory; unknown
        // types get a placeholder instead.
        auto* factory = registry->getFactory (metadata, this);
        if (factory == nullptr)
        {
            juce::Logger::writeToLog ("No factory found for component type: " + metadata.type);
            continue;
        }

        auto* component = factory->createComponent (metadata);
        if (component == nullptr)
            continue;

        // The properties must be set before layout, because applyLayoutToComponent reads x, y,
        // width and height back from them.
        parent.addAndMakeVisible (component);
        components.add (component);
        componentsByName[metadata.name] = component;
        applyMetadataToProperties (component, metadata);
        applyLayoutToComponent (component);
    }
}

UILoader::ComponentMetadata UILoader::parseElement (const juce::XmlElement* element)
{
    ComponentMetadata m;
    if (element == nullptr)
        return m;

    m.type = element->getTagName();
    m.name = element->getStringAttribute ("name");
    m.file = element->getStringAttribute ("file");
    m.fileNamePrefix = element->getStringAttribute ("fileNamePrefix");
    m.fileNameSuffix = element->getStringAttribute ("fileNameSuffix");
    m.imageType = element->getStringAttribute ("imageType");
    m.hitboxMask = element->getStringAttribute ("hitboxMask");
    m.x = element->getIntAttribute ("x");
    m.y = element->getIntAttribute ("y");
    m.width = element->getIntAttribute ("width");
    m.height = element->getIntAttribute ("height");
    m.numberOfFrames = element->getIntAttribute ("numberOfFrames");
    m.minX = element->getIntAttribute ("minX");
    m.minY = element->getIntAttribute ("minY");
    m.maxX = element->getIntAttribute ("maxX");
    m.maxY = element->getIntAttribute ("maxY");

    if (m.type == "TWEENABLE")
    {
        m.x = m.minX;
        m.y = m.minY;
    }
    return m;
}

void UILoader::applyMetadataToProperties (juce::Component* component, const ComponentMetadata& m)
{
    if (component == nullptr)
        return;
    auto& p = component->getProperties();
    p.set ("type", m.type);
    p.set ("name", m.name);
    p.set ("file", m.file);
    p.set ("fileNamePrefix", m.fileNamePrefix);
    p.set ("fileNameSuffix", m.fileNameSuffix);
    p.set ("imageType", m.imageType);
    p.set ("hitboxMask", m.hitboxMask);
    p.set ("x", m.x);
    p.set ("y", m.y);
    p.set ("width", m.width);
    p.set ("height", m.height);
    p.set ("numberOfFrames", m.numberOfFrames);
    p.set ("minX", m.minX);
    p.set ("minY", m.minY);
    p.set ("maxX", m.maxX);
    p.set ("maxY", m.maxY);
}

juce::Rectangle<float> UILoader::calculateTransformedBounds (juce::Rectangle<float> from, juce::Rectangle<float> to,
                                                             juce::Rectangle<float> rect)
{
    // All four corners are transformed and their extent is taken, so the result is the box
    // enclosing them whatever order the transform leaves the corners in.
    const auto t = Wrenfield::ComponentResizer::getRectTransform (from, to);
    float xs[4] = { rect.getX(), rect.getRight(), rect.getX(), rect.getRight() };
    float ys[4] = { rect.getY(), rect.getY(), rect.getBottom(), rect.getBottom() };
    for (int i = 0; i < 4; ++i)
        t.transformPoint (xs[i], ys[i]);
    const auto minX = juce::jmin (xs[0], xs[1], xs[2], xs[3]);
    const auto maxX = juce::jmax (xs[0], xs[1], xs[2], xs[3]);
    const auto minY = juce::jmin (ys[0], ys[1], ys[2], ys[3]);
    const auto maxY = juce::jmax (ys[0], ys[1], ys[2], ys[3]);
    return { minX, minY, maxX - minX, maxY - minY };
}

void UILoader::applyLayoutToComponent (juce::Component* component)
{
    if (component == nullptr || designWidth <= 0 || designHeight <= 0)
        return;

    auto& p = component->getProperties();
    const auto x = (int) p["x"], y = (int) p["y"], w = (int) p["width"], h = (int) p["height"];

    const auto r = calculateTransformedBounds (designBounds, parentBounds,
                                               { (float) x, (float) y, (float) w, (float) h });
    // Edges are snapped outward. For example, x 10.4 with width 20.3 gives left 10 and, since the
    // ceiling of 30.7 is 31, width 21.
    const auto left = (int) std::floor (r.getX());
    const auto top = (int) std::floor (r.getY());
    const auto width = (int) std::ceil (r.getX() + r.getWidth()) - left;
    const auto height = (int) std::ceil (r.getY() + r.getHeight()) - top;

    component->setBounds (left, top, width, height);
    // Called directly because setBounds does not call resized when the size stays the same.
    component->resized();

    // Keeps the offset lost to snapping, limited to -1..1, and the exact float size. In the
    // example above, floatX is 0.4 and floatW is 20.3.
    p.set ("floatX", (double) juce::jlimit (-1.0f, 1.0f, r.getX() - (float) left));
    p.set ("floatY", (double) juce::jlimit (-1.0f, 1.0f, r.getY() - (float) top));
    p.set ("floatW", (double) r.getWidth());
    p.set ("floatH", (double) r.getHeight());
}

void UILoader::applyLayout()
{
    if (designWidth <= 0 || designHeight <= 0)
        return;
    // Reads the parent's current size, so a layout after a resize maps the design bounds onto the
    // new size.
    parentBounds = { 0.0f, 0.0f, (float) parent.getWidth(), (float) parent.getHeight() };
    for (auto* c : components)
        applyLayoutToComponent (c);
}
} // namespace TarvikAudio::UILoading
