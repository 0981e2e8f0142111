/*
 * Installs the project's bindings into a harness context and checks what comes out of it. The
 * first test resolves the bound types and looks for shared instances behind several interfaces;
 * the second checks that the default assets hold the texts, effects and avatars that get asked
 * for. Both put a preference store of their own into static state before anything is built and
 * take it out again after the harness is gone. InstallProject must run before anything is resolved
 * from the context.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/wiring/ProjectInstaller.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/di/SignalBus.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "testing/support/TempFolder.hpp"

using namespace Foundation;
using namespace Foundation::Audio;
using namespace Foundation::InitData;
using namespace Foundation::Notice;
using Foundation::SceneControl::ScenesController;
using Foundation::Settings::ClientOfflineDataContainer;
using namespace Foundation::Time;
using Platform::DI::Context;

namespace {

// Resolves the type twice and compares the results; the first is held meanwhile, so a second
// instance could not pass by taking over its address. A failed ASSERT leaves only this helper, and
// the calling test goes on with the next binding.
template <typename I> void ResolvesOnce(Context& c, const char* name) {
    SCOPED_TRACE(name);
    auto first = c.Resolve<I>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, c.Resolve<I>()) << "a single instance";
}

TEST(Wiring, ProjectContextResolvesEveryBindingOnce) {
    // A private folder per test: a store written back as it goes must not reach the next test.
    Testing::Support::TempFolder folder;
    auto store = std::make_shared<Platform::Storage::PreferenceStore>(folder.Path() / "prefs.json");
    // The settings reach the store through static state, so it is put in place before the context
    // is built.
    ClientOfflineDataContainer::UseStore(store);
    {
        // The inner block ends the life of the harness and the context before the store is taken
        // away below.
        Platform::Testing::ScreenHarness harness;
        auto& project = harness.Project();
        auto assets = Wiring::MakeDefaultAssets();
        // The null device takes the place of a real output, so the test does not depend on sound
        // hardware.
        assets.audio = std::make_shared<Platform::Audio::AudioManager>(
            std::make_shared<Platform::Audio::NullAudioDevice>());
        // Empty here and filled after the install: the installer writes the manager it makes back
        // into this struct, which is why the struct must outlive the call.
        ASSERT_EQ(assets.remainTimeManager, nullptr);
        Wiring::InstallProject(project, assets, harness.Scenes());
        // Builds the eager bindings now; the scene nodes looked for next must exist without any
        // Resolve call having asked for them.
        project.ResolveEager();

        // Made as the context was built, before anything asked.
        EXPECT_NE(harness.Scenes().Persistent().Root().FindDeep("BlockerPanel"), nullptr);
        EXPECT_NE(harness.Scenes().Persistent().Root().FindDeep("TextToast"), nullptr);
        EXPECT_NE(harness.Scenes().Persistent().Root().FindDeep("TimeHandler"), nullptr);
        ASSERT_NE(assets.remainTimeManager, nullptr) << "a countdown manager made and kept";

        ResolvesOnce<Platform::DI::SignalBus>(project, "signal bus");
        ResolvesOnce<Network::NetworkConfig>(project, "network config");
        ResolvesOnce<IRemainTimeManager>(project, "countdowns");
        EXPECT_EQ(project.Resolve<IRemainTimeManager>(), assets.remainTimeManager);
        ResolvesOnce<ClientGame::GameConfig>(project, "game config");
        ResolvesOnce<TimeHandler>(project, "time handler");
        ResolvesOnce<ClientInitDataContainer>(project, "init data");
        // The container pointer is cast to the interface first, because an interface base may sit
        // at a different address within the object.
        EXPECT_EQ(
            project.Resolve<ILeagueDataHandler>().get(),
            static_cast<ILeagueDataHandler*>(project.Resolve<ClientInitDataContainer>().get()));
        ResolvesOnce<UiKit::IIdSpriteGetter>(project, "avatars");
        ResolvesOnce<Wiring::CharacterVisualContainer>(project, "character visuals");
        EXPECT_FALSE(project.TryResolve<UiKit::IdParticleContainer>())
            << "the particle list is only for the particle manager";
        ResolvesOnce<UiKit::ParticleManager>(project, "particles");
        ResolvesOnce<ScenesController>(project, "scenes");
        ResolvesOnce<Localization::ILocalizationContainer>(project, "localization");
        ResolvesOnce<UiKit::BlockerPanel>(project, "blocker");
        ResolvesOnce<UiKit::TextToast>(project, "toast");
        ResolvesOnce<ClientOfflineDataContainer>(project, "settings");
        ResolvesOnce<IGameAudioPlayer>(project, "audio player");
        ResolvesOnce<IGameAudioSetting>(project, "audio setting");
        // Written through the settings interface and read through the manager: with two separate
        // instances the change would not arrive.
        project.Resolve<IGameAudioSetting>()->SetMuteMusic(true);
        EXPECT_TRUE(project.Resolve<GameAudioManager>()->GetMuteMusicState())
            << "one audio manager behind both interfaces";
        project.Resolve<IGameAudioSetting>()->SetMuteMusic(false);
        ResolvesOnce<Tavrosk::MultiBuild::IMultiBuildConfig>(project, "build config");
        ResolvesOnce<Localization::ChatBoxActionsLocalizationKeysContainer>(project, "chat keys");
        ResolvesOnce<IUiNoticeManager>(project, "notices");
        // The two interfaces are unrelated types, so both are brought to the same class and
        // compared as plain addresses. If another class stood behind the groups interface, the
        // dynamic_cast would give null and the check would fail.
        EXPECT_EQ(static_cast<void*>(project.Resolve<UiNoticeCenter>().get()),
                  static_cast<void*>(dynamic_cast<UiNoticeCenter*>(
                      project.Resolve<IUiNoticeGroupsManager>().get())));
        ResolvesOnce<Wiring::TutorialContainer>(project, "tutorial");
        ResolvesOnce<LeagueDataContainer>(project, "leagues");
        ResolvesOnce<Rewards::RewardView::Factory>(project, "reward labels");
        // Scenes are unloaded while the context still exists, before the block ends and takes the
        // harness with it.
        harness.Scenes().UnloadAll();
    }
    // The static reference goes first and the local one after it, while the temporary folder still
    // exists; the folder was declared first and is destroyed last.
    ClientOfflineDataContainer::UseStore(nullptr);
    store.reset();
    Localization::TermStore::SetCurrent(nullptr);
}

TEST(Wiring, TheShippedAssetsFillWhatTheTableAsksFor) {
    Testing::Support::TempFolder folder;
    auto store = std::make_shared<Platform::Storage::PreferenceStore>(folder.Path() / "prefs.json");
    ClientOfflineDataContainer::UseStore(store);
    {
        Platform::Testing::ScreenHarness harness;
        auto assets = Wiring::MakeDefaultAssets();
        auto& terms = *assets.localizationContainer;

        // Every kind of speech line has a pool, and every key of it a text in both languages.
        using Localization::ChatBoxLocalizationKeyEnum;
        // The numbers are cast straight to the enum, so a kind added beyond 21 is checked only
        // once this bound is raised.
        for (int kind = 1; kind <= 21; ++kind) {
            SCOPED_TRACE(kind);
            // Keys are drawn at random, six for each kind, so one run makes 21 * 6 = 126 draws and
            // looks up 252 texts.
            for (int draw = 0; draw < 6; ++draw) {
                const auto key = assets.chatBoxKeys->GetRandomLocalizationKey(
                    static_cast<ChatBoxLocalizationKeyEnum>(kind));
                for (auto language : {Tavrosk::MultiBuild::LanguageType::En,
                                      Tavrosk::MultiBuild::LanguageType::Fa}) {
                    // The same container serves both languages, so the switch has to come before
                    // each lookup.
                    terms.ChangeLanguage(language);
                    EXPECT_NE(terms.GetLocalizedText(key, ""), "") << key;
                }
            }
        }

        // The table's particle effects by type, from the particle manager the wiring binds.
        Wiring::InstallProject(harness.Project(), assets, harness.Scenes());
        // Resolved from the context and not built by hand, so this also covers the way the effects
        // reach the manager.
        auto particles = harness.Project().Resolve<UiKit::ParticleManager>();
        for (auto type : {UiKit::ParticleType::Bluff, UiKit::ParticleType::SuccessfulChallenge,
                          UiKit::ParticleType::ZelkPersian, UiKit::ParticleType::ZelkEnglish}) {
            Platform::Particles::ParticleSystem* system = nullptr;
            EXPECT_TRUE(particles->TryGetParticle(type, system)) << static_cast<int>(type);
        }
        auto avatars = harness.Project().Resolve<UiKit::IIdSpriteGetter>();
        // A missing avatar would come back as the default sprite, so the check compares with that
        // and not with null.
        EXPECT_NE(avatars->GetSprite(3), avatars->GetDefaultSprite()) << "the fake server's avatar";
        EXPECT_NE(avatars->GetSprite(500), nullptr) << "an unknown id gets the default";
        harness.Scenes().UnloadAll();
    }
    ClientOfflineDataContainer::UseStore(nullptr);
    store.reset();
    Localization::TermStore::SetCurrent(nullptr);
}

} // namespace
