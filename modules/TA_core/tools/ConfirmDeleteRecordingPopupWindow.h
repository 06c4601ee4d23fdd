#pragma once

// Asks whether to discard the recorded take. Its open and close callbacks are its own (the
// editor runs them), apart from the pop-up kit's members of the same names.
class ConfirmDeleteRecordingPopupWindow : public TAPopupWindow
{
public:
    ConfirmDeleteRecordingPopupWindow();

    void addComponents() override;
    void placeComponents() override;

    std::function<void()> onWindowClose = [] {};
    std::function<void()> onWindowOpen = [] {};
    std::function<void()> cancelClicked = [] {};
    std::function<void()> confirmClicked = [] {};

    CendraCentredLabel titleLabel { "textLabel", "Are you sure you want to delete this recording?" };
    TAPopupButton cancelButton { "CANCEL", PopupButtonType::standard };
    TAPopupButton confirmButton { "YES, DELETE", PopupButtonType::destructive };
};
