/*
 * Guards each use of the buy button against an unset reference, and ties its click to
 * OnBuyButtonClick from Start until OnDestroy.
 */
#include "menudialogs/buyable/BuyableItemView.hpp"

namespace BuyableItem {

void BuyableItemView::SetBuyButtonActive(bool active) {
    if (auto* button = _buyButton.Get()) button->GetNode().SetActive(active);
}

void BuyableItemView::SetBuyButtonText(const std::string& text) {
    if (auto* button = _buyButton.Get()) button->SetText(text, false);
}

void BuyableItemView::Start() {
    // A listener id of zero means none is attached, so a repeated Start cannot subscribe twice.
    if (auto* button = _buyButton.Get(); button && !_clickListener)
        _clickListener = button->Clicked().Add([this] { OnBuyButtonClick(); });
}

void BuyableItemView::OnDestroy() {
    if (auto* button = _buyButton.Get(); button && _clickListener)
        button->Clicked().Remove(_clickListener);
    _clickListener = 0;
}

} // namespace BuyableItem
