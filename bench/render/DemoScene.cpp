/*
 * Builds one fixed game-like picture for render benchmarks: platforms, chairs, balls, a throwing
 * hand, particles and a HUD. The constructor does the costly work once, creating meshes and a
 * texture in the renderer and simulating two particle bursts whose billboards it keeps. fill()
 * then writes the whole scene into a frame from those stored ids and billboards, calling addBall()
 * for each ball, and changes nothing in the object, so equal sizes give equal frames.
 * meshSources() rebuilds the same geometry on the processor side and pairs it with the ids that
 * fill() draws.
 */
#include "DemoScene.hpp"

#include <cmath>
#include <string>

namespace bench {

using namespace engine;

namespace {

// Turns 0..255 channels into 0..1 without clamping, so 196 becomes about 0.769; alpha is already
// given in 0..1.
Color rgb(int r, int g, int b, float a = 1.f) { return {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, a}; }

// addBall() takes the index modulo 6, so the list must keep six entries. The first five also
// colour the confetti, and the second the HUD's coin and stars.
const Color kBallColors[] = {rgb(255, 82, 82), rgb(255, 196, 0), rgb(64, 196, 255), rgb(118, 221, 72),
                             rgb(186, 104, 255), rgb(255, 138, 101)};

// The game's four ball skins: coral with a white band, mint with white dots, sun with an orange stripe,
// grape with a lilac ring.
const Color kSkinColors[] = {rgb(0xff, 0x6f, 0x61), rgb(0x63, 0xdc, 0xb0), rgb(0xff, 0xd2, 0x3f), rgb(0x7d, 0x4f, 0xd6)};
// Each pair feeds both the renderer's torus in the constructor and makeTorusLevels() in
// meshSources(), so the two stay the same shape.
constexpr float kBandTorus[] = {0.5f, 0.07f};
constexpr float kStripeTorus[] = {0.5f, 0.09f};
constexpr float kRingTorus[] = {0.74f, 0.05f};
// Six dots on the axes and eight on the diagonals, all 0.46 from the centre: 0.2656 * sqrt(3) is
// about 0.46.
const Vector3 kDots[] = {{0.46f, 0.f, 0.f},  {-0.46f, 0.f, 0.f}, {0.f, 0.46f, 0.f},  {0.f, -0.46f, 0.f},
                         {0.f, 0.f, 0.46f},  {0.f, 0.f, -0.46f}, {0.2656f, 0.2656f, 0.2656f},
                         {0.2656f, 0.2656f, -0.2656f}, {0.2656f, -0.2656f, 0.2656f}, {0.2656f, -0.2656f, -0.2656f},
                         {-0.2656f, 0.2656f, 0.2656f}, {-0.2656f, 0.2656f, -0.2656f}, {-0.2656f, -0.2656f, 0.2656f},
                         {-0.2656f, -0.2656f, -0.2656f}};

// The chair's origin is at its feet, so fill() can place it at the height of a platform's top.
// Colours are stored per part, which is why fill() draws it with white.
MeshData makeChair() {
    MeshData chair;
    const Color wood = rgb(255, 170, 64);
    const Color seat = rgb(255, 112, 150);
    chair.append(makeBox(), trs({0.f, 0.45f, 0.f}, identityRotation(), {0.9f, 0.12f, 0.9f}), seat);
    chair.append(makeBox(), trs({0.f, 0.95f, 0.4f}, identityRotation(), {0.9f, 0.9f, 0.1f}), seat);
    for (float x : {-0.38f, 0.38f}) {
        for (float z : {-0.38f, 0.38f}) {
            chair.append(makeCylinder(0.05f, 0.45f, 10), trs({x, 0.2f, z}, identityRotation(), Vector3{1.f}), wood);
        }
    }
    return chair;
}

MeshData makeHand() {
    MeshData hand;
    const Color skin = rgb(255, 205, 170);
    hand.append(makeSphere(0.5f, 20, 12), trs({0.f, 0.f, 0.f}, identityRotation(), {0.9f, 0.35f, 1.0f}), skin);
    for (int i = 0; i < 4; ++i) {
        // The fingers sit at x = -0.3, -0.1, 0.1 and 0.3. The inner two get a length of 0.525 and
        // the outer two 0.475.
        const float x = -0.3f + 0.2f * float(i);
        hand.append(makeCapsule(0.08f, 0.55f - 0.05f * std::abs(float(i) - 1.5f), 12, 8),
                    trs({x, 0.08f, 0.55f}, euler(70.f, 0.f, 0.f), Vector3{1.f}), skin);
    }
    hand.append(makeCapsule(0.09f, 0.45f, 12, 8), trs({-0.45f, 0.05f, 0.15f}, euler(60.f, -50.f, 0.f), Vector3{1.f}), skin);
    return hand;
}

}  // namespace

DemoScene::DemoScene(Renderer& renderer, DemoSize size) : renderer_(renderer), size_(size) {
    chair_ = renderer.createMesh(makeChair());
    hand_ = renderer.createMesh(makeHand());
    // meshSources() repeats these two numbers for the hoop; change them in both places.
    hoop_ = renderer.torusMesh(0.5f, 0.06f);
    // These three ids are set only for skinned balls; addBall() and meshSources() test the same
    // flag before using them.
    if (size.skinnedBalls) {
        band_ = renderer.torusMesh(kBandTorus[0], kBandTorus[1]);
        stripe_ = renderer.torusMesh(kStripeTorus[0], kStripeTorus[1]);
        ring_ = renderer.torusMesh(kRingTorus[0], kRingTorus[1]);
    }
    dot_ = renderer.createTexture(makeSoftCircle(64, 0.25f));

    // Confetti over the hoop and a puff where a ball landed, simulated ahead so the frame shows them mid-flight.
    ParticleConfig confetti;
    // Whole-number division, with the puff below taking the remainder, so the two bursts always
    // add up to the requested count: 100 gives 66 and 34.
    confetti.burstCount = size.particles * 2 / 3;
    confetti.startLifetime = {1.5f, 2.5f};
    confetti.startSpeed = {3.f, 6.f};
    confetti.startSize = {0.12f, 0.2f};
    confetti.spin = {-400.f, 400.f};
    confetti.startAngle = {0.f, 360.f};
    confetti.gravityModifier = 0.5f;
    confetti.drag = 1.2f;
    confetti.angle = 35.f;
    confetti.palette = {kBallColors[0], kBallColors[1], kBallColors[2], kBallColors[3], kBallColors[4]};
    confetti.billboard = BillboardShape::Square;
    ParticleSim confettiSim(confetti, 11);
    confettiSim.play();
    // Turns the +z axis to point straight up.
    const Quaternion up = euler(-90.f, 0.f, 0.f);
    // Half a second in steps of 1/60, well short of the shortest lifetime of 1.5 s, so no piece
    // has expired yet.
    for (int i = 0; i < 30; ++i) confettiSim.simulate(1.f / 60.f, {1.6f, 3.0f, 9.f}, up);
    confettiSim.appendBillboards(particles_);

    ParticleConfig puff;
    puff.burstCount = size.particles - confetti.burstCount;
    puff.startLifetime = {0.6f, 0.8f};
    puff.startSpeed = {0.6f, 1.4f};
    puff.startSize = {0.25f, 0.45f};
    puff.sizeOverLifeEnd = 1.8f;
    puff.colorOverLife = {{0.f, {1.f, 1.f, 1.f, 0.9f}}, {1.f, {1.f, 1.f, 1.f, 0.f}}};
    puff.shape = ParticleConfig::Shape::Sphere;
    puff.radius = 0.2f;
    ParticleSim puffSim(puff, 5);
    puffSim.play();
    // 0.2 s, again below the shortest lifetime (0.6 s). Both simulations end with the constructor;
    // only their billboards live on in particles_.
    for (int i = 0; i < 12; ++i) puffSim.simulate(1.f / 60.f, {-1.2f, 1.05f, 6.5f});
    puffSim.appendBillboards(particles_);
}

void DemoScene::fill(RenderFrame& frame, int width, int height) const {
    // Emptying the frame first lets a caller fill the same one again and again without the scene
    // piling up.
    frame.clear();
    frame.camera.position = {0.f, 2.2f, -3.f};
    frame.camera.rotation = euler(14.f, 0.f, 0.f);
    frame.camera.fovY = 60.f;
    frame.light.direction = {-0.45f, -1.f, 0.55f};
    frame.light.color = rgb(255, 246, 230);
    frame.light.intensity = 1.05f;
    frame.light.ambient = rgb(150, 170, 205);
    frame.sky.top = rgb(72, 150, 250);
    frame.sky.horizon = rgb(200, 232, 255);
    frame.sky.bottom = rgb(240, 220, 250);
    frame.sky.fogStart = 15.f;
    frame.sky.fogEnd = 60.f;

    const MeshId box = renderer_.mesh(BuiltinMesh::Box);
    const MeshId cylinder = renderer_.mesh(BuiltinMesh::Cylinder);

    // Floating platforms.
    struct Platform {
        Vector3 position;
        Vector3 size;
        Color color;
    };
    const Platform platforms[] = {
        {{0.f, 0.f, 5.f}, {5.f, 0.5f, 4.f}, rgb(120, 224, 170)},
        {{-1.5f, 0.6f, 10.f}, {3.f, 0.5f, 3.f}, rgb(130, 200, 255)},
        {{2.2f, 1.2f, 13.f}, {3.f, 0.5f, 3.f}, rgb(255, 214, 102)},
        {{-3.f, 1.8f, 17.f}, {3.5f, 0.5f, 3.f}, rgb(255, 150, 180)},
    };
    for (const Platform& p : platforms) {
        frame.addMesh(box, trs(p.position, identityRotation(), p.size), p.color);
        // A smaller slab under each platform. For the first, the platform's underside is at -0.25
        // and the slab, 0.3 high around -0.4, reaches from -0.55 up to exactly there.
        frame.addMesh(box, trs(p.position - Vector3{0.f, 0.4f, 0.f}, identityRotation(), p.size * Vector3{0.85f, 0.6f, 0.85f}),
                      rgb(150, 110, 90));
    }
    // Chairs on the platforms, a slope, a hoop on a pole.
    frame.addMesh(chair_, trs({-1.2f, 0.25f, 6.f}, euler(0.f, 200.f, 0.f), Vector3{1.f}), Color::white());
    // The chairs' heights are the platforms' tops: 0.6 plus half of 0.5 is 0.85 here, so moving a
    // platform means moving its chair too.
    frame.addMesh(chair_, trs({-1.5f, 0.85f, 10.f}, euler(0.f, -15.f, 0.f), Vector3{1.f}), Color::white());
    frame.addMesh(chair_, trs({-3.f, 2.05f, 17.f}, euler(0.f, 180.f, 0.f), Vector3{1.f}), Color::white());
    frame.addMesh(box, trs({1.4f, 0.7f, 5.5f}, euler(0.f, 0.f, 25.f), {2.2f, 0.15f, 1.4f}), rgb(186, 104, 255));
    frame.addMesh(cylinder, trs({2.2f, 2.2f, 13.f}, identityRotation(), {0.12f, 0.9f, 0.12f}), Color::white());
    frame.addMesh(hoop_, trs({2.2f, 3.6f, 13.f}, euler(90.f, 0.f, 0.f), Vector3{1.4f}), rgb(255, 82, 82));
    // The same ring a little smaller, so white lines the inside of the red one.
    frame.addMesh(hoop_, trs({2.2f, 3.6f, 13.f}, euler(90.f, 0.f, 0.f), Vector3{1.25f}), rgb(255, 255, 255));

    // Balls: some resting on the first platform, the rest in flight, all in view.
    for (int i = 0; i < size_.spheres; ++i) {
        // Steps of 2.399 radians, about 137.5 degrees, with a radius growing by the square root
        // spread the first balls evenly instead of in spokes.
        const float a = float(i) * 2.399f;
        const float r = 0.3f + 0.12f * std::sqrt(float(i));
        Vector3 p{r * std::cos(a), 0.45f + 0.35f * float(i % 3), 5.f + 0.8f * r * std::sin(a)};
        // From the ninth ball on, a grid replaces the spiral: i = 23 gives x = -1, y = 1.8 and z =
        // 10. The pattern repeats after 560 balls.
        if (i >= 8) p = Vector3{-3.f + 6.f * float(i % 10) / 9.f, 1.f + 0.4f * float((i / 10) % 8), 8.f + float(i % 7)};
        addBall(frame, i, p, 0.4f, true);
    }

    // The throwing hand with its ball, low in the view.
    const Vector3 handAt = frame.camera.position + frame.camera.rotation * Vector3{0.32f, -0.5f, 1.25f};
    // Position and turn both follow the camera, so the hand stays put in the view when the camera
    // is changed. It casts no shadow.
    frame.addMesh(hand_, trs(handAt, frame.camera.rotation * euler(-25.f, -15.f, 15.f), Vector3{0.3f}), Color::white(), false);
    const Vector3 ballAt = handAt + frame.camera.rotation * Vector3{-0.02f, 0.14f, 0.1f};
    addBall(frame, 1, ballAt, 0.2f, false);

    // Aiming arc from the ball in the hand to the hoop.
    constexpr int kArcPoints = 24;
    Vector3 arc[kArcPoints];
    const Vector3 hoopAt{2.2f, 3.6f, 13.f};
    const float flight = 0.8f;
    // Solves start + v * t + g * t * t / 2 = hoop for v at t = 0.8, so the curve ends in the hoop
    // wherever the ball starts.
    const Vector3 velocity = (hoopAt - ballAt - 0.5f * kGravity * flight * flight) / flight;
    for (int i = 0; i < kArcPoints; ++i) {
        // Counting from i + 1 leaves out the point inside the ball itself and makes the last one,
        // at t = 0.8, land on the hoop.
        const float t = flight * float(i + 1) / float(kArcPoints);
        arc[i] = ballAt + velocity * t + 0.5f * kGravity * t * t;
    }
    frame.addPolyline(arc, 0.045f, {1.f, 1.f, 1.f, 0.75f});

    frame.billboards.insert(frame.billboards.end(), particles_.begin(), particles_.end());

    TextLabelDraw plus;
    plus.text = "+1";
    plus.position = {2.2f, 4.8f, 13.f};
    plus.height = 0.8f;
    plus.color = rgb(255, 220, 60);
    frame.labels.push_back(plus);

    // HUD: top bar with the level and the ball count, a progress bar, a round button and a hint.
    const float w = float(width);
    const float h = float(height);
    // The HUD is laid out for a width of 1080 and scaled by width alone: at 720 a size of 56
    // becomes about 37. Top items are measured down from h and bottom ones up from 0, so a taller
    // screen only widens the gap between them.
    const float s = w / 1080.f;
    const Color shadow{0.f, 0.f, 0.1f, 0.18f};
    frame.addUiRect({340.f * s, h - 190.f * s, 400.f * s, 110.f * s}, shadow, 55.f * s);
    frame.addUiRect({340.f * s, h - 180.f * s, 400.f * s, 110.f * s}, Color::white(), 55.f * s);
    frame.addUiText("LEVEL 3", {540.f * s, h - 145.f * s}, 56.f * s, rgb(70, 80, 120), HorizontalAlign::Centre, FontWeight::Bold);
    frame.addUiRect({60.f * s, h - 180.f * s, 200.f * s, 100.f * s}, {1.f, 1.f, 1.f, 0.85f}, 50.f * s);
    frame.addUiRect({75.f * s, h - 165.f * s, 70.f * s, 70.f * s}, kBallColors[1], 35.f * s, dot_);
    frame.addUiText("12", {165.f * s, h - 148.f * s}, 52.f * s, rgb(70, 80, 120), HorizontalAlign::Left, FontWeight::Bold);
    frame.addUiRect({240.f * s, h - 260.f * s, 600.f * s, 32.f * s}, {1.f, 1.f, 1.f, 0.6f}, 16.f * s);
    // The track leaves 6 units around the bar, so a full one would be 588 wide; 380 shows it about
    // 65% filled.
    frame.addUiRect({246.f * s, h - 254.f * s, 380.f * s, 20.f * s}, rgb(118, 221, 72), 10.f * s);
    // 8 items are already drawn and 6 follow the loop, so each star, a rectangle and a number, is
    // added only if its two items still fit. For uiItems = 20 that gives 3 stars and 20 items in
    // all; below 16 there are no stars and still 14 items.
    int used = 8;
    for (int i = 0; used + 2 <= size_.uiItems - 6; ++i, used += 2) {
        // Stars of the level goals along the top.
        const float x = 880.f * s + float(i % 3) * 60.f * s;
        // Three stars to a row, each row 70 units lower: the fifth (i = 4) is the second star of
        // the second row, and the first one drawn pale.
        const float y = h - 150.f * s - float(i / 3) * 70.f * s;
        frame.addUiRect({x, y, 50.f * s, 50.f * s}, i < 4 ? kBallColors[1] : Color{1.f, 1.f, 1.f, 0.5f}, 25.f * s, dot_);
        frame.addUiText(std::to_string(i + 1), {x + 25.f * s, y + 16.f * s}, 24.f * s, rgb(70, 80, 120),
                        HorizontalAlign::Centre, FontWeight::Bold);
    }
    frame.addUiRect({290.f * s, 150.f * s, 500.f * s, 150.f * s}, shadow, 75.f * s);
    frame.addUiRect({290.f * s, 162.f * s, 500.f * s, 150.f * s}, rgb(255, 120, 60), 75.f * s);
    frame.addUiRect({300.f * s, 232.f * s, 480.f * s, 70.f * s}, {1.f, 1.f, 1.f, 0.18f}, 35.f * s);
    frame.addUiText("THROW!", {540.f * s, 215.f * s}, 72.f * s, Color::white(), HorizontalAlign::Centre, FontWeight::Bold);
    frame.addUiText("Swipe up to throw the ball into the hoop", {540.f * s, 360.f * s}, 36.f * s,
                    {1.f, 1.f, 1.f, 0.95f}, HorizontalAlign::Centre);
    frame.addUiText("Best: 3 hoops", {540.f * s, 60.f * s}, 30.f * s, {0.2f, 0.25f, 0.4f, 0.7f}, HorizontalAlign::Centre);
}

// The index alone picks the colour or skin and the way the ball is turned, so a ball looks the
// same in every frame. Decorations are placed through the ball's own matrix and so move, turn and
// scale with it.
void DemoScene::addBall(RenderFrame& frame, int index, Vector3 position, float size, bool castsShadow) const {
    const MeshId sphere = renderer_.mesh(BuiltinMesh::Sphere);
    if (!size_.skinnedBalls) {
        frame.addMesh(sphere, trs(position, identityRotation(), Vector3{size}), kBallColors[std::size_t(index) % 6],
                      castsShadow);
        return;
    }
    // Each ball turned its own way, as they tumble in flight.
    const Matrix4 ball = trs(position, euler(float(index * 37 % 360), float(index * 53 % 360), 0.f), Vector3{size});
    const int skin = index % 4;
    frame.addMesh(sphere, ball, kSkinColors[skin], castsShadow);
    switch (skin) {
        case 0: frame.addMesh(band_, ball, Color::white(), false); break;
        case 1:
            // A dotted ball costs 15 meshes, where the other skins cost 2, which matters when
            // comparing mesh counts.
            for (const Vector3& dot : kDots) {
                frame.addMesh(sphere, ball * trs(dot, identityRotation(), Vector3{0.2f}), Color::white(), false);
            }
            break;
        case 2: frame.addMesh(stripe_, ball * trs(Vector3{0.f}, euler(0.f, 0.f, 90.f), Vector3{1.f}), rgb(0xff, 0x8a, 0x2b), false); break;
        default:
            // The ring is the only decoration that passes castsShadow on; the others are always
            // drawn without a shadow.
            frame.addMesh(ring_, ball * trs(Vector3{0.f}, euler(18.f, 0.f, -14.f), Vector3{1.f}), rgb(0xe6, 0xd6, 0xff),
                          castsShadow);
            break;
    }
}

// Every mesh that fill() can draw must be listed here under its id, so one added there needs an
// entry too.
std::vector<DemoMesh> DemoScene::meshSources() const {
    std::vector<DemoMesh> out;
    for (BuiltinMesh builtin : {BuiltinMesh::Box, BuiltinMesh::Sphere, BuiltinMesh::Cylinder}) {
        out.push_back({renderer_.mesh(builtin), makeBuiltinMeshLevels(builtin)});
    }
    out.push_back({hoop_, makeTorusLevels(0.5f, 0.06f)});
    if (size_.skinnedBalls) {
        out.push_back({band_, makeTorusLevels(kBandTorus[0], kBandTorus[1])});
        out.push_back({stripe_, makeTorusLevels(kStripeTorus[0], kStripeTorus[1])});
        out.push_back({ring_, makeTorusLevels(kRingTorus[0], kRingTorus[1])});
    }
    // The chair and the hand have a single level, the list of one being the very mesh the
    // constructor uploaded.
    out.push_back({chair_, {makeChair()}});
    out.push_back({hand_, {makeHand()}});
    return out;
}

}  // namespace bench
