#pragma once
// Owns the menu's pages and slides between them: the old page out to one side, the new one in
// from the other, by their left-to-right order (their sibling order). The main page is active
// when the screen starts. A slide that the next switch interrupts stops where it stands; the
// page it was taking out is hidden then, so no page is left half on screen.

#include <map>
#include <memory>
#include <vector>

#include "foundation/audio/GameAudioManager.hpp"
#include "menu/pages/PageController.hpp"
#include "platform/tween/Sequence.hpp"

namespace Scenes::MainMenu {

class ActivePageController final : public Platform::Scene::Component,
                                   public Platform::Scene::IInjectable {
public:
    static constexpr float SlideSeconds = 0.5f;

    // In sibling order: _pageControllers[i] is the page whose object is the i-th sibling.
    std::vector<Platform::Scene::ComponentRef<PageController>> _pageControllers;
    Platform::Scene::NodeRef _leftHiddenContainer;
    Platform::Scene::NodeRef _rightHiddenContainer;
    Platform::Scene::NodeRef _activePageContainer;

    void Inject(Platform::DI::Context& container) override;
    void Init(std::shared_ptr<Foundation::Audio::IGameAudioPlayer> audioPlayer) {
        _audioPlayer = std::move(audioPlayer);
    }

    void SetActivePage(PageType pageType);
    // Leaves, initialises and enters the active page again, without sound or slide.
    void ResetActivePage();
    // The first page of that type; none is an invalid operation (std::logic_error).
    PageController& GetPageController(PageType pageType) const;
    std::vector<PageController*> GetPageControllers() const;
    PageType GetActivePageType() const { return _activePageType; }

    void Awake() override;

private:
    PageController& PageAt(PageType pageType) const;

    PageType _activePageType = PageType::Main;
    std::map<PageType, int32_t> _indexedPages;
    Platform::Tween::SequencePtr _pageChangeSequence;
    Platform::Scene::ComponentRef<PageController> _slidingOutPage;
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> _audioPlayer;
};

} // namespace Scenes::MainMenu
