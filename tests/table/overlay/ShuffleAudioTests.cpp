// The shuffle intro's own sound player: the template's clip plays its clips through the app's
// real audio facade (the device writes down what it is asked to play), under the sound switch;
// an index without a clip plays nothing.

#include <gtest/gtest.h>

#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "table/intro/ShuffleAudio.hpp"
#include "tests/table/overlay/OverlayTable.hpp"

namespace {

using namespace OverlayTesting;

struct IntroSounds : ScriptedTurns {
    std::shared_ptr<Platform::Audio::NullAudioDevice> device =
        std::make_shared<Platform::Audio::NullAudioDevice>();
    std::shared_ptr<Foundation::Audio::GameAudioManager> game;

    void SetUp() override {
        ScriptedTurns::SetUp();
        game = std::make_shared<Foundation::Audio::GameAudioManager>(
            std::make_shared<Foundation::Settings::ClientOfflineDataContainer>(),
            std::make_shared<Platform::Audio::AudioManager>(device));
        installBefore = [this](Platform::DI::Context& context, Scenes::GameRoom::RoomType) {
            context.BindInstance<Foundation::Audio::IGameAudioPlayer>(game);
            InstallCentreOverlay(context);
            InstallShuffleIntro(context);
        };
    }
    // The device's sound lines, in the order they were asked for.
    std::vector<std::string> Sounds() const {
        std::vector<std::string> sounds;
        for (const auto& call : device->Calls())
            if (call.rfind("sound ", 0) == 0) sounds.push_back(call.substr(6));
        return sounds;
    }
    int Count(const std::string& name) const {
        const auto sounds = Sounds();
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }
    // An intro made at the table and played to its end, without cards.
    void PlayIntro() {
        auto intro = table->Context().Resolve<ShuffleIntroMaker>()->make();
        intro->Initialize({}, {}, 1.6f);
        intro->StartShuffleScenario({});
        harness->StepSeconds(1.6 * ShuffleClipTimes::DestroySelf + 0.2);
    }
};

TEST_F(IntroSounds, TheTemplatesClipPlaysItsOwnSoundsBetweenTheShuffles) {
    LoadScripted();
    device->Clear();
    PlayIntro();
    EXPECT_EQ(Count("ShuffleAudio.Arrive"), 1);
    EXPECT_EQ(Count("ShuffleAudio.Riffle"), 2) << "each riffle's halves fall together once";
    const auto sounds = Sounds();
    auto at = [&](const std::string& name, int nth = 0) {
        auto it = sounds.begin();
        for (int i = 0; i <= nth; ++i) {
            it = std::find(i ? it + 1 : it, sounds.end(), name);
            if (it == sounds.end()) break;
        }
        return it - sounds.begin();
    };
    // Arrive, shuffle, riffle, flip, shuffle, riffle, bell.
    EXPECT_LT(at("ShuffleAudio.Arrive"), at("CardFlickSoundObject"));
    EXPECT_LT(at("CardFlickSoundObject"), at("ShuffleAudio.Riffle"));
    EXPECT_LT(at("ShuffleAudio.Riffle"), at("CardFlipSoundObject"));
    EXPECT_LT(at("CardFlickSoundObject", 1), at("ShuffleAudio.Riffle", 1));
    EXPECT_LT(at("ShuffleAudio.Riffle", 1), at("ShuffleBellSoundObject"));
}

TEST_F(IntroSounds, EachPlayOverlapsTheLastUnderTheSoundSwitchAndAMissingClipIsSilent) {
    LoadScripted();
    auto& node = table->Root().CreateChild("Player");
    auto& audio = node.AddComponent<ShuffleAudio>();
    audio.clips = ShuffleClips::Make();
    audio.Inject(table->Context());
    device->Clear();
    audio.PlaySound(ShuffleClips::Riffle);
    audio.PlaySound(ShuffleClips::Riffle);
    EXPECT_EQ(Count("ShuffleAudio.Riffle"), 2) << "a second play does not wait for the first";
    for (int missing : {-1, 2, 40})
        audio.PlaySound(missing);
    EXPECT_EQ(Sounds().size(), 2u);
    game->SetMuteSound(true);
    audio.PlaySound(ShuffleClips::Arrive);
    EXPECT_EQ(Count("ShuffleAudio.Arrive"), 0) << "muted";
    game->SetMuteSound(false);
    audio.PlaySound(ShuffleClips::Arrive);
    EXPECT_EQ(Count("ShuffleAudio.Arrive"), 1);
}

} // namespace
