/*
 * Switches the menu between its pages. Awake maps each page type to its sibling index, and that
 * index serves both to look a page up in `_pageControllers` and to decide which way a slide goes.
 * SetActivePage tells the old page it is left, then shows, initialises and enters the new one, and
 * only then starts the slide, so the pages' own callbacks never wait for the animation. The
 * running sequence and the page it takes out are kept so that the next switch can stop the one and
 * hide the other.
 */
#include "menu/pages/ActivePageController.hpp"

#include <stdexcept>

#include "platform/tween/Shortcuts.hpp"

namespace Scenes::MainMenu {

using Foundation::Audio::AudioLibrarySounds;
using Platform::Scene::Node;

void ActivePageController::Inject(Platform::DI::Context& container) {
    if (container.HasBinding<Foundation::Audio::IGameAudioPlayer>())
        Init(container.Resolve<Foundation::Audio::IGameAudioPlayer>());
}

void ActivePageController::Awake() {
    for (const auto& page : _pageControllers) {
        auto* controller = page.Get();
        if (!controller) continue;
        // For two pages of one type `emplace` keeps the first, which matches the one
        // GetPageController finds.
        _indexedPages.emplace(controller->GetPageType(), controller->GetNode().SiblingIndex());
    }
    _activePageType = PageType::Main;
    // The screen starts with the main page in place: it is neither entered nor moved.
    if (_indexedPages.count(PageType::Main)) PageAt(PageType::Main).Initialize();
}

PageController& ActivePageController::PageAt(PageType pageType) const {
    const auto it = _indexedPages.find(pageType);
    // The sibling index is used as a position in the list, so it is checked against the list's
    // size and for an empty reference.
    if (it == _indexedPages.end() || it->second < 0 ||
        it->second >= static_cast<int32_t>(_pageControllers.size()) ||
        !_pageControllers[it->second].Get())
        throw std::logic_error("the menu has no such page");
    return *_pageControllers[it->second].Get();
}

void ActivePageController::SetActivePage(PageType pageType) {
    if (pageType == _activePageType) return;
    // Looked up before anything changes: a type without a page throws here, with no sound played
    // and no page left.
    PageController& newPage = PageAt(pageType);
    if (_audioPlayer) _audioPlayer->PlaySound(AudioLibrarySounds::PageSwitchSoundObject);

    PageController& oldPage = PageAt(_activePageType);
    oldPage.OnLeftPage();
    newPage.GetNode().SetActive(true);
    newPage.Initialize();
    newPage.OnEnteredPage();

    if (_pageChangeSequence) {
        _pageChangeSequence->Kill(false);
        // The page the stopped slide was taking out would stay where it stopped.
        auto* stray = _slidingOutPage.Get();
        // The stopped sequence no longer runs its completion, which would have hidden this page.
        // It stays visible if it is the page now coming back in.
        if (stray && stray != &newPage && stray != &oldPage) stray->GetNode().SetActive(false);
    }

    const auto oldIt = _indexedPages.find(_activePageType);
    const int32_t oldIndex =
        oldIt != _indexedPages.end() ? oldIt->second : _indexedPages[PageType::Main];
    const int32_t newIndex = _indexedPages[pageType];
    // With pages at indices 0, 1 and 2, going from 1 to 0 fails `1 < 0`, so the old page leaves to
    // the right and the new one enters from the left.
    Node* outTo = oldIndex < newIndex ? _leftHiddenContainer.Get() : _rightHiddenContainer.Get();
    Node* inFrom = oldIndex < newIndex ? _rightHiddenContainer.Get() : _leftHiddenContainer.Get();
    Node* active = _activePageContainer.Get();
    Node& oldNode = oldPage.GetNode();
    Node& newNode = newPage.GetNode();
    if (inFrom) newNode.Transform().SetPosition(inFrom->Transform().Position());

    auto sequence = Platform::Tween::Sequence::Create();
    if (outTo) {
        auto out = Platform::Tween::DOMove(oldNode, outTo->Transform().Position(), SlideSeconds);
        out->SetEase(Platform::Tween::Ease::OutExpo);
        sequence->Append(out);
    }
    if (active) {
        auto in = Platform::Tween::DOMove(newNode, active->Transform().Position(), SlideSeconds);
        in->SetEase(Platform::Tween::Ease::OutExpo);
        sequence->Join(in);
    }
    // The callback holds a reference that it checks, because the old page's node may be gone when
    // the slide ends.
    Platform::Scene::NodeRef oldRef(oldNode);
    sequence->OnComplete([oldRef] {
        if (auto* node = oldRef.Get()) node->SetActive(false);
    });
    sequence->SetLink(GetNode().weak_from_this());
    _pageChangeSequence = sequence;
    _slidingOutPage = &oldPage;
    _activePageType = pageType;
}

void ActivePageController::ResetActivePage() {
    PageController& page = PageAt(_activePageType);
    page.OnLeftPage();
    page.Initialize();
    page.OnEnteredPage();
}

PageController& ActivePageController::GetPageController(PageType pageType) const {
    // Scans the list instead of `_indexedPages`, so it also works before Awake has filled the map.
    for (const auto& page : _pageControllers)
        if (auto* controller = page.Get(); controller && controller->GetPageType() == pageType)
            return *controller;
    throw std::logic_error("the menu has no such page");
}

std::vector<PageController*> ActivePageController::GetPageControllers() const {
    std::vector<PageController*> pages;
    for (const auto& page : _pageControllers)
        if (auto* controller = page.Get()) pages.push_back(controller);
    return pages;
}

} // namespace Scenes::MainMenu
