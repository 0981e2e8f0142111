/*
 * Tests a coin flight: a burst of particles leaves one point, is drawn to another after a delay,
 * and reports each landing through a callback inside a sequence of known length. The fixture
 * connects the collector to a silent audio device whose recorded calls let the tests count sounds.
 * A collector has one particle system, so starting a flight removes the coins of the one before.
 * The tests step time by hand and compare coins, callbacks and sounds at chosen moments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "foundation/rewards/CoinCollector.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "tests/foundation/uikit/LocalizedScreen.hpp"

using namespace Foundation::Rewards;
using Platform::Render::Vector2;
using Platform::Scene::Node;

namespace {

struct Flight : LocalizedScreen {
    // Kept by the test as well as by the audio manager, since its call record is the only view of
    // what was played.
    std::shared_ptr<Platform::Audio::NullAudioDevice> device;
    std::shared_ptr<Foundation::Audio::GameAudioManager> audio;
    CoinCollector* collector = nullptr;

    void SetUp() override {
        LocalizedScreen::SetUp();
        device = std::make_shared<Platform::Audio::NullAudioDevice>();
        audio = std::make_shared<Foundation::Audio::GameAudioManager>(
            std::make_shared<Foundation::Settings::ClientOfflineDataContainer>(),
            std::make_shared<Platform::Audio::AudioManager>(device));
        collector = Make(SfxType::Coin);
    }
    CoinCollector* Make(SfxType sfx) {
        Node& node =
            Platform::Scene::Instantiate(CoinCollector::MakeTemplate(sfx), Root(), "Flight");
        auto* made = node.GetComponent<CoinCollector>();
        // The effect gets its audio manager here, before a test starts any flight, because
        // landings play sounds through it.
        made->collectorParticleFx->Init(audio);
        // Fixed here because this delay is the first term of the sequence length worked out in the
        // tests.
        made->delayBeforeForceField = 0.3f;
        return made;
    }
    // The device records each call as text, so this counts exact matches such as "sound
    // CoinSoundObject".
    size_t Sounds(const std::string& name) const {
        const auto calls = device->Calls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), "sound " + name));
    }
};

TEST_F(Flight, CoinsLandOnTheTargetOneCallbackEachWithinTheSequencesLength) {
    struct Case {
        int count, landed, volleys;
        EmissionDirection direction;
        Vector2 from, to;
    };
    // Coins leave in volleys of three, rounded up: 7 coins need 3 volleys and 20 need 7. A request
    // for 45 is cut to 20 coins, so it also takes 7 volleys.
    const Case cases[] = {
        {1, 1, 1, EmissionDirection::Up, {200, 300}, {900, 1700}},
        {7, 7, 3, EmissionDirection::Down, {900, 1700}, {200, 300}},
        {20, 20, 7, EmissionDirection::Right, {100, 900}, {1000, 900}},
        {45, 20, 7, EmissionDirection::Left, {540, 200}, {540, 1800}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The device is shared by the cases, so without this the sounds of earlier flights would
        // be counted again.
        device->Clear();
        int hits = 0, completed = 0;
        auto sequence = collector->AnimateParticles(
            c.count, c.from, c.to, c.direction, [&] { ++hits; }, [&] { ++completed; });
        // The coins exist as soon as the call returns, before a frame has been stepped.
        EXPECT_EQ(collector->mainParticleSystem->ParticleCount(), static_cast<size_t>(c.landed));
        // The force field delay of 0.3 s comes first and each volley adds 0.2 s. For 20 coins that
        // gives 0.3 + 0.2 + 1.4 + 2 = 3.9 s, and for a single coin 2.7 s.
        const double length = 0.3 + 0.2 + c.volleys * 0.2 + 2;
        EXPECT_NEAR(sequence->FullDuration(), length, 1e-6);
        // Stops just short of the end, at 3.85 s for 20 coins, to show that landings come before
        // completion. The later step of 0.1 s crosses the end.
        harness->StepSeconds(length - 0.05);
        EXPECT_EQ(completed, 0);
        EXPECT_EQ(hits, c.landed) << "every coin has landed before the end";
        EXPECT_EQ(collector->mainParticleSystem->ParticleCount(), 0u) << "landed coins vanish";
        harness->StepSeconds(0.1);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(hits, c.landed);
        const size_t sounds = Sounds("CoinSoundObject");
        EXPECT_GE(sounds, 1u);
        EXPECT_LE(sounds, static_cast<size_t>(c.landed)) << "at most one sound a frame";
    }
}

TEST_F(Flight, ANewFlightCancelsThePreviousOne) {
    int firstHits = 0, firstDone = 0, secondHits = 0, secondDone = 0;
    collector->AnimateParticles(
        12, {100, 100}, {900, 1700}, EmissionDirection::Up, [&] { ++firstHits; },
        [&] { ++firstDone; });
    harness->StepSeconds(0.6); // the field is on and the coins are on their way
    collector->AnimateParticles(
        3, {900, 100}, {100, 1700}, EmissionDirection::Up, [&] { ++secondHits; },
        [&] { ++secondDone; });
    EXPECT_EQ(collector->mainParticleSystem->ParticleCount(), 3u) << "the first coins are gone";
    // Longer than either flight: 12 coins would take 0.3 + 0.2 + 0.8 + 2 = 3.3 s. A first flight
    // that was still running would have completed by now.
    harness->StepSeconds(5);
    EXPECT_EQ(firstDone, 0) << "the first flight never completes";
    EXPECT_EQ(firstHits, 0);
    EXPECT_EQ(secondHits, 3);
    EXPECT_EQ(secondDone, 1);
}

// A window resized in flight moves the target with the screen's middle, as the table's seats
// move: the coins still in the air land at its new place.
TEST_F(Flight, CoinsInTheAirLandWhereAWindowResizedInFlightPutTheTarget) {
    const Vector2 from{200, 300}, to{900, 1700};
    std::vector<Vector2> landedAt;
    auto& coins = *collector->mainParticleSystem;
    collector->AnimateParticles(
        6, from, to, EmissionDirection::Up,
        [&] {
            // The callback runs while the landed coin is still in the list, marked as triggered
            // and with no lifetime left. Coins landing in the same frame can be recorded more than
            // once, which does no harm as each position is checked alone.
            for (const auto& p : coins.Particles())
                if (p.triggered && p.RemainingLifetime() <= 0) landedAt.push_back(p.position);
        },
        {});
    harness->StepSeconds(0.4); // the field is on
    // Has to be read before the canvas size changes, since the target's shift is measured from the
    // old middle.
    const float middleBefore = harness->Scenes().CanvasSize().x / 2;
    harness->Output().Resize(1280, 720);
    harness->Scenes().SetCanvasSize(harness->Output().CanvasSize());
    // The target keeps its distance from the middle: a canvas 200 wider moves the middle by 100,
    // so x goes from 900 to 1000. The height is left as it was.
    const Vector2 moved{to.x + harness->Scenes().CanvasSize().x / 2 - middleBefore, to.y};
    harness->StepSeconds(3);
    EXPECT_EQ(coins.ParticleCount(), 0u);
    ASSERT_FALSE(landedAt.empty());
    for (const auto& at : landedAt)
        EXPECT_LT((at - moved).Length(), 2 * collector->collectRadius) << at.x << "," << at.y;
}

TEST_F(Flight, NoCoinsNoFlight) {
    int done = 0;
    // Zero and negative counts still return a sequence that can be used, but an empty one whose
    // completion callback does not run. A caller that waits for that callback has to handle having
    // no coins itself.
    for (int count : {0, -4}) {
        auto sequence = collector->AnimateParticles(count, {0, 0}, {100, 100},
                                                    EmissionDirection::Up, {}, [&] { ++done; });
        EXPECT_DOUBLE_EQ(sequence->FullDuration(), 0);
    }
    harness->StepSeconds(3);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(collector->mainParticleSystem->ParticleCount(), 0u);
}

TEST_F(Flight, TheCollectorFacesItsDirectionAndTheCoinsLeaveThatWay) {
    struct Case {
        EmissionDirection direction;
        float turn;
        Vector2 heading;
    };
    // Turns are counterclockwise degrees from up: turning (0, 1) by 90 gives (-1, 0), which is
    // left.
    const Case cases[] = {{EmissionDirection::Up, 0, {0, 1}},
                          {EmissionDirection::Down, 180, {0, -1}},
                          {EmissionDirection::Left, 90, {-1, 0}},
                          {EmissionDirection::Right, -90, {1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        // No frame is stepped before the velocities are read, so they are still those of the
        // emission, not yet bent towards the target.
        collector->AnimateParticles(20, {540, 960}, {540, 1800}, c.direction, {}, {});
        EXPECT_NEAR(collector->GetNode().Transform().Rotation(), c.turn, 1e-3);
        for (const auto& p : collector->mainParticleSystem->Particles()) {
            // The dot product with a unit heading, divided by the speed, is the cosine of the
            // angle between the coin's path and the heading.
            const float along =
                (p.velocity.x * c.heading.x + p.velocity.y * c.heading.y) / p.velocity.Length();
            // A cosine shrinks as the angle grows, so being above cos 50°, about 0.64, means
            // within 50 degrees. The spread of 80 is 40 to either side, which leaves 10 degrees of
            // room.
            EXPECT_GT(along, std::cos(50 * 3.14159265f / 180)) << "inside the emitter's cone";
        }
    }
    // A value outside the four directions is taken as facing the viewer: no turn and a full circle
    // of spread.
    collector->SetFacingDirection(static_cast<EmissionDirection>(9));
    EXPECT_NEAR(collector->GetNode().Transform().Rotation(), 0, 1e-3);
    EXPECT_FLOAT_EQ(collector->mainParticleSystem->Settings().spreadDegrees, 360)
        << "facing the viewer sprays all round";
    // The spread has to be set again on each change of direction, or the full circle would stay
    // after turning back to Up.
    collector->SetFacingDirection(EmissionDirection::Up);
    EXPECT_FLOAT_EQ(collector->mainParticleSystem->Settings().spreadDegrees, 80);
}

TEST_F(Flight, TheTriggerSoundsOncePerReportAndByKind) {
    for (auto sfx : {SfxType::Coin, SfxType::Gem}) {
        device->Clear();
        auto* gems = Make(sfx);
        harness->StepFrames(1);
        auto& fx = *gems->collectorParticleFx;
        auto& system = *fx.System();
        int hits = 0;
        fx.ParticleHit().Add([&] { ++hits; });
        fx.SetTriggerZone({0, 0, 100, 100});
        // Without speed the particles stay at (50, 50), inside the trigger zone, so all of them
        // are hit on the next frame.
        system.Settings().speedMin = system.Settings().speedMax = 0;
        system.SetEmitPosition(Vector2{50, 50});
        system.Emit(5);
        harness->StepFrames(1);
        // Five hits in one frame call the listener five times but play one sound. The two hits of
        // the next frame bring the totals to 7 calls and 2 sounds.
        EXPECT_EQ(hits, 5);
        system.Emit(2);
        harness->StepFrames(1);
        EXPECT_EQ(hits, 7);
        EXPECT_EQ(system.ParticleCount(), 0u);
        const char* sound = sfx == SfxType::Gem ? "GemSoundObject" : "CoinSoundObject";
        EXPECT_EQ(Sounds(sound), 2u) << "one sound for each frame that had hits";
        gems->GetNode().Destroy();
    }
}

} // namespace
