// The room carousel: cards in display order, one pressable card, rooms freed one after another
// with their chain breaking once per device, the Anarchist information of Plus rooms, rewards,
// and the card last used centred again.
#include <gtest/gtest.h>

#include "foundation/uikit/CustomWidgets.hpp"
#include "menu/catalog/CatalogArt.hpp"
#include "menu/catalog/GameCatalogsPanel.hpp"
#include "tests/menu/RecordingAudio.hpp"
#include "tests/menudialogs/DialogScreen.hpp"

namespace {

using namespace Scenes::MainMenu::Catalog;
using namespace Foundation::Audio;
using Foundation::Settings::ClientOfflineDataContainer;
using NetworkAdapter::Entities::RoomsDTO;
using Tavrosk::MultiBuild::LanguageType;

// Prices follow from the id, so tests can work out what a card shows: room 2 costs 100 * 2 = 200
// and pays 180 * 2 = 360. The display order is given apart from the id so that the two can differ.
RoomsDTO Room(int id, int order, std::string name, RoomMode mode = RoomMode::Classic,
              bool locked = false, bool active = true) {
    RoomsDTO r;
    r.id = id;
    r.display_order = order;
    r.name = std::move(name);
    r.room_mode = static_cast<int32_t>(mode);
    r.Lock = locked;
    r.active = active;
    r.max_user = 4;
    r.entry = 100 * id;
    r.prize = 180 * id;
    r.room_time_sec = 30;
    return r;
}

struct Carousel : DialogScreen {
    // The test keeps the same player that is bound in SetUp, and so can read what the panel asked
    // it to play.
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    GameCatalogsPanel* panel = nullptr;
    // Clicks as room id and mode, in order. Show does not clear it, so entries from an earlier
    // Show in the same test remain.
    std::vector<std::pair<int32_t, RoomMode>> entered;

    void SetUp() override {
        // The harness is used just below, so the base set-up has to run first.
        DialogScreen::SetUp();
        // The card last used is static and outlives a test; without this reset a test could open
        // on the card an earlier one pressed.
        GameCatalogsPanel::ResetRunState();
        harness->Project().BindInstance<Foundation::Audio::IGameAudioPlayer>(audio);
        Foundation::Rewards::InstallRewards(harness->Project(),
                                            Foundation::Rewards::MakeRewardViewTemplates());
    }
    void Install(Platform::DI::Context& c) override {
        c.BindSingle<GameRoomCatalog::Factory>([this](Platform::DI::Context& context) {
            const auto& art = MakeCatalogSprites();
            return std::make_shared<GameRoomCatalog::Factory>(GameRoomCatalog::MakeTemplate(), data,
                                                              context, art.entryButtons,
                                                              art.backgrounds, art.frames);
        });
    }
    void Build(Platform::Scene::Screen& s) override {
        auto& node =
            Platform::Scene::Instantiate(GameCatalogsPanel::MakeTemplate(), s.Root(), "Catalog");
        // Replaced whenever a screen is built, and Card and Centre read through it, so a card
        // reference should not be kept across a second Show.
        panel = node.GetComponent<GameCatalogsPanel>();
    }
    void Show(const std::vector<RoomsDTO>& rooms, LanguageType language = LanguageType::En) {
        Open(language);
        // Build sets the panel, so this has to come after Open.
        panel->GameRoomClicked().Add(
            [this](int32_t id, RoomMode mode) { entered.emplace_back(id, mode); });
        panel->SetGameRoomsCategories(rooms);
        harness->StepFrames(1);
    }
    // The position counts from 0 in display order and is not the room's id: room 7 with order 2
    // beside one other room is Card(1).
    GameRoomCatalog& Card(size_t position) { return *panel->Cards().at(position); }
    int Centre() { return panel->circularScroll.GetCenterIndex(); }
    // Expects the tap to land, so it suits cards that can be pressed; the test of a locked room
    // calls Tap itself.
    void Press(size_t position) {
        EXPECT_TRUE(harness->Tap(*Card(position).GetButtonTransform())) << position;
        harness->StepFrames(2);
    }
    // Empty both when no dialog is open and when the open one has no buttons; OpenCount tells the
    // two apart.
    std::vector<std::string> DialogButtons() {
        std::vector<std::string> captions;
        if (auto* d = dialogs->CurrentDialog())
            for (auto* b :
                 d->GetNode().GetComponentsInChildren<Foundation::Dialogs::DialogButton>())
                captions.push_back(b->Caption());
        return captions;
    }
};

TEST_F(Carousel, CardsFollowTheDisplayOrderAndInactiveRoomsHaveNone) {
    // The rooms are given out of order, and the inactive room 9 has the lowest order, so it would
    // come first if it were counted.
    Show({Room(3, 3, "C"), Room(1, 1, "A"), Room(9, 0, "Off", RoomMode::Classic, false, false),
          Room(2, 2, "B")});
    ASSERT_EQ(panel->Cards().size(), 3u);
    EXPECT_EQ(Card(0).RoomId(), 1);
    EXPECT_EQ(Card(1).RoomId(), 2);
    EXPECT_EQ(Card(2).RoomId(), 3);
    EXPECT_EQ(Centre(), 0);
    // Only the centred card can be pressed (the others are also chained on a first visit).
    EXPECT_TRUE(Card(0)._startGameButton->Interactable());
    EXPECT_FALSE(Card(1)._startGameButton->Interactable());
}

TEST_F(Carousel, AFingerDrawnSidewaysTurnsTheCarouselOneStep) {
    // UnlockRoom takes a position in the carousel, not a room id. Positions 1 and 2 are freed
    // beforehand so that no chain sequence turns the carousel during the drags.
    ClientOfflineDataContainer::UnlockRoom(1);
    ClientOfflineDataContainer::UnlockRoom(2);
    Show({Room(1, 1, "A"), Room(2, 2, "B"), Room(3, 3, "C")});
    // Drawing left brings the next position and drawing right the one before. The 0.6 seconds let
    // each turn finish before the next drag begins.
    harness->Drag(Card(0).GetNode(), {-200, 0});
    harness->StepSeconds(0.6);
    EXPECT_EQ(Centre(), 1);
    harness->Drag(Card(1).GetNode(), {200, 0});
    harness->StepSeconds(0.6);
    EXPECT_EQ(Centre(), 0);
    harness->Drag(Card(0).GetNode(), {-30, 0});
    harness->StepSeconds(0.6);
    EXPECT_EQ(Centre(), 0) << "a short move is no swipe";
    EXPECT_TRUE(entered.empty()) << "a dragged press is no click";
}

TEST_F(Carousel, ALoneRoomStaysPressableWithoutCarouselOrUnlocking) {
    Show({Room(5, 1, "Solo")});
    ASSERT_EQ(panel->Cards().size(), 1u);
    EXPECT_TRUE(panel->_gameCatalogsContainerViewport->ActiveSelf());
    EXPECT_TRUE(Card(0)._startGameButton->Interactable());
    EXPECT_TRUE(panel->RoomsToUnlock().empty());
    // Longer than the one-second pause before an unlocking sequence, so one started by mistake
    // would have begun before the press.
    harness->StepSeconds(2);
    Press(0);
    EXPECT_EQ(entered, (std::vector<std::pair<int32_t, RoomMode>>{{5, RoomMode::Classic}}));
}

TEST_F(Carousel, NewlyUnlockedRoomsBreakTheirChainsOneAfterAnotherOncePerDevice) {
    const std::vector<RoomsDTO> rooms{Room(1, 1, "A"), Room(2, 2, "B"), Room(3, 3, "C")};
    Show(rooms);
    // These are positions, not ids: they belong to rooms 2 and 3. Position 0 needs no unlocking.
    EXPECT_EQ(panel->RoomsToUnlock(), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(Card(1).IsLocked());
    EXPECT_TRUE(Card(2).IsLocked());
    EXPECT_TRUE(Card(1)._enableOnLockObjects[0]->ActiveSelf());
    // Together with the single frame run by Show this stays just short of the one-second pause.
    harness->StepSeconds(0.9);
    EXPECT_EQ(Centre(), 0) << "a second passes first";
    EXPECT_EQ(audio->Count(AudioLibrarySounds::ChainBreaktSoundObject), 0);
    // One swipe left brings position 1 to the centre, then its chain breaks.
    harness->StepSeconds(0.7);
    // About 1.6 seconds in, the pause and the swipe are over and the chain has begun to break, so
    // the sound comes before the card is free.
    EXPECT_EQ(Centre(), 1);
    EXPECT_EQ(audio->Count(AudioLibrarySounds::ChainBreaktSoundObject), 1);
    EXPECT_TRUE(Card(1).IsLocked()) << "until the chain animation ends";
    // At about 2.6 seconds the chain animation has ended: the card is free and its position is
    // recorded on the device.
    harness->StepSeconds(1.0);
    EXPECT_FALSE(Card(1).IsLocked());
    EXPECT_TRUE(ClientOfflineDataContainer::IsThisRoomUnlockedBefore(1));
    // Two more seconds are enough for the second card's swipe and chain.
    harness->StepSeconds(2);
    EXPECT_EQ(Centre(), 2);
    EXPECT_FALSE(Card(2).IsLocked());
    EXPECT_TRUE(ClientOfflineDataContainer::IsThisRoomUnlockedBefore(2));
    EXPECT_FALSE(panel->UnlockSequenceRunning());
    EXPECT_EQ(audio->Count(AudioLibrarySounds::ChainBreaktSoundObject), 2);

    // The next visit frees nothing again.
    audio->sounds.clear();
    Show(rooms);
    EXPECT_TRUE(panel->RoomsToUnlock().empty());
    // The first chain sounded within 1.6 seconds on the earlier visit, so a repeat would be heard
    // well inside this time.
    harness->StepSeconds(4);
    EXPECT_EQ(audio->Count(AudioLibrarySounds::ChainBreaktSoundObject), 0);
}

TEST_F(Carousel, ARoomLockedOnTheServerStaysChainedAndIsSkippedForTheHand) {
    // Position 1 is recorded as unlocked, so the server's lock alone keeps the second card
    // chained. It also chains position 0, which is otherwise free.
    ClientOfflineDataContainer::UnlockRoom(1);
    Show({Room(1, 1, "A", RoomMode::Classic, true), Room(2, 2, "B", RoomMode::Plus, true)});
    EXPECT_TRUE(panel->RoomsToUnlock().empty());
    EXPECT_TRUE(Card(0).IsLocked());
    EXPECT_FALSE(Card(0)._startGameButton->Interactable());
    EXPECT_FALSE(Card(1).IsInfoButtonActive()) << "a locked Plus room has no information";
    // With both rooms locked there is no card to point at, and the result is null, which callers
    // have to expect.
    EXPECT_EQ(panel->GetFirstUnlockedCatalogButtonRectTransform(), nullptr);
    EXPECT_EQ(Card(0)
                  .GetNode()
                  .GetComponentInChildren<Foundation::UiKit::CustomText>(true)
                  ->Text()
                  ->GetColor(),
              Card(0)._grayoutColor);
    // Tapped directly because Press would expect the tap to land.
    harness->Tap(*Card(0).GetButtonTransform());
    EXPECT_TRUE(entered.empty());
}

// Every Plus room, whatever its id, tells about the Anarchist before its first entry; the
// information follows the room's own id on the device.
TEST_F(Carousel, APlusRoomShowsTheAnarchistOnceThenEntersDirectly) {
    // This 1 is the position of room 7, whereas the record of seen information below uses the
    // room's id, 7.
    ClientOfflineDataContainer::UnlockRoom(1);
    Show({Room(1, 1, "A"), Room(7, 2, "P", RoomMode::Plus)});
    ASSERT_TRUE(Card(1).IsInfoButtonActive());
    EXPECT_FALSE(Card(0).IsInfoButtonActive());
    // The Plus card has to be in the centre before its button reacts.
    panel->circularScroll.SwipeLeft();
    harness->StepSeconds(0.6);
    ASSERT_EQ(Centre(), 1);
    Press(1);
    EXPECT_TRUE(entered.empty());
    ASSERT_NE(dialogs->CurrentDialog(), nullptr);
    EXPECT_EQ(DialogButtons(), std::vector<std::string>{"Let's go"});
    // The information counts as seen once the dialog is open, before its button is pressed.
    EXPECT_TRUE(ClientOfflineDataContainer::HasSeenCatalogInfo(7));
    // The dialog's button carries out the entry that the first press held back, and closes the
    // dialog.
    harness->Tap(dialogs->CurrentDialog()
                     ->GetNode()
                     .GetComponentInChildren<Foundation::Dialogs::DialogButton>()
                     ->GetNode());
    harness->StepFrames(2);
    EXPECT_EQ(entered, (std::vector<std::pair<int32_t, RoomMode>>{{7, RoomMode::Plus}}));
    EXPECT_EQ(dialogs->OpenCount(), 0u);
    // The information has been seen, so this press enters at once: the count goes from 1 to 2 and
    // no dialog opens.
    Press(1);
    EXPECT_EQ(entered.size(), 2u);
    EXPECT_EQ(dialogs->OpenCount(), 0u);
    // The information button still opens the dialog later, this time without a button because no
    // entry is waiting for it.
    EXPECT_TRUE(harness->Tap(Card(1)._gameInfoButton->GetNode()));
    harness->StepFrames(2);
    EXPECT_EQ(dialogs->OpenCount(), 1u);
    EXPECT_TRUE(DialogButtons().empty());
}

TEST_F(Carousel, APlusRoomFreedOnThisVisitGainsAWorkingInfoButton) {
    Show({Room(1, 1, "A"), Room(4, 2, "P", RoomMode::Plus)});
    EXPECT_FALSE(Card(1).IsInfoButtonActive());
    // Pause, swipe and chain take about 2.6 seconds for the first freed card, so position 1 is
    // free by now.
    harness->StepSeconds(3.5);
    ASSERT_FALSE(Card(1).IsLocked());
    ASSERT_TRUE(Card(1).IsInfoButtonActive());
    EXPECT_TRUE(harness->Tap(Card(1)._gameInfoButton->GetNode()));
    harness->StepFrames(2);
    EXPECT_EQ(dialogs->OpenCount(), 1u);
}

TEST_F(Carousel, RewardsAreThePrizeAndTheLeagueAmountByTheRoomsOwnWeight) {
    NetworkAdapter::Entities::UserDto user;
    user.UserTrophyLevelInfo.emplace();
    // The base of the league amount, held as text. It is set before Show so that the cards find it
    // when they are filled.
    user.UserTrophyLevelInfo->LevelMetaData = {
        {NetworkAdapter::Entities::LevelMetaType::WinAmount, std::string("5")}};
    data->SetUser(user);
    RoomsDTO weighted = Room(2, 2, "W", RoomMode::Plus);
    // The weight multiplies the base and the fraction is dropped: 5 * 1.5 = 7.5 shows as 7, while
    // the other room gives 5 * 3 = 15. The room without settings shows 0.
    weighted.casted_settings = NetworkAdapter::Entities::RoomOtherSettings{1.5};
    RoomsDTO other = Room(3, 3, "X", RoomMode::Plus);
    other.casted_settings = NetworkAdapter::Entities::RoomOtherSettings{3};
    Show({Room(1, 1, "Offline"), weighted, other});
    EXPECT_EQ(Card(0).TrophyReward()->_rewardAmountText->GetText(), "0") << "no settings";
    EXPECT_EQ(Card(1).TrophyReward()->_rewardAmountText->GetText(), "7");
    EXPECT_EQ(Card(2).TrophyReward()->_rewardAmountText->GetText(), "15");
    // The coin reward is the plain prize, 180 * 2 = 360; the weight of 1.5 does not touch it.
    EXPECT_EQ(Card(1).CoinReward()->_rewardAmountText->GetText(), "360");
}

TEST_F(Carousel, TheCardUsedToEnterIsCentredWhenTheMenuComesBack) {
    ClientOfflineDataContainer::UnlockRoom(1);
    ClientOfflineDataContainer::UnlockRoom(2);
    const std::vector<RoomsDTO> rooms{Room(1, 1, "A"), Room(2, 2, "B"), Room(3, 3, "C")};
    Show(rooms);
    // One step per swipe, each given time to end, leads from position 0 to position 2.
    panel->circularScroll.SwipeLeft();
    harness->StepSeconds(0.6);
    panel->circularScroll.SwipeLeft();
    harness->StepSeconds(0.6);
    ASSERT_EQ(Centre(), 2);
    Press(2);
    EXPECT_EQ(GameCatalogsPanel::LastVisitedCatalogIndex(), 2);
    Show(rooms);
    EXPECT_EQ(Centre(), 2);
    EXPECT_TRUE(Card(2)._startGameButton->Interactable());
    // The card last used is remembered for the run, so after the reset the carousel starts at
    // position 0 again.
    GameCatalogsPanel::ResetRunState(); // a new run
    Show(rooms);
    EXPECT_EQ(Centre(), 0);
}

// A swipe moves the carousel's centre at once while the card it leaves stays pressable until the
// swipe ends: a player who presses it then comes back to that card, not to the one arriving.
TEST_F(Carousel, TheCardPressedDuringASwipeIsTheOneCentredOnReturn) {
    ClientOfflineDataContainer::UnlockRoom(1);
    // Ids and order are crossed here: the locked room 2 is at position 0 and the playable room 1
    // at position 1.
    const std::vector<RoomsDTO> rooms{Room(2, 1, "Plus", RoomMode::Plus, true), Room(1, 2, "A")};
    Show(rooms);
    panel->circularScroll.SwipeLeft();
    harness->StepSeconds(0.6);
    ASSERT_EQ(Centre(), 1);
    panel->circularScroll.SwipeRight(); // towards the locked room
    // No frame runs after SwipeRight, so the press arrives while the swipe is still under way.
    // Remembering the centre index, already 0, would bring back the locked room; the pressed
    // card's own position, 1, has to be kept.
    Press(1);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].first, 1);
    Show(rooms);
    EXPECT_EQ(Centre(), 1) << "the room played, not the locked one";
    EXPECT_TRUE(Card(1)._startGameButton->Interactable());
}

// Every number of a card follows the language, its time too; a room without a time of its own
// shows how long it waits for its players.
TEST_F(Carousel, ALanguageSwitchRedrawsEveryNumberOfACard) {
    auto waiting = Room(2, 2, "B");
    // With its own time removed, the card falls back on the 45 seconds set next; room 1 keeps its
    // 30.
    waiting.room_time_sec.reset();
    waiting.per_match_sec = 45;
    Show({Room(1, 1, "A"), waiting});
    auto& card = Card(1);
    EXPECT_EQ(card._timeText->Widget().GetText(), "45");
    // The cards are already built, so their texts have to be redrawn on the change itself. The
    // numbers stay the same, 4 players, entry 200, prize 360 and time 45, and just the digits
    // change.
    localization->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(card._participantsCountText->Widget().GetText(), "۴");
    EXPECT_EQ(card._entryText->Widget().GetText(), "۲۰۰");
    EXPECT_EQ(card.CoinReward()->_rewardAmountText->GetText(), "۳۶۰");
    EXPECT_EQ(card._timeText->Widget().GetText(), "۴۵");
    EXPECT_EQ(Card(0)._timeText->Widget().GetText(), "۳۰");
    localization->ChangeLanguage(LanguageType::En);
    EXPECT_EQ(card._entryText->Widget().GetText(), "200");
    EXPECT_EQ(card._timeText->Widget().GetText(), "45");
}

} // namespace

namespace {

TEST_F(Carousel, ScreenshotsInPersianAndEnglish) {
    for (auto [language, name] : {std::pair{LanguageType::En, "carousel-en.png"},
                                  std::pair{LanguageType::Fa, "carousel-fa.png"}}) {
        ClientOfflineDataContainer::UnlockRoom(1);
        ClientOfflineDataContainer::UnlockRoom(2);
        RoomsDTO plus = Room(2, 2, "Offline Plus", RoomMode::Plus);
        plus.casted_settings = NetworkAdapter::Entities::RoomOtherSettings{1};
        // Position 2 is recorded as unlocked above, but the server's lock keeps the third card
        // chained, so the picture shows both states.
        Show({Room(1, 1, "Offline Classic"), plus, Room(3, 3, "Locked", RoomMode::Classic, true)},
             language);
        harness->StepSeconds(1);
        // Checks that the picture could be saved; it is not compared with a reference.
        EXPECT_TRUE(harness->SavePng(ShotPath(name)));
        // Fails when the layout squeezes the play button in either language below a height of 120.
        EXPECT_GE(harness->WorldRect(Card(0).GetButtonTransform()->Path()).height, 120);
    }
}

} // namespace
