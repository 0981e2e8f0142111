/*
 * Extends the match table fixture so that tests can play the local seat through its real controls.
 * SetUp prepares the installation of the controls and binds a toast; after a match is loaded, the
 * accessors walk from the local player's view to its bars and panel. They dereference what they
 * find, so call them only once that view and its action bar exist, for example after UntilOwnTurn.
 */
#pragma once
// The real table with the local player's controls installed and a text toast on the persistent
// screen: a person answers the local seat's questions by taps on its objects.

#include <cstdlib>
#include <filesystem>

#include "controls/localseat/LocalControls.hpp"
#include "controls/localseat/LocalPlayerView.hpp"
#include "tests/table/TableFixture.hpp"

namespace ControlsTesting {

using namespace TableTesting;
using namespace Scenes::Environment::LocalPlayer;
using GameLogic::GameActions::CounterActionType;
using Types = CounterActionStaticButtonTypes;
using LanguageType = Tavrosk::MultiBuild::LanguageType;

struct LocalControls : MatchTable {
    void SetUp() override {
        MatchTable::SetUp();
        // Turns off the scripted answers for the local seat, so its questions wait for taps.
        scriptedLocalSeat = false;
        installBefore = [](Platform::DI::Context& c, Scenes::GameRoom::RoomType type) {
            InstallLocalControls(c, type);
        };
        auto& toastNode =
            Platform::Scene::Instantiate(Foundation::UiKit::TextToast::MakeTemplate(),
                                         Host().Scenes().Persistent().Root(), "TextToast");
        toast = std::static_pointer_cast<Foundation::UiKit::TextToast>(
            toastNode.GetComponent<Foundation::UiKit::TextToast>()->shared_from_this());
        Host().Project().BindInstance(toast);
    }

    LocalPlayerView& Seat() {
        // at() throws when the seat has no view yet, and the cast throws when the view is of
        // another kind.
        return dynamic_cast<LocalPlayerView&>(*Presenter().PlayerViews().at(options.localIndex));
    }
    ActionBar& Bar() { return *Seat().GetActionBar(); }
    MainActionBar& Main() { return *Bar()._mainActionBar.Get(); }
    CounterActionBar& Counter() { return *Bar()._counterActionBar.Get(); }
    SelectingTargetsBar& Targets() { return *Bar()._selectingTargetsBar.Get(); }
    CardPanelPresenter& Panel() { return *Presenter().CardPanel(); }
    bool Shown(Platform::Scene::Component& c) { return c.GetNode().ActiveInHierarchy(); }
    bool TapStatic(Types type) {
        auto nodes = Counter().StaticButtons()->GetButtonTransforms(type);
        // False when the button has no node or the tap fails, so a test can assert on it.
        return !nodes.empty() && harness->Tap(*nodes.front());
    }
    void Shot(const std::string& name) {
        // Pictures are written only when the variable is set; otherwise this does nothing.
        if (const char* dir = std::getenv("ZELK_SCREENSHOT_DIR")) {
            std::filesystem::create_directories(dir);
            harness->SavePng(std::string(dir) + "/" + name + ".png");
        }
    }
    // Lets the match run until the local seat is asked its main action.
    void UntilOwnTurn() {
        ASSERT_TRUE(RunUntil(
            [&] {
                // The count comes first because Seat() throws while the view is missing.
                return Presenter().PlayerViews().count(options.localIndex) &&
                       Seat().GetActionBar() && Shown(Main());
            },
            120));
        harness->StepSeconds(1.2);
    }

    std::shared_ptr<Foundation::UiKit::TextToast> toast;
};

} // namespace ControlsTesting
