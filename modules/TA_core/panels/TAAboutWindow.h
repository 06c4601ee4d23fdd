#pragma once

// "About": the product's name and the maker's line.
class TAAboutWindow : public TAPopupWindow
{
public:
    TAAboutWindow();

    void placeComponents() override;

    CendraCentredLabel productNameLabel { "productNameLabel", "" };
    CendraCentredLabel makerLabel { "makerLabel", "Tarvik Audio" };
};
