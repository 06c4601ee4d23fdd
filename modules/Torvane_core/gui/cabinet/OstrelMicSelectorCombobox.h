#pragma once

// The cabinet and impulse-response selector. Its pop-up stays open while plain rows are chosen:
// each choice selects the row's id with notification, so the owner reacts while the list is
// still shown. A custom row that triggers its own item closes the list as usual.
template <typename ColourTable>
class OstrelMicSelectorCombobox : public OstrelComboBox<ColourTable>
{
public:
    explicit OstrelMicSelectorCombobox (const juce::String& name) { this->setName (name); }

    // Arrow keys step when a handler is set and are otherwise left to the host; Return opens the list.
    bool keyPressed (const juce::KeyPress& key) override
    {
        const auto code = key.getKeyCode();
        if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey)
            return runIfSet (onPreviousKey);
        if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
            return runIfSet (onNextKey);
        if (code == juce::KeyPress::returnKey)
            return juce::ComboBox::keyPressed (key);
        return false;
    }

    void showPopup() override
    {
        if (onBeforeShowPopup)
            onBeforeShowPopup();

        // The framework shows a copy of the root menu; for the time of that call the root menu is
        // its keep-open form.
        auto* root = this->getRootMenu();
        const auto original = *root;
        auto* textLabel = dynamic_cast<juce::Label*> (this->getChildComponent (0));
        const auto standardHeight = textLabel != nullptr ? MicSelectorLookAndFeel<ColourTable>::standardItemHeightFor (*textLabel) : 0;
        *root = ta::keepopen::makeKeepOpen (original, standardHeight, &this->getLookAndFeel(), keepOpenCallback());
        juce::ComboBox::showPopup();
        *root = original;

        if (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->toFront (true);
            if (auto* peer = modal->getPeer())
                peer->grabFocus();
        }
    }

    // What a keep-open row does with its id: select it with notification while the box exists.
    std::function<void (int)> keepOpenCallback()
    {
        return [weakThis = juce::WeakReference<OstrelMicSelectorCombobox> (this)] (int id)
        {
            if (auto* box = weakThis.get())
                box->setSelectedId (id, juce::sendNotification);
        };
    }

    std::function<void()> onPreviousKey;
    std::function<void()> onNextKey;
    std::function<void()> onBeforeShowPopup = [] {};

private:
    static bool runIfSet (const std::function<void()>& f)
    {
        if (! f)
            return false;
        f();
        return true;
    }

    JUCE_DECLARE_WEAK_REFERENCEABLE (OstrelMicSelectorCombobox)
};
