// Impact sounds: loudness from the object's own speed, the layers that sound, and the silent time after
// each sound, in game time.
#include "../GameFixture.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/Time.hpp"
#include "game/effects/CollisionSound.hpp"

#include <gtest/gtest.h>

#include <ostream>

using namespace Quorvik;

namespace {

// Calls the collision callback of CollisionSound by hand on a small scene and reads back what the
// audio engine counted. SetUp loads the scene, runs one frame, keeps the component in `sound` and
// sets the counts to zero, so each fixture test starts from no sounds. The flag canPlaySound is
// the state the tests follow: a hit that passes the layer and clip checks clears it, and enough
// game time sets it again. The last test uses a scene of its own, in which physics makes the
// contacts.
const char* kScene = R"({"objects": [
  {"name": "Ball", "layer": 8, "components": [
    {"type": "SphereCollider", "radius": 0.25},
    {"type": "Rigidbody", "useGravity": false, "drag": 0},
    {"type": "AudioSource"},
    {"type": "CollisionSound", "collisionTriggers": {"except": [3]}, "source": "Ball", "clip": "sounds/Knock"}]},
  {"name": "Chair", "layer": 9, "position": [100, 0, 0], "components": [{"type": "BoxCollider"}]},
  {"name": "Glass", "layer": 3, "position": [-100, 0, 0], "components": [{"type": "BoxCollider"}]}
]})";

// Chair and Glass stand 100 units from the ball on either side and the ball has no gravity, so no
// contact arises by itself and the hits counted are those made by hit().
class CollisionSoundTest : public ::testing::Test, public test::GameFixture {
protected:
    void SetUp() override {
        write("scenes/Sounds.json", kScene);
        load("Sounds");
        frames(1);
        sound = object("Ball").getComponent<CollisionSound>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // a null `sound`.
        ASSERT_NE(sound, nullptr);
        // Reset last, so that a sound made while loading or in the first frame is not counted.
        engine::audio().resetCounts();
    }
    // The engine's callback, as the physics would call it when the ball starts touching `other`.
    void hit(const std::string& other, engine::Vector3 velocity = {0.f, 0.f, 2.f}) {
        // The speed goes on the ball's body and not into the collision record, because the
        // loudness comes from the object's own velocity. The record carries just the collider,
        // whose object gives the layer to check.
        object("Ball").getComponent<engine::Rigidbody>()->setVelocity(velocity);
        engine::Collision collision;
        collision.collider = object(other).getComponent<engine::Collider>();
        sound->onCollisionEnter(collision);
    }
    int played() const { return engine::audio().oneShotsPlayed(); }

    CollisionSound* sound = nullptr;
};

TEST_F(CollisionSoundTest, TheBodyIsTheObjectsOwnAndTheDefaultsAreTheDocumentedOnes) {
    EXPECT_EQ(sound->body.get(), object("Ball").getComponent<engine::Rigidbody>());
    // A bare component shows the built-in defaults; `sound` would not do, as the scene gives it a
    // mask without layer 3.
    const CollisionSound defaults;
    EXPECT_EQ(defaults.collisionTriggers, engine::LayerMask::everything());
    EXPECT_FLOAT_EQ(defaults.volumeAmp, 0.8f);
    EXPECT_FLOAT_EQ(defaults.velocityAmp, 0.5f);
    EXPECT_FLOAT_EQ(defaults.soundDelay, 0.1f);
    EXPECT_TRUE(defaults.canPlaySound);
}

// A volume of 0 stands for no one-shot at all, not for one played silently.
struct SpeedCase {
    engine::Vector3 velocity;
    float volume;
};
std::ostream& operator<<(std::ostream& out, const SpeedCase& c) { return out << "speed " << engine::toString(c.velocity); }

class CollisionSoundVolume : public CollisionSoundTest, public ::testing::WithParamInterface<SpeedCase> {};

// The default curve and amps: volume 0.4 per unit of speed, up to 0.8 from 2 units a second on.
TEST_P(CollisionSoundVolume, FollowsTheObjectsOwnSpeed) {
    hit("Chair", GetParam().velocity);
    EXPECT_FALSE(sound->canPlaySound) << "the silent time starts, heard or not";
    if (GetParam().volume == 0.f) {
        EXPECT_EQ(played(), 0) << "at rest there is nothing to hear";
        return;
    }
    // Fatal, because the last volume says nothing about this hit unless exactly one sound was
    // played.
    ASSERT_EQ(played(), 1);
    EXPECT_NEAR(engine::audio().lastOneShotVolume(), GetParam().volume, 1e-5f);
}

// The amps 0.5 and 0.8 give 0.4 per unit of speed. Speed 1 gives 0.4; speed 3 would give 1.2 but
// stops at 0.8; (0.3, 0.4, 0) has length 0.5 and gives 0.2. The downward case shows that the
// length counts, not the sign.
INSTANTIATE_TEST_SUITE_P(Cases, CollisionSoundVolume,
                         ::testing::Values(SpeedCase{{1.f, 0.f, 0.f}, 0.4f}, SpeedCase{{0.f, -3.f, 0.f}, 0.8f},
                                           SpeedCase{{0.f, 0.f, 0.f}, 0.f}, SpeedCase{{0.3f, 0.4f, 0.f}, 0.2f}));

TEST_F(CollisionSoundTest, TwoHitsTwentiethsOfASecondApartMakeOneSound) {
    hit("Chair");
    frames(3);  // 0.05 s
    hit("Chair");
    EXPECT_EQ(played(), 1);
    EXPECT_FALSE(sound->canPlaySound);
    // Seven frames since the first hit are 0.117 s. The muted hit in between must not restart the
    // wait: four frames after it are just 0.067 s, and the flag would still be down.
    frames(4);  // past 0.1 s since the first
    EXPECT_TRUE(sound->canPlaySound);
    hit("Chair");
    EXPECT_EQ(played(), 2);
}

TEST_F(CollisionSoundTest, ALayerOutsideTheMaskOrNoClipPlaysNothingAndStartsNoSilence) {
    // Glass is on layer 3, the one layer the scene's mask leaves out.
    hit("Glass");
    EXPECT_EQ(played(), 0);
    EXPECT_TRUE(sound->canPlaySound);
    // The Chair passes the mask, so the empty clip alone is what stops the sound here.
    sound->clip = engine::AudioClip{};
    hit("Chair");
    EXPECT_EQ(played(), 0);
    EXPECT_TRUE(sound->canPlaySound);
}

TEST_F(CollisionSoundTest, TheSilentTimeRunsOnGameTimeAndWaitsOutATimeScaleOfZero) {
    engine::time().setTimeScale(0.f);
    hit("Chair");
    frames(60);
    EXPECT_FALSE(sound->canPlaySound) << "a second of real time, no game time";
    engine::time().setTimeScale(2.f);
    // Four frames of 1/60 s at scale 2 make 4 * 2 / 60 = 0.133 s, past the delay of 0.1 s.
    frames(4);  // 0.13 game seconds
    EXPECT_TRUE(sound->canPlaySound);
    // The clock is reached through a global accessor, so the normal scale is put back for whatever
    // runs next.
    engine::time().setTimeScale(1.f);
}

TEST_F(CollisionSoundTest, AnObjectSwitchedOffDuringTheSilentTimeStaysSilent) {
    hit("Chair");
    // Switching the object off ends the running wait, and switching it on does not resume it. Both
    // stretches of 30 frames are 0.5 s, well past the delay, yet the flag stays down and the next
    // hit is mute.
    object("Ball").setActive(false);
    frames(30);
    object("Ball").setActive(true);
    frames(30);
    EXPECT_FALSE(sound->canPlaySound);
    hit("Chair");
    EXPECT_EQ(played(), 1);
}

// Real physics: a ball dropped on the floor sounds at its first touch, quieter on each later bounce.
TEST(CollisionSoundBounces, ABallDroppedOnTheFloorSoundsQuieterEachBounce) {
    test::GameFixture fixture;
    // The velocityAmp of 0.1 keeps the bounces apart: with the default 0.5 any speed from 2 up
    // gives the same 0.8, while here that limit is reached at speed 10.
    fixture.write("scenes/Drop.json", R"({"objects": [
      {"name": "Floor", "components": [{"type": "BoxCollider", "size": [20, 1, 20], "center": [0, -0.5, 0],
                                         "material": {"bounciness": 0.6}}]},
      {"name": "Ball", "position": [0, 3, 0], "components": [
        {"type": "SphereCollider", "radius": 0.25, "material": {"bounciness": 0.6}},
        {"type": "Rigidbody", "mass": 1},
        {"type": "AudioSource"},
        {"type": "CollisionSound", "source": "Ball", "clip": "sounds/Bounce", "velocityAmp": 0.1}]}]})");
    fixture.load("Drop");
    std::vector<float> volumes;
    for (int frame = 0; frame < 240; ++frame) {
        // Comparing the count before and after a single frame ties the last volume to the frame in
        // which a bounce sounded.
        const int before = engine::audio().oneShotsPlayed();
        fixture.frames(1);
        if (engine::audio().oneShotsPlayed() > before) volumes.push_back(engine::audio().lastOneShotVolume());
    }
    // Three sounds give at least two comparisons below.
    ASSERT_GE(volumes.size(), 3u);
    for (std::size_t i = 1; i < volumes.size(); ++i) EXPECT_LT(volumes[i], volumes[i - 1]) << "bounce " << i;
}

}  // namespace
