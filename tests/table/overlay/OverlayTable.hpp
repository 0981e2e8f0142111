#pragma once
// The table with the centre overlay and the shuffle intro installed, as the app's screen has
// it. `ScriptedTurns` holds the rules engine back (a start far away), so a test announces the
// phases itself on the real view and presenter; the sounds asked for are written down.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/Text.hpp"
#include "rules/gameactions/ActionEffects.hpp"
#include "table/announcement/OverlayPresentations.hpp"
#include "table/intro/ShuffleIntro.hpp"
#include "tests/table/TableFixture.hpp"

namespace OverlayTesting {

using namespace TableTesting;
using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;

struct RecordingAudio final : Foundation::Audio::IGameAudioPlayer {
    using Sound = Foundation::Audio::AudioLibrarySounds;
    using Music = Foundation::Audio::AudioLibraryMusic;
    std::vector<Sound> sounds;
    std::vector<std::string> music;
    void PlaySound(Sound sound) override { sounds.push_back(sound); }
    // "play" is the danger music; the game's own soundtrack is "main".
    Foundation::Audio::MusicFileObject PlayMusic(Music which) override {
        music.push_back(which == Music::AnarchistDangerSoundtrack ? "play" : "main");
        Foundation::Audio::MusicFileObject object;
        object.voice = static_cast<decltype(object.voice)>(++_next);
        return object;
    }
    bool TryStopMusic(Music) override { return false; }
    bool TryStopMusic(const Foundation::Audio::MusicFileObject&) override {
        music.push_back("stop");
        return true;
    }
    void StopAllSounds() override {}
    void FadeOutMusic(Music, float) override {}
    int Count(Sound sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }

private:
    int _next = 0;
};

constexpr double kFrame = 1.0 / 60;

// The texts shown under `node`, each followed by "|".
inline std::string TextUnder(Platform::Scene::Node& node) {
    std::string all;
    for (auto* text : node.GetComponentsInChildren<Platform::UI::Text>(false))
        if (text->GetNode().ActiveInHierarchy()) all += text->GetText() + "|";
    return all;
}

struct OverlayTable : MatchTable {
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();

    void SetUp() override {
        MatchTable::SetUp();
        installBefore = [this](Platform::DI::Context& context, Scenes::GameRoom::RoomType) {
            context.BindInstance<Foundation::Audio::IGameAudioPlayer>(audio);
            InstallCentreOverlay(context);
            InstallShuffleIntro(context);
        };
    }

    OverlayPresentations& Overlay() {
        return dynamic_cast<OverlayPresentations&>(
            *table->Context().Resolve<IPhasePresentations>());
    }
    double Now() { return Platform::Async::ToSeconds(harness->Clock().Now().time_since_epoch()); }
    // Steps frames until the operation ends; the seconds it took.
    double Finish(const Task<>& task, double limit = 30) {
        const double start = Now();
        for (int i = 0; i < limit * 60 && !task.IsCompleted(); ++i)
            harness->StepFrames(1);
        EXPECT_TRUE(task.IsCompleted());
        if (task.IsCompleted() && task.IsFaulted()) ADD_FAILURE() << "the operation failed";
        return Now() - start;
    }
    void Shot(const std::string& name) {
        const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
        const std::filesystem::path folder = dir ? dir : "screenshots";
        std::filesystem::create_directories(folder);
        harness->SavePng((folder / name).string());
    }
};

// A match whose rules engine waits far in the future: the test announces each phase itself.
struct ScriptedTurns : OverlayTable {
    void
    LoadScripted(Scenes::GameRoom::RoomMode mode = Scenes::GameRoom::RoomMode::Classic,
                 Tavrosk::MultiBuild::LanguageType language = Tavrosk::MultiBuild::LanguageType::En,
                 int32_t seats = 4, std::vector<std::string> names = {}) {
        Load({.seats = seats,
              .startDelay = 100000,
              .mode = mode,
              .language = language,
              .names = std::move(names)});
        harness->StepFrames(3);
        // The start countdown of the far start would cover the overlay.
        if (auto* message = harness->Find("FullscreenMessage")) message->SetActive(false);
    }
    // Seat 1's tax, challenged by seat 2, in `s` seconds a phase; the challenge state is up.
    void TaxChallenged(float s) {
        Finish(View().AnnounceTurnChanged(1, s, nullptr));
        auto tax = std::make_shared<MainActions::Tax>(1, false);
        Finish(View().AnnounceMainAction(
            std::make_shared<MainActionResult>(
                tax, std::vector<ActionEffects::ActionEffectPtr>{}),
            s, nullptr));
        Finish(View().AnnounceMainActionChallenged(std::make_shared<Challenge>(2, true), s,
                                                   nullptr));
    }
    // Its result: `bluff` (seat 1 had no Duke) costs seat 1 a card, else seat 2.
    Task<> TaxChallengeResult(bool bluff, float s) {
        return View().AnnounceMainActionChallengeResult(
            std::make_shared<ChallengeResult>(
                2, 1, CardType::Duke, bluff,
                std::vector<ActionEffects::ActionEffectPtr>{
                    std::make_shared<ActionEffects::ExpireCardEffect>(
                        bluff ? 1 : 2, Card(90, CardType::Contessa),
                        ExpiringCardReasonType::Challenge)}),
            s, nullptr);
    }
    // A Plus table in English where `actor` has anarchized `target`: the bomb over its first
    // holder, the chain not yet passed on.
    std::shared_ptr<MainActions::Anarchize> Anarchized(int32_t actor, int32_t target,
                                                       int32_t seats = 4) {
        LoadScripted(Scenes::GameRoom::RoomMode::Plus, Tavrosk::MultiBuild::LanguageType::En,
                     seats);
        Finish(View().AnnounceTurnChanged(actor, 1, nullptr));
        auto anarchize = std::make_shared<MainActions::Anarchize>(actor, target);
        Finish(View().AnnounceMainAction(
            std::make_shared<MainActionResult>(
                anarchize,
                std::vector<ActionEffects::ActionEffectPtr>{
                    std::make_shared<ActionEffects::LoseCoinEffect>(actor, 5)}),
            1, nullptr));
        return anarchize;
    }
};

} // namespace OverlayTesting
