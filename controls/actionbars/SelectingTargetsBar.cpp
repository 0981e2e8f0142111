/*
 * Builds the row of player tokens and carries one tap through to the asker. Showing the row
 * remakes it from nothing and keeps the callback; a tap locks the tokens, fires the signal and
 * lets the others animate away before the callback gets the player. A tutorial request is only
 * noted beforehand and acted on when the matching token ends its show animation. Animation
 * callbacks reach the bar through checked references, as it may be gone by then.
 */
#include "controls/actionbars/SelectingTargetsBar.hpp"

#include "foundation/uikit/ViewKit.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "table/screen/TableInstaller.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;

// PlayerToken -----------------------------------------------------------------------------------

void PlayerToken::Awake() {
    if (auto* button = _button.Get()) _listener = button->OnClick().Add([this] { Clicked(); });
}

// The click listener captures the raw token, so it is removed under the id that Awake saved.
void PlayerToken::OnDestroy() {
    if (auto* button = _button.Get()) button->OnClick().Remove(_listener);
}

void PlayerToken::Init(IZelkPlayerPtr player, std::function<void()> clicked) {
    _player = std::move(player);
    _clicked = std::move(clicked);
    SetOpacity(0.3f);
    GetNode().Transform().SetLocalScale(0);
    SetUsernameText(_player ? _player->Name() : std::string());
}

void PlayerToken::SetInteractable(bool interactable) {
    if (auto* button = _button.Get()) button->SetInteractable(interactable);
}

bool PlayerToken::IsInteractable() const {
    auto* button = _button.Get();
    return button && button->Interactable();
}

void PlayerToken::Clicked() {
    if (_clicked) _clicked();
}

// SelectingTargetsBar ---------------------------------------------------------------------------

void SelectingTargetsBar::Inject(DI::Context& container) {
    // Each lookup may fail. The lone Participant is the local player, whose index orders the row;
    // the list serves to find avatars. Among these, only a missing token template is an error,
    // thrown when a token is added.
    Services s;
    if (auto tmpl = container.TryResolve<Scene::Template>(TemplateIds::PlayerToken))
        s.buttonPrefab = *tmpl;
    if (auto participants = container.TryResolve<std::vector<Participant>>())
        s.participants = *participants;
    s.spriteGetter = container.TryResolve<Foundation::UiKit::IIdSpriteGetter>();
    s.signalBus = container.TryResolve<DI::SignalBus>();
    if (auto local = container.TryResolve<Participant>()) s.localParticipant = *local;
    s.highlighter = container.TryResolve<Foundation::UiKit::UiHighlighter>();
    s.handManager = container.TryResolve<Tutorial::ITutorialHandManager>();
    s.gameAudioPlayer = container.TryResolve<Foundation::Audio::IGameAudioPlayer>();
    Init(std::move(s));
}

void SelectingTargetsBar::Show(const std::vector<IZelkPlayerPtr>& targetablePlayers,
                               std::function<void(const IZelkPlayerPtr&)> playerButtonSelected) {
    ClearButtons();
    GetNode().SetActive(true);
    // The seats after the local one first, then those before it.
    std::vector<IZelkPlayerPtr> ordered;
    // With the local index at 2 and targets 0, 1, 3 and 4, this pass takes 3 and 4 and the next 0
    // and 1. Within a pass the order of the given list is kept.
    for (const auto& player : targetablePlayers)
        if (player->GetIndex() >= _s.localParticipant.Index) ordered.push_back(player);
    for (const auto& player : targetablePlayers)
        if (player->GetIndex() < _s.localParticipant.Index) ordered.push_back(player);
    for (const auto& player : ordered)
        AddToken(player);
    if (auto* layout = _targetsContainer.Get()) layout->RebuildNow();
    _playerTokenSelected = std::move(playerButtonSelected);
}

void SelectingTargetsBar::AddToken(const IZelkPlayerPtr& player) {
    auto* container = _targetsContainer.Get();
    if (!container || !_s.buttonPrefab) throw std::logic_error("the targets bar has no tokens");
    Node& node = Scene::Instantiate(_s.buttonPrefab, container->GetNode(),
                                    "Target" + std::to_string(player->GetIndex()));
    auto* token = node.GetComponent<PlayerToken>();
    if (!token) throw std::logic_error("the target token template has no PlayerToken");
    const Participant* record = nullptr;
    for (const auto& participant : _s.participants)
        if (participant.Index == player->GetIndex()) {
            record = &participant;
            break;
        }
    token->Init(player, [this, token] { OnTokenTapped(*token); });
    token->SetInteractable(true);
    // The callback carries the seat, not the token: OnTokenShown looks the token up again, and one
    // that has left the row meanwhile is simply not found.
    const int32_t seat = player->GetIndex();
    ComponentRef<SelectingTargetsBar> self(*this);
    token->AnimateShowing([self, seat] {
        if (auto* bar = self.Get()) bar->OnTokenShown(seat);
    });
    if (record && _s.spriteGetter) token->SetAvatar(_s.spriteGetter->GetSprite(record->AvatarId));
    _buttons.push_back(token);
}

void SelectingTargetsBar::OnTokenShown(int32_t seat) {
    // An empty optional equals no seat, so without a tutorial request this returns.
    if (_highlightTarget != seat) return;
    auto* container = _targetsContainer.Get();
    // The layout is off during the highlight so that it does not move the tokens; OnTokenTapped
    // turns it on again.
    if (container) container->SetEnabled(false);
    PlayerToken* token = nullptr;
    for (auto* candidate : _buttons)
        if (candidate->Player()->GetIndex() == seat) token = candidate;
    if (!token) return;
    auto hand = _s.handManager;
    if (hand) hand->ShowHand(NodeRef(token->GetNode()), {0, 0}, 4000);
    if (_s.highlighter) {
        auto release = _release;
        // The callback holds its own copies of the release function and the hand, so it needs
        // nothing from the bar. The bar's address is the key by which OnTokenTapped releases the
        // highlight.
        _s.highlighter->Highlight(
            {&token->GetNode()},
            [release, hand] {
                if (release) release();
                if (hand) hand->HideHand();
            },
            this, false);
    }
}

// Order matters: the highlight request is dropped, then all tokens are locked so that a second tap
// cannot report another player, then the tapped one is announced. Leaving the list afterwards
// keeps it out of the others' hide animation.
void SelectingTargetsBar::OnTokenTapped(PlayerToken& token) {
    if (auto* container = _targetsContainer.Get(); container && !container->Enabled())
        container->SetEnabled(true);
    if (_s.highlighter) _s.highlighter->Release(this);
    _highlightTarget.reset();
    for (auto* button : _buttons)
        button->SetInteractable(false);
    if (_s.signalBus) _s.signalBus->TryFire(PlayerTokenSelected{ComponentRef<PlayerTokenView>(token)});
    _buttons.erase(std::remove(_buttons.begin(), _buttons.end(), &token), _buttons.end());
    auto player = token.Player();
    ComponentRef<SelectingTargetsBar> self(*this);
    AnimateHiding(token, [self, player] {
        auto* bar = self.Get();
        if (!bar) return;
        // Called through a copy, so a new Show from inside the callback can replace the stored
        // function without destroying the one running.
        if (auto picked = bar->_playerTokenSelected) picked(player);
    });
}

void SelectingTargetsBar::AnimateHiding(PlayerToken& selectedButton,
                                        std::function<void()> onComplete) {
    // A sole target leaves nothing to animate, so the answer is given at once.
    if (_buttons.empty()) {
        if (onComplete) onComplete();
        return;
    }
    if (_s.gameAudioPlayer)
        _s.gameAudioPlayer->PlaySound(
            Foundation::Audio::AudioLibrarySounds::InGameActionSelectSoundObject);
    // The hide callbacks share this flag: with three tokens leaving, the first to finish reports
    // and hides the bar, and the other two return.
    auto first = std::make_shared<bool>(true);
    ComponentRef<SelectingTargetsBar> self(*this);
    for (auto* token : _buttons)
        if (token != &selectedButton)
            token->AnimateHiding([first, onComplete, self] {
                if (!*first) return;
                *first = false;
                if (onComplete) onComplete();
                if (auto* bar = self.Get()) bar->Hide();
            });
}

void SelectingTargetsBar::Hide() { GetNode().SetActive(false); }

// Must come before the token's show animation ends, as only OnTokenShown reads the stored seat.
void SelectingTargetsBar::HighLight(int32_t targetPlayer, std::function<void()> release) {
    _highlightTarget = targetPlayer;
    _release = std::move(release);
}

void SelectingTargetsBar::ClearButtons() {
    if (auto* container = _targetsContainer.Get()) {
        auto& node = container->GetNode();
        // Counting down keeps the remaining indices valid even if a child leaves the list at once.
        for (size_t i = node.ChildCount(); i > 0; --i)
            node.Child(i - 1).Destroy();
    }
    _buttons.clear();
}

Platform::Scene::Template MakeTargetTokenTemplate(Render::Vector2 size) {
    return [size](Node& root) {
        // A plate behind the token catches the tap.
        Node& plate = root.CreateChild("Plate");
        plate.Transform().Stretch();
        auto& image = Foundation::UiKit::Look::Panel(plate, Render::Color::Hex(0x26324D), 28);
        auto& token = root.AddComponent<PlayerToken>();
        BuildPlayerToken(root, size, token);
        auto& button = root.AddComponent<UI::Button>();
        button.SetTargetGraphic(&image);
        token._button = ComponentRef<UI::Button>(button);
    };
}

} // namespace Scenes::Environment::LocalPlayer
