/*
 * Fills in the seat's name, avatar and coins, and plays the loser's grey-out and the dimming
 * behind a chat message. The coin count is held as a number and the text is written from it, so
 * the two can differ until a SumGems sequence plays. The skull's active state doubles as the
 * record that the seat has already lost.
 */
#include "table/seats/PlayerViewProfile.hpp"

#include <algorithm>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "table/cards/TableLayers.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Foundation::Localization::NumbersLocalizationUtils;
using Platform::Render::Vector2;
using Platform::UI::Image;

void PlayerViewProfile::SetProfileData(const std::string& username,
                                       std::shared_ptr<Render::Sprite> avatar) {
    // A user's name: the template's text reads no markup.
    if (auto* name = _nameText.Get()) name->SetText(username);
    if (auto* image = _avatarImage.Get()) image->SetSprite(std::move(avatar));
}

// Returns a reference, so the fallback string is static and outlives the call.
const std::string& PlayerViewProfile::ShownName() const {
    static const std::string empty;
    auto* name = _nameText.Get();
    return name ? name->GetText() : empty;
}

void PlayerViewProfile::WriteGems() {
    if (auto* text = _gemsText.Get())
        text->SetText(NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
            std::to_string(_viewCoinsCount)));
}

void PlayerViewProfile::SetGems(int32_t gems) {
    _viewCoinsCount = gems;
    WriteGems();
}

// The count changes at once, floored at 0 (30 coins and -50 give 0), while the text waits for the
// returned sequence to play. The callback writes the count as it stands then, so a later change is
// not overwritten by an old total. An immediate call returns an empty sequence.
Tween::SequencePtr PlayerViewProfile::SumGems(int32_t amount, bool immediately) {
    auto sequence = Tween::Sequence::Create();
    _viewCoinsCount = std::max(0, _viewCoinsCount + amount);
    if (immediately) {
        SetGems(_viewCoinsCount);
        return sequence;
    }
    auto* text = _gemsText.Get();
    if (!text) return sequence;
    sequence->AppendCallback(WhileThere([this] { WriteGems(); }));
    auto punch = Tween::DOPunchScale(text->GetNode(), {0.12f, 0.12f}, 0.2f, 1, 1);
    punch->SetEase(Tween::Ease::InOutExpo);
    sequence->Join(punch);
    NodeRef textNode(text->GetNode());
    // Ends the punch at exactly scale 1, if the text is still there.
    sequence->OnComplete([textNode] {
        if (auto* node = textNode.Get()) node->Transform().SetLocalScale(1);
    });
    return sequence;
}

void PlayerViewProfile::ApplyGreyOut(float amount) {
    for (auto* image : {_avatarContainerImage.Get(), _gemImage.Get()})
        if (image) image->Effects().grey = amount;
}

float PlayerViewProfile::GreyOut() const {
    auto* image = _avatarContainerImage.Get();
    return image ? image->Effects().grey : 0;
}

void PlayerViewProfile::SetPlayerAsALoser() {
    // Laying out an eliminated seat again (a resynchronisation) repeats neither the sound nor
    // the grey-out.
    const bool already = LoserShown();
    if (!already) _playSoundRequested.Raise(AudioLibrarySounds::PlayerEliminationSoundObject);
    // Applied on repeats too, since a turn change may have recoloured the profile in between.
    // LoserShown had to be read before the skull goes on below, or the first call would look like
    // a repeat.
    _playerViewColorChangeService->ChangeColor(SeatIndex(), Section::Profile, _burnedColor);
    if (auto* skull = _redSkull.Get()) skull->SetActive(true);
    if (already) return;
    if (_greyTween) _greyTween->Kill();
    ComponentRef<Scene::Component> self(Self());
    // Both lambdas check the seat before using it, and the link ends the tween once the seat is
    // gone.
    _greyTween = Tween::Tweens::To<float>([self, this] { return self ? GreyOut() : 1.0f; },
                                          [self, this](const float& value) {
                                              if (self) ApplyGreyOut(value);
                                          },
                                          1.0f, 0.5f);
    _greyTween->SetLink([self] { return self.IsAlive(); });
}

bool PlayerViewProfile::LoserShown() const {
    auto* skull = _redSkull.Get();
    return skull && skull->ActiveSelf();
}

void PlayerViewProfile::ShowPresetMessage(const ChatPackageDto& chatDto,
                                          const std::string& localizedText) {
    auto* dim = dimImage.Get();
    if (dim) {
        // Drops earlier fades, including a fade-out still waiting from the previous message,
        // before the new fade-in starts.
        Tween::KillTweens(*dim);
        Tween::DOFade(*dim, 0.75f, 0.5f);
    }
    if (_chatMessagePresenter) _chatMessagePresenter->ShowMessage(chatDto, localizedText);
    if (_messageFdeOutTween) _messageFdeOutTween->Kill();
    if (dim) {
        _messageFdeOutTween = Tween::DOFade(*dim, 0.0f, 0.5f);
        // The dimming begins to lift 3 seconds after the message and is gone at 3.5; a new message
        // restarts the wait.
        _messageFdeOutTween->SetDelay(3);
    }
}

void PlayerViewProfile::SetUpperPanelOnTop(bool onTop) {
    if (auto* canvas = _upperPanelCanvas.Get()) {
        canvas->SetOverrideSorting(onTop);
        canvas->SetSortingOrder(onTop ? TableLayers::SeatsOnTop : 0);
    }
}

// Raises the seat's index, which is -1 while no player is set.
void PlayerViewProfile::OnButtonClick() {
    if (_profileButtonClicked.HasListeners()) _profileButtonClicked.Raise(SeatIndex());
}

} // namespace Scenes::Environment
