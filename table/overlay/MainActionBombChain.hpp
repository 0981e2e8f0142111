#pragma once
// The Anarchist's bomb chain: the players the bomb was passed to, a row of token arrow packs in
// a clipping area that scrolls as the row grows.

#include "table/overlay/MainActionStateParts.hpp"

namespace Scenes::Environment {

class MainActionBombChain : public virtual MainActionStateParts {
public:
    void SetTokenArrowPacksPosition(Vector2 targetPosition);
    void TakeAllViewsToScrollRect();
    void TakeAllViewsOutOfScrollRect();
    void DisableScrollRect();
    void ResetScrollView();
    void TakeArrowPacksOutOfScrollView();
    // 0.25 s: the next link joins the chain, which scrolls it into view. Fails when every
    // link is used.
    SequencePtr ShowANewTokenArrowPack(const std::string& username, int32_t avatarId);
    void ShowANewTokenArrowPackImmediately(const std::string& username, int32_t avatarId);
    // 0.25 s for each link laid out, and once more; 0 without a link.
    SequencePtr ShowUsedTokenArrowPacks(bool includeLastPack);
    void UntargetPreviousArrowPack();
    void TargetLastArrowPack();
    TokenArrowPack* LastArrowPack() const { return _lastArrowPack.Get(); }

protected:
    // Hides whole the parts the scroll pushed past the area's left edge.
    void HideCutParts();

    NodeRef _tokenArrowPacksParent;
    Vector2 _scrollContentInitialSize{0, 0};

private:
    Node& Content() const;
    TokenArrowPack& TakeNextArrowPack(const std::string& username, int32_t avatarId);

    ComponentRef<TokenArrowPack> _lastArrowPack;
    ComponentRef<TokenArrowPack> _previousArrowPack;
};

} // namespace Scenes::Environment
