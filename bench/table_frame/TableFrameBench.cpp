// A busy six-seat table mid-match (six seats, twelve card views, lost cards face up, a running
// countdown, the narration line) laid out and drawn offscreen at 1080x1920, composed whole every
// frame (frame_ms, and x_frame_copy against a copy of one frame's pixels timed after each); and
// one second of the match itself (the rules engine, the bots, the countdowns and the tweens) with
// a drawn frame each sixtieth of it, composed where it changed as a window composes it. Also the
// table with its chat, a server's message of a megabyte in the log or none, the chat panel closed
// or open: the frames should cost the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "client/BotMatch.hpp"
#include "contracts/rooms/GameRoomBindings.hpp"
#include "contracts/rooms/RoomSignals.hpp"
#include "controls/chat/InGameChatManager.hpp"
#include "controls/chat/TableChat.hpp"
#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/uikit/DefaultAssets.hpp"
#include "platform/async/Random.hpp"
#include "platform/host/ScreenHost.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "controls/chat/InGameChatView.hpp"
#include "table/screen/TableInstaller.hpp"
#include "table/seats/PlayerView.hpp"

namespace {

using namespace Scenes::Environment;
using SceneType = Foundation::SceneControl::SceneType;

struct Table {
    // Before the host: the bots' decisions still waiting are ended as the host's loop shuts down.
    std::shared_ptr<ClientGame::ClientGameAgent> agent;
    // The table's free-text chat, fed as the online room feeds it.
    std::shared_ptr<LocalPlayer::InGameChatManager> chat;
    Platform::Host::ScreenHost host{{1080, 1920, 60, 11}};
    Platform::Scene::Screen* screen = nullptr;

    explicit Table(bool withChat = false) {
        if (withChat) {
            chat = std::make_shared<LocalPlayer::InGameChatManager>("u0", nullptr, nullptr);
            chat->SetActive(true);
        }
        auto localization = Foundation::Localization::LocalizationFilesContainer::LoadDefault();
        Foundation::Localization::RtlTmpLocalizer::Init(localization);
        host.Project().BindInstance<Foundation::Localization::ILocalizationContainer>(localization);
        host.Project().BindInstance<Foundation::UiKit::IIdSpriteGetter>(
            Foundation::UiKit::MakeAvatarSprites());
        auto bus = std::make_shared<Platform::DI::SignalBus>();
        Scenes::GameRoom::DeclareRoomSignals(*bus);
        host.Project().BindInstance(bus);
        host.Scenes().Register(SceneType::GameRoom,
                               Platform::Scene::ScreenDefinition{"GameRoom", {}, {}});
        host.Scenes().Register(SceneType::Environment,
                               Platform::Scene::ScreenDefinition{
                                   "Environment",
                                   [this](Platform::DI::Context& c) {
                                       InstallGameView(c, Scenes::GameRoom::RoomType::Offline);
                                       if (!chat) return;
                                       c.BindInstance<IChatSender>(chat);
                                       c.BindInstance<IChatListener>(chat);
                                       LocalPlayer::InstallTableChat(
                                           c, Scenes::GameRoom::RoomType::Online);
                                   },
                                   [this](Platform::Scene::Screen& s) {
                                       BuildTable(s);
                                       if (chat) LocalPlayer::BuildTableChat(s);
                                   },
                                   static_cast<int>(SceneType::GameRoom)});
        Platform::Async::Random random(3);
        auto deal = ClientGame::BotMatch::RandomDeal(6, random);
        std::vector<Participant> participants;
        const char* names[] = {"Sara", "Kian Mehr", "Ali", "نازنین", "Reza", "Mina"};
        for (int32_t seat = 0; seat < 6; ++seat)
            participants.push_back(
                {seat != 0, "u" + std::to_string(seat), names[seat], seat + 1, seat, 0, 0, 0});
        agent = std::make_shared<ClientGame::ClientGameAgent>(
            std::make_shared<ClientGame::SilentLogger>(), Scenes::GameRoom::RoomMode::Classic);
        host.Load(
            static_cast<int>(SceneType::GameRoom), Platform::Scene::LoadSceneMode::Single,
            Scenes::GameRoom::GameRoomBindings(
                std::make_shared<Scenes::GameRoom::GameRoomConfigBase>(
                    Scenes::GameRoom::RoomType::Offline, Scenes::GameRoom::RoomMode::Classic)));
        screen =
            &host.Load(static_cast<int>(SceneType::Environment),
                       Platform::Scene::LoadSceneMode::Additive, [&](Platform::DI::Context& c) {
                           using namespace GameLogic::DataModel;
                           c.BindInstance(std::make_shared<GameData>(deal));
                           c.BindInstance(std::make_shared<std::vector<Participant>>(participants));
                           c.BindInstance(std::make_shared<Participant>(participants[0]));
                           c.BindInstance(std::make_shared<AnnouncementTimesConfig>(
                               AnnouncementTimesConfig{1, 1.5f, 1, 1.5f, 1.5f, 2.75f, 2}));
                           c.BindInstance(std::make_shared<DecisionTimesConfig>(
                               DecisionTimesConfig{15, 8, 8}));
                           c.BindInstance(agent);
                       });
        // Into the match: some cards lost, a decision's countdown running.
        auto& presenter = *screen->Context().Resolve<GameViewPresenter>();
        for (int frame = 0; frame < 60 * 600; ++frame) {
            host.StepFrames(1);
            size_t lost = 0;
            bool counting = false;
            for (const auto& [index, view] : presenter.PlayerViews()) {
                auto& seat = dynamic_cast<PlayerView&>(*view);
                lost += seat.BurnedCards().size();
                counting = counting || seat.TurnTimerShown() || seat.SliderTimerShown();
            }
            if (lost >= 3 && counting && agent->GetInGamePlayersIndexes().size() >= 4) break;
        }
    }
    ~Table() { Foundation::Localization::RtlTmpLocalizer::Init(nullptr); }
};

using Clock = std::chrono::steady_clock;

double Median(std::vector<double>& v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_BusySixSeatTableFrame(benchmark::State& state) {
    Table table;
    for (int i = 0; i < 3; ++i)
        table.host.Capture();
    auto& renderer = table.host.Output();
    const size_t bytes = static_cast<size_t>(renderer.PixelWidth()) * renderer.PixelHeight() * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes, 2);
    std::vector<double> frames, copies;
    const uint64_t composed = renderer.ComposedFrames();
    for (auto _ : state) {
        const auto start = Clock::now();
        table.host.Scenes().Update(table.host.Loop().Frames().Current());
        renderer.Invalidate();
        table.host.Ui().DrawNow();
        const auto drawn = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
        frames.push_back(Ms(drawn - start));
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        copies.push_back(Ms(Clock::now() - drawn));
    }
    state.counters["draw_commands"] =
        static_cast<double>(table.host.Ui().BuildDrawList().Commands().size());
    state.counters["composed_per_frame"] =
        static_cast<double>(renderer.ComposedFrames() - composed) /
        static_cast<double>(std::max<size_t>(1, frames.size()));
    const double ms = Median(frames), copyMs = Median(copies);
    state.counters["frame_ms"] = ms;
    state.counters["frame_copy_ms"] = copyMs;
    state.counters["x_frame_copy"] = copyMs > 0 ? ms / copyMs : 0;
}

void BM_SixSeatMatchSecond(benchmark::State& state) {
    Table table;
    auto& renderer = table.host.Output();
    const uint64_t composed = renderer.ComposedFrames(), partly = renderer.PartlyComposedFrames();
    int64_t frames = 0;
    for (auto _ : state)
        for (int frame = 0; frame < 60; ++frame, ++frames) {
            table.host.StepFrames(1);
            table.host.Ui().DrawNow();
        }
    const double n = static_cast<double>(std::max<int64_t>(1, frames));
    state.counters["composed_per_frame"] =
        static_cast<double>(renderer.ComposedFrames() - composed) / n;
    state.counters["partly_composed_per_frame"] =
        static_cast<double>(renderer.PartlyComposedFrames() - partly) / n;
}

// Arguments: a message of a megabyte in the chat's log (1) or none (0); the chat panel open (1)
// or closed (0); every frame composed whole (1), or as the renderer would (0: an unchanged frame
// is not composed again).
void BM_TableFrameWithChat(benchmark::State& state) {
    Table table(true);
    if (state.range(0) != 0) {
        // Read as the room socket's text is read, and handed on as the online room does.
        using namespace Network::Game::Room::Commands;
        const auto text = Serializer::GameSerializer::Serialize(
            Chat::ServerCommands::PushPlayerMessageServerCommand("m-1", "u3",
                                                                 std::string(1 << 20, 'x'), {}));
        table.chat->TryDoChatCommand(
            std::dynamic_pointer_cast<const Chat::ServerCommands::ServerChatCommand>(
                Serializer::GameSerializer::DeserializeCommand(text)));
    }
    auto* view = table.screen->FindComponent<InGameChatView>();
    if (!view || (state.range(0) != 0 && view->Rows().size() != 1)) {
        state.SkipWithError("the chat view did not show the message");
        return;
    }
    if (state.range(1) != 0) view->OpenSidePanel(true);
    table.host.StepFrames(60); // the panel's slide is over
    const bool composed = state.range(2) != 0;
    for (auto _ : state) {
        if (composed) table.host.Output().Invalidate();
        table.host.Scenes().Update(table.host.Loop().Frames().Current());
        table.host.Ui().DrawNow();
    }
}

BENCHMARK(BM_BusySixSeatTableFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_TableFrameWithChat)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"message", "open", "composed"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixSeatMatchSecond)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
