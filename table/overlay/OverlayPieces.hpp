#pragma once
// The pieces the centre overlay's states are built from: the arrow between two tokens, a link
// of the bomb chain (a token with an arrow before it), the turn banner, the sliding text strip
// and the bomb icon. Operations that return a timeline only build it; the caller nests or plays
// it. "X" is the world X unless a name says local or anchored.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/render/Color.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "table/overlay/PlayerTokenView.hpp"

namespace Scenes::Environment {

using Foundation::Localization::LocalizeArg;
using Platform::Render::Color;
using Platform::Scene::ComponentRef;
using Platform::Scene::NodeRef;
using Platform::Tween::SequencePtr;
using Platform::Tween::TweenPtr;

class ArrowPanel final : public Platform::Scene::Component {
public:
    void Hide();
    // 0.125 s: tail and head fade in together.
    SequencePtr AnimateShowing();
    // 0.225 s, in the aggressive colour: the tail, then the head from 0.1 s.
    SequencePtr AnimateShowingAfterCreatingTargetableAction();
    // 0.125 s, in the positive colour: only the head, at the given X.
    SequencePtr AnimateShowingAfterCreatingUntargetableAction(float arrowHeadFinalXPosition);
    // 0.45 s: head and tail back to their recorded places at scale 1.
    SequencePtr AnimateShowingAfterChallengeTargetableAction();
    SequencePtr AnimateShowingAfterChallengeUntargetableAction(float arrowHeadFinalXPosition);
    SequencePtr AnimateMovingAndScalingHead(float xPosition, float scale, float duration);
    TweenPtr AnimateMovingTail(float targetPositionX, float duration);
    SequencePtr AnimateLocalMovingHeadReleatively(float xPosition, float duration);
    TweenPtr AnimateHidingArrowHead();
    TweenPtr AnimateHidingArrowTail();
    SequencePtr AnimateHidingArrows();
    void SetColor(const Color& color);

    // Template references.
    ComponentRef<Platform::UI::Image> _arrowTail;
    ComponentRef<Platform::UI::Image> _arrowHead;
    Color _positiveColor = Color::Hex(0x58D68D);
    Color _aggressiveColor = Color::Hex(0xE74C3C);
    Color _neutralColor = Color::Hex(0xF4D03F);
    float _arrowTailInitialXPosition = 0;
    float _arrowHeadInitialXPosition = 0;

    void Awake() override;

private:
    void ActivateWith(float alpha);
    void SetAlphas(float alpha);
};

// A claim opening with the arrow: `arrow` 0.2 s after the claim, or with it. The sequence takes
// `slot`'s place, killing the one there first; the claim's timeline is made before the arrow's.
enum class ArrowTiming { AfterClaim, WithClaim };
SequencePtr ShowClaimAndArrow(SequencePtr& slot, const std::function<SequencePtr()>& claim,
                              const std::function<SequencePtr()>& arrow, ArrowTiming timing);

// One link of the bomb chain: a token with an arrow before it.
class TokenArrowPack final : public Platform::Scene::Component {
public:
    ComponentRef<PlayerTokenView> _playerTokenView;
    bool IsUsed = false;

    void SetPlayerTokenData(const std::string& username,
                            std::shared_ptr<Platform::Render::Sprite> avatar);
    TweenPtr MoveAnchoredPosToXPos(float xPosition, float duration);
    // The anchored Y is kept.
    void SetAnchoredXPosition(float xPosition);
    TweenPtr MoveToWorldXPos(float xPosition, float duration);
    Platform::Scene::Node& GetPlayerTokenTransform();
    void SetTokenAsTarget(bool active);
};

// The turn banner: one for the table, reused every turn. It opens to half height while the
// text pops in, opens fully while the text drops to the lower container and shrinks, pops the
// turn holder's token, then fades the frame and the text out (1.75 s).
class TurnAnnouncer final : public Platform::Scene::Component {
public:
    NodeRef blue;
    NodeRef orange;
    ComponentRef<Foundation::Localization::RtlTmpLocalizer> narratorText;
    NodeRef lowerContainerTransform;
    NodeRef containerTransform;
    NodeRef playerTransform;
    ComponentRef<Platform::UI::CanvasGroup> frameCanvasGroup;
    ComponentRef<Platform::UI::CanvasGroup> textCanvasGroup;

    // A first callback sets the text, then the banner (natural duration 1.75 s, or 0 when the
    // banner's layout is not there).
    SequencePtr ShowTurnAnnouncement(Platform::Scene::Node& playerTokenViewRect, bool isBlue,
                                     const std::string& key, const std::vector<LocalizeArg>& args);
    void SetText(bool isBlue, const std::string& key, const std::vector<LocalizeArg>& args);
    SequencePtr OpenAnnouncement();
    // 0.4 s: the turn holder's token pops.
    SequencePtr GetAvatarPopSequence();
};

// A text strip that slides in from a hidden X. Nothing at the table drives it yet.
class TextNarrator final : public Platform::Scene::Component {
public:
    NodeRef _blue;
    NodeRef _orange;
    ComponentRef<Foundation::Localization::RtlTmpLocalizer> _narratorText;
    float _initialXPosition = 0;
    float _hideContainerXPosition = 0;

    void SaveHideContainerXPosition(float hideContainerXPosition) {
        _hideContainerXPosition = hideContainerXPosition;
    }
    SequencePtr ShowFromRightSide(float moveDuration, bool blue, const std::string& key,
                                  const std::vector<LocalizeArg>& args);
    TweenPtr MoveToXPosition(float targetXPosition, float duration, bool deactivateOnComplete);
    void SetText(bool blue, const std::string& key, const std::vector<LocalizeArg>& args);
    void SetXPosition(float targetXPosition);

    void Awake() override;
};

// The bomb drawn over the token of the player who holds it.
class WtfBombIcon final : public Platform::Scene::Component {
public:
    ComponentRef<Platform::UI::Image> _image;
    Platform::UI::Image& GetImage() { return *_image; }
};

// The arrow of `width`: a tail bar and a head, centred on the object.
Platform::Scene::Template MakeArrowPanelTemplate(float width = 120);
// A link of `tokenSize` with its arrow on the left.
Platform::Scene::Template MakeTokenArrowPackTemplate(Platform::Render::Vector2 tokenSize);
// The banner of `size`, centred on its object.
Platform::Scene::Template MakeTurnAnnouncerTemplate(Platform::Render::Vector2 size = {1080, 460});
Platform::Scene::Template MakeTextNarratorTemplate(Platform::Render::Vector2 size = {640, 90});
Platform::Scene::Template MakeBombIconTemplate(float size = 64);

} // namespace Scenes::Environment
