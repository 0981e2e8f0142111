/*
 * Builds and drives a panel of character pages, of which one is shown at a time. The template
 * creates a page per character, hides it and registers it with the panel. ShowCardInfo looks a
 * page up by card type, makes it the open one and fades it in; HideCardInfo or the close button
 * fades it out and then deactivates its node. The open page is remembered in _openCardInfo, and
 * whether it is showing is read from its node's active state.
 */
#include "controls/actionbars/CardInfoPanel.hpp"

#include "controls/actionbars/ActionButtons.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Text.hpp"
#include "rules/tavrosk/Extentions.hpp"
#include "table/cards/SharpCardPicture.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using namespace Foundation::Localization;
using namespace Platform::Render;
namespace Look = Foundation::UiKit::Look;

// CardInfo --------------------------------------------------------------------------------------

void CardInfo::Awake() {
    // Without the visuals there are no title pictures to choose from, so the title is left
    // untouched.
    if (!_characterVisualContainer) return;
    const auto* data = _characterVisualContainer->GetData(
        ThirdParty::Tavrosk::Extentions::ToCharacterType(_cardType));
    auto* title = titleLocalization.Get();
    if (!data || !title) return;
    // Converts the character's title pictures into the language and sprite pairs the localizer
    // takes.
    std::vector<LangSpriteData> sprites;
    for (const auto& entry : data->titleImage)
        sprites.push_back({entry.language, entry.sprite});
    title->SetData(sprites);
    // Comes after SetData so that the localizer starts with its sprites in place.
    title->Initialize();
}

Tween::TweenPtr CardInfo::FadeIn(float, std::function<void()> onComplete) {
    // The duration asked for is dropped: the panel passes 0.5, yet the fade takes 0.25 s.
    return FadeGroupTo(*this, 1, 0.25f, std::move(onComplete), "the card info page");
}

Tween::TweenPtr CardInfo::FadeOut(float, std::function<void()> onComplete) {
    return FadeGroupTo(*this, 0, 0.25f, std::move(onComplete), "the card info page");
}

// CardInfoPanel ---------------------------------------------------------------------------------

void CardInfoPanel::Awake() {
    if (auto* close = _closeButton.Get()) {
        // The close button starts hidden; ShowCardInfo and HideCardInfo switch it along with the
        // page.
        close->GetNode().SetActive(false);
        _closeListener = close->OnClick().Add([this] { HideCardInfo(); });
    }
}

void CardInfoPanel::OnDestroy() {
    if (auto* close = _closeButton.Get()) close->OnClick().Remove(_closeListener);
    // Stops a fade still under way, so that it does not go on running after the panel is gone.
    if (_animationSequence) _animationSequence->Kill();
}

bool CardInfoPanel::IsOpen() const {
    auto* page = _openCardInfo.Get();
    // Stays true during the fade-out, since the node is deactivated only when that fade completes.
    return page && page->GetNode().ActiveSelf();
}

void CardInfoPanel::ShowCardInfo(CardType cardType) {
    if (auto* close = _closeButton.Get()) close->GetNode().SetActive(true);
    // The previous fade-in is stopped and its page hidden at once, without a fade, before the new
    // page is looked up. Asking for the same character again therefore restarts its fade from 0.
    if (_animationSequence) _animationSequence->Kill();
    _animationSequence = Tween::Sequence::Create();
    if (auto* open = _openCardInfo.Get()) open->GetNode().SetActive(false);
    CardInfo* page = nullptr;
    for (const auto& ref : _cardsInfo)
        if (auto* candidate = ref.Get(); candidate && candidate->GetCardType() == cardType) {
            page = candidate;
            break;
        }
    // Each card type that can be shown needs an entry in _cardsInfo; the template registers five,
    // and any other type ends here.
    if (!page) throw std::logic_error("no information page for the card's character");
    _openCardInfo = ComponentRef<CardInfo>(*page);
    // Opacity goes to 0 before the node is activated, so the page cannot appear at full strength
    // ahead of its fade.
    page->SetOpacity(0);
    page->GetNode().SetActive(true);
    _animationSequence->Append(page->FadeIn(0.5f, {}));
}

void CardInfoPanel::HideCardInfo() {
    if (auto* close = _closeButton.Get()) close->GetNode().SetActive(false);
    auto* page = _openCardInfo.Get();
    // Nothing has been opened yet, so there is nothing to fade.
    if (!page) return;
    NodeRef node(page->GetNode());
    // The callback holds a node reference and tests it when the fade ends, instead of relying on a
    // raw pointer to the page.
    page->FadeOut(0.5f, [node] {
        if (auto* done = node.Get()) done->SetActive(false);
    });
}

Platform::Scene::Template
MakeCardInfoPanelTemplate(std::shared_ptr<CharacterVisualContainer> characterVisuals) {
    // The visuals are captured as a shared pointer, so they live as long as the template or a page
    // made from it holds them.
    return [characterVisuals](Node& root) {
        root.Transform().Stretch();
        auto& panel = root.AddComponent<CardInfoPanel>();
        for (auto type : {CardType::Duke, CardType::Assassin, CardType::Ambassador,
                          CardType::Captain, CardType::Contessa}) {
            const std::string name = GameLogic::DataModel::ToString(type);
            Node& page = root.CreateChild(name + "Info");
            page.Transform().Stretch();
            auto& group = page.AddComponent<UI::CanvasGroup>();
            // The page covers the whole screen, so its group lets touches through to what lies
            // beneath.
            group.SetBlocksRaycasts(false);
            Node& plate = Look::Box(page, "Plate", {0.5f, 0}, {0, 1080}, {900, 1080});
            Look::Panel(plate, Color::Hex(0x1C2337), 40).SetRaycastTarget(false);
            // May be null, without visuals or without an entry for this character; the page is
            // still built, just with no sprite set on its picture.
            const auto* data =
                characterVisuals
                    ? characterVisuals->GetData(ThirdParty::Tavrosk::Extentions::ToCharacterType(type))
                    : nullptr;
            Node& picture = Look::Box(plate, "Picture", {0.5f, 1}, {0, -300}, {336, 472});
            auto& image = picture.AddComponent<UI::Image>();
            image.SetRaycastTarget(false);
            if (data) image.SetSprite(data->CharacterCardVisual);
            // Shown larger than the standard picture: painted at its width, not stretched.
            picture.AddComponent<Scenes::Environment::SharpCardPicture>();
            Node& titleNode = Look::Box(plate, "Title", {0.5f, 1}, {0, -590}, {420, 84});
            auto& titleImage = titleNode.AddComponent<UI::Image>();
            titleImage.SetRaycastTarget(false);
            titleImage.SetPreserveAspect(true);
            auto& title = titleNode.AddComponent<LocalizationImage>(RtlTmpLocalizer::Container());
            ComponentRef<UI::Image> titleRef(titleImage);
            // The localizer hands over the sprite for the title through this setter, which looks
            // the image up again on each call and skips it if it is gone.
            title.spriteSetters.Add([titleRef](std::shared_ptr<Render::Sprite> sprite) {
                if (auto* shown = titleRef.Get()) shown->SetSprite(std::move(sprite));
            });
            Node& about = plate.CreateChild("About");
            Look::PlaceBottomWide(about, 50, 380, 45);
            auto& text = about.AddComponent<UI::Text>();
            text.SetFontSize(40);
            text.SetAlignment(UI::HorizontalAlignment::Center);
            text.SetAutoSize(true, 26);
            auto& localizer = about.AddComponent<RtlTmpLocalizer>();
            // The text key is built from the character's name, so a new character also needs a
            // text under "CardInfo" plus that name.
            localizer.SetDynamicText("CardInfo" + name);
            auto& info = page.AddComponent<CardInfo>();
            info._canvasGroup = ComponentRef<UI::CanvasGroup>(group);
            info._cardType = type;
            info.titleLocalization = ComponentRef<LocalizationImage>(title);
            info._characterVisualContainer = characterVisuals;
            // Pages start inactive, which is why IsOpen is false until the first ShowCardInfo.
            page.SetActive(false);
            panel._cardsInfo.emplace_back(info);
        }
        auto& button = Foundation::UiKit::Look::IconButton(root, "CloseCardInfo",
                                                           Color::Hex(0xC0392B), "close", 130, 80);
        // Anchored to the bottom centre of the screen, so the offset below is counted from there.
        button.GetNode().Transform().SetAnchors({0.5f, 0}, {0.5f, 0});
        button.GetNode().Transform().SetAnchoredPosition({380, 1540});
        panel._closeButton = ComponentRef<UI::Button>(button);
    };
}

} // namespace Scenes::Environment::LocalPlayer
