// Where the chat's side tabs stand on an online table (the free-text chat's and the preset
// chat's): at every seat count of an online match and in both languages neither covers a seat
// (at its counting-down size, with its turn ring), a speech box showing a long line or any part
// of the raised lower panel with the action bar, and each stays a finger's size.

#include <gtest/gtest.h>

#include <cmath>

#include "controls/chat/InGameChatManager.hpp"
#include "controls/chat/InGameChatView.hpp"
#include "controls/chat/PresetChat.hpp"
#include "controls/chat/TableChat.hpp"
#include "controls/localseat/LocalControls.hpp"
#include "controls/localseat/LocalPlayerView.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "table/seats/SpeechBoxes.hpp"
#include "tests/table/TableFixture.hpp"

namespace {

using namespace TableTesting;
using namespace Scenes::Environment::LocalPlayer;
using Platform::Render::Rect;
using Platform::Render::Vector2;
using LanguageType = Tavrosk::MultiBuild::LanguageType;

// The room's send, for the preset chat.
struct NoSend final : Scenes::GameRoom::IMessageSender {
    void MessageSender(const std::string&, bool) override {}
};

struct ChatTabPlace : MatchTable {
    std::shared_ptr<InGameChatManager> chat = std::make_shared<InGameChatManager>(
        "user-0", [](const std::string&, bool) {}, nullptr);
    // Each table shows one of the two chats, as a room would.
    bool preset = false;

    void SetUp() override {
        MatchTable::SetUp();
        scriptedLocalSeat = false;
        installBefore = [this](Platform::DI::Context& c, Scenes::GameRoom::RoomType type) {
            InstallLocalControls(c, type);
            InstallTableChat(c, type);
            if (preset) {
                c.BindInstance<Scenes::GameRoom::IMessageSender>(std::make_shared<NoSend>());
                return;
            }
            c.BindInstance<IChatSender>(chat);
            c.BindInstance<IChatListener>(chat);
        };
        buildMore = BuildTableChat;
        Foundation::Settings::ClientOfflineDataContainer::SetPresetChatData(
            Network::Socket::ChatPackages{1, {{1, 1, 1, "Hello!", 0}}});
    }
    Node* Tab() {
        if (preset) {
            auto* panel = table->FindComponent<InGameChatSidePanelController>();
            return panel && panel->sideButton.Get() ? &panel->sideButton->GetNode() : nullptr;
        }
        auto* view = table->FindComponent<InGameChatView>();
        return view ? view->_sideButton.Get() : nullptr;
    }
};

// `r` grown about `about` by `scale`.
Rect Scaled(const Rect& r, Vector2 about, float scale) {
    return Rect::FromMinMax(about + (r.Min() - about) * scale, about + (r.Max() - about) * scale);
}

// Whether a circle reaches into a rectangle whose corners are rounded by `corner`.
bool CircleTouches(const Rect& r, float corner, Vector2 centre, float radius) {
    const Rect inner = Rect::FromMinMax(r.Min() + Vector2{corner, corner},
                                        r.Max() - Vector2{corner, corner});
    const float dx = std::max({inner.xMin() - centre.x, 0.0f, centre.x - inner.xMax()});
    const float dy = std::max({inner.yMin() - centre.y, 0.0f, centre.y - inner.yMax()});
    return std::sqrt(dx * dx + dy * dy) - corner < radius;
}

TEST_F(ChatTabPlace, TheTabCoversNoSeatNoSpeechBoxAndNoActionBar) {
    const auto line = std::string(
        "A long line that a seat says about its turn, long enough to fill the box to its room");
    for (bool presetChat : {false, true})
    for (auto language : {LanguageType::En, LanguageType::Fa})
        for (int32_t seats = 3; seats <= 6; ++seats) {
            SCOPED_TRACE(std::string(presetChat ? "preset chat, " : "free-text chat, ") +
                         std::to_string(seats) +
                         (language == LanguageType::En ? " seats, en" : " seats, fa"));
            preset = presetChat;
            Load({.seats = seats, .language = language});
            harness->StepFrames(2);
            ASSERT_NE(Tab(), nullptr);
            ASSERT_TRUE(Tab()->ActiveInHierarchy());
            const Rect tab = Tab()->Transform().WorldRect();
            // The plate's rounded corners: its picture's slices hold each corner and two more
            // pixels of its edges (Art::Panel).
            auto* plate = Tab()->GetComponent<Platform::UI::Image>();
            const float corner =
                plate && plate->GetSprite() ? plate->GetSprite()->Border().right - 2 : 0;
            const float least = 0.09f * 1080;
            EXPECT_GE(tab.width, least);
            EXPECT_GE(tab.height, least);
            for (const auto& [index, seat] : Presenter().PlayerViews()) {
                if (index == 0) continue;
                auto& view = dynamic_cast<PlayerView&>(*seat);
                Node& node = view.GetNode();
                const Rect rect = node.Transform().WorldRect();
                const Vector2 centre = rect.Center();
                const float scale = view._maximizeScale.x;
                EXPECT_FALSE(tab.Overlaps(Scaled(rect, centre, scale))) << "seat " << index;
                if (auto* ring = view._turnTimer.Get()) {
                    const Rect r = Scaled(ring->Transform().WorldRect(), centre, scale);
                    EXPECT_FALSE(CircleTouches(tab, corner, r.Center(), r.width / 2))
                        << "turn ring of seat " << index;
                }
                auto& box = *dynamic_cast<PlayerBox*>(view.PlayerBox());
                box.Show(ActionPlayerBoxData(GameLogic::GameActions::MainActionType::Income, line),
                         0);
                harness->StepFrames(1);
                harness->Ui().LayoutNow();
                EXPECT_FALSE(tab.Overlaps(Scaled(box.GetNode().Transform().WorldRect(), centre,
                                                 scale)))
                    << "speech box of seat " << index;
            }
            auto& local = dynamic_cast<LocalPlayerView&>(*Presenter().PlayerViews().at(0));
            local.AnimateMaximizingLowerPanel();
            harness->StepSeconds(1);
            ASSERT_NE(local.ActionBarContainer(), nullptr);
            EXPECT_FALSE(tab.Overlaps(local.ActionBarContainer()->Transform().WorldRect()))
                << "raised lower panel";
        }
}

} // namespace
