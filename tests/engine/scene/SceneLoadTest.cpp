/*
 * Checks that JSON scenes, prefabs and data assets become live objects with the right fields and
 * references, and that bad input fails with a message saying where and why. Each test creates the
 * folder fixture first, writes its files, then loads a scene by name, since the load looks under
 * the asset root that the fixture set. Failures arrive as LoadError, whose text is searched for
 * fragments rather than compared whole. Two parameter tables cover the failures: single bad
 * scenes, and prefabs that include themselves.
 */
#include "SceneFixture.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace engine;
using test::AssetFolder;
using test::Probe;

TEST(SceneLoad, BuildsObjectsAndResolvesReferencesByNameAndPath) {
    AssetFolder assets;
    assets.write("scenes/Level.json", R"({"objects": [
      {"name": "Spawn", "position": [0, 1, 2], "rotation": [0, 90, 0],
       "children": [{"name": "Hand", "tag": "Hand", "layer": 5}]},
      {"name": "Chair 1", "components": [{"type": "Probe", "label": "a", "count": 3,
          "target": "Spawn/Hand", "other": "Chair 2", "points": ["Spawn", "Chair 2"],
          "offset": [1, 2, 3], "tint": "#ff8000"}]},
      {"name": "Chair 2", "components": [{"type": "Probe", "label": "b"}]}
    ]})");
    scenes().loadNow("Level");
    Scene& scene = *scenes().activeScene();
    SceneObject* hand = scene.find("Spawn/Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->tag, "Hand");
    EXPECT_EQ(hand->layer, 5);
    // Hand gives no position, so it sits at Spawn's origin and its world z is Spawn's 2 whatever
    // the rotation. The tolerance absorbs float error from the 90 degree turn.
    EXPECT_NEAR(hand->transform().position().z, 2.f, 1e-5f);
    auto* a = scene.find("Chair 1")->getComponent<Probe>();
    auto* b = scene.find("Chair 2")->getComponent<Probe>();
    EXPECT_EQ(a->count, 3);
    EXPECT_EQ(a->target.get(), hand);
    // A forward reference: Chair 2 comes after Chair 1 in the file, so names can only be resolved
    // once the later objects exist too.
    EXPECT_EQ(a->other.get(), b);
    ASSERT_EQ(a->points.size(), 2u);
    // The list holds transforms while the file gives object names, so the name must lead to the
    // object and from there to its transform.
    EXPECT_EQ(a->points[1].get(), &scene.find("Chair 2")->transform());
    EXPECT_EQ(a->offset, Vector3(1, 2, 3));
    // The green byte of #ff8000 is 0x80 = 128, hence 128/255, about 0.502. The text has no alpha
    // digits, and alpha must then be 1.
    EXPECT_NEAR(a->tint.g, 128.f / 255.f, 1e-6f);
    EXPECT_EQ(a->tint.a, 1.f);
}

// Text that nests `depth` levels: children of children, or lists in a field's value. Kept for the
// whole run, as the table's rows point into it.
const char* kept(std::string text) {
    // A deque, because adding at its end never moves the strings already there. A vector would
    // relocate them as it grows, and pointers handed out earlier could dangle.
    static std::deque<std::string> texts;
    return texts.emplace_back(std::move(text)).c_str();
}
// Each level opens an object and its children list, and the second loop closes both in reverse.
// Depth 1 gives one object "n" with an empty children list; each step of depth adds two levels of
// JSON nesting.
const char* deepChildren(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "]}";
    return kept(std::move(text));
}
// Puts the brackets where the label's string belongs, so depth 2 gives "label": [[]]. The value
// already sits inside five levels (file, objects, object, components, component): depth 100 makes
// 105, which is within the limit of 128 and reaches the type check, while 200 is stopped by the
// limit.
const char* deepValue(int depth) {
    std::string text = R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": )" + std::string(depth, '[') +
           std::string(depth, ']') + "}]}]}";
    return kept(std::move(text));
}

// One row of the table: a scene text and the complaint it must cause. The pointers are not owned,
// so they must come from literals or from kept().
struct BadScene {
    const char* name;
    const char* json;
    const char* expected;  // part of the message after the file name
};

class SceneLoadErrors : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneLoadErrors, NameFilePathAndWhatWasExpected) {
    AssetFolder assets;
    assets.write("scenes/Bad.json", GetParam().json);
    assets.write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
    // A good scene goes in first, so that the failed load has something it could damage.
    scenes().loadNow("Good");
    try {
        scenes().loadNow("Bad");
        // Reached only when nothing was thrown. Another exception type passes the handler below
        // and fails the test as well.
        FAIL() << "loading should fail";
    } catch (const LoadError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("scenes/Bad.json"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
    // The scene that was playing is untouched.
    ASSERT_NE(scenes().activeScene(), nullptr);
    EXPECT_EQ(scenes().activeScene()->name(), "Good");
    EXPECT_NE(scenes().activeScene()->find("Keep"), nullptr);
}

// The name doubles as the test's name, so it must be unique and made of letters and digits. The
// number rows step through the limits: 1e400 exceeds a double (about 1.8e308), 1e39 fits a double
// but not a float (about 3.4e38), and 3000000000 exceeds a 32-bit int. Rows that expect a path
// such as objects[0].components[0].count also pin the indices, which count from zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoadErrors,
    ::testing::Values(
        BadScene{"NotJson", "{objects: [", "not valid JSON"},
        BadScene{"NoObjects", R"({"things": []})", "expected {\"objects\""},
        BadScene{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                 "objects[0].components[0].type: unknown component type \"Nope\""},
        BadScene{"WrongFieldType", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "three"}]}]})",
                 "objects[0].components[0].count: expected a number"},
        BadScene{"FractionForInt", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}]})",
                 "count: expected a whole number"},
        BadScene{"MissingReference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Chair 9"}]}]})",
                 "objects[0].components[0].target: no object named \"Chair 9\""},
        BadScene{"AmbiguousReference",
                 R"({"objects": [{"name": "B"}, {"name": "B"}, {"name": "A", "components": [{"type": "Probe", "target": "B"}]}]})",
                 "names 2 objects"},
        BadScene{"ReferenceWithoutComponent",
                 R"({"objects": [{"name": "B"}, {"name": "A", "components": [{"type": "Probe", "other": "B"}]}]})",
                 "object \"B\" has no Probe component"},
        BadScene{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 1}]}]})",
                 "Probe has no field \"cuont\""},
        BadScene{"BadVector", R"({"objects": [{"name": "A", "position": [1, 2]}]})", "objects[0].position: expected [x, y, z]"},
        BadScene{"BadColour", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tint": "red"}]}]})",
                 "tint: expected a colour"},
        BadScene{"MissingPrefab", R"({"objects": [{"prefab": "prefabs/Nope"}]})", "prefabs/Nope.json: no such prefab"},
        BadScene{"LayerOutOfRange", R"({"objects": [{"name": "A", "layer": 40}]})", "expected a layer from 0 to 31"},
        BadScene{"UnknownObjectKey", R"({"objects": [{"name": "A", "colour": 1}]})", "objects[0].colour: unknown key"},
        // Hostile files: each once crashed the game or ran it out of memory.
        BadScene{"NumberBeyondADouble", R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})",
                 "objects[0].position[1]: the number 1e400 is out of range"},
        BadScene{"NumberBeyondAFloat", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
                 "objects[0].position[1]: the number 1e+39 is too large"},
        BadScene{"WholeNumberBeyondAnInt", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 3000000000}]}]})",
                 "count: expected a value from -2147483648 to 2147483647, found 3000000000"},
        BadScene{"ChildrenFiftyThousandDeep", deepChildren(50000), "nested deeper than 128 levels"},
        BadScene{"DeepBadValue", deepValue(100), "label: expected a string, found [[[[[...]]]]]"},
        BadScene{"ValueTooDeepToRead", deepValue(200), "nested deeper than 128 levels"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// One set of prefab files that leads back to itself, with the chain the message must show. The
// scene in the test always starts from prefabs/A, so each set has to contain that file.
struct PrefabCycle {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;
    const char* chain;
};

class PrefabCycles : public ::testing::TestWithParam<PrefabCycle> {};

TEST_P(PrefabCycles, AreReportedWithTheirChainInsteadOfOverflowingTheStack) {
    AssetFolder assets;
    for (const auto& [path, text] : GetParam().files) assets.write(path, text);
    assets.write("scenes/Level.json", R"({"objects": [{"prefab": "prefabs/A", "name": "Top"}]})");
    try {
        scenes().loadNow("Level");
        FAIL() << "loading should fail";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().chain), std::string::npos) << e.what();
    }
    // The cycle is forgotten with the failure: a fixed file loads.
    assets.write("prefabs/A.json", R"({"object": {"name": "A"}})");
    // Loads the same scene file again without clearing any cache by hand. This works only if the
    // failed attempt left prefabs/A neither cached as broken nor marked as still loading.
    scenes().loadNow("Level");
    // The name in the scene wins over the prefab's own name: the object is found as "Top", not
    // "A".
    EXPECT_NE(scenes().activeScene()->find("Top"), nullptr);
}

// The chain lists prefabs in the order they were entered and ends at the first one met again. In
// ThroughAnother, A has a child made from B, and B is itself made from A, which gives A -> B -> A.
// The last row closes the loop through a component's "@" reference instead of a child, so those
// references must be followed by the same check.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefabCycles,
    ::testing::Values(
        PrefabCycle{"Itself", {{"prefabs/A.json", R"({"object": {"name": "A", "children": [{"prefab": "prefabs/A"}]}})"}},
                    "the prefab includes itself: prefabs/A -> prefabs/A"},
        PrefabCycle{"ThroughAnother",
                    {{"prefabs/A.json", R"({"object": {"name": "A", "children": [{"prefab": "prefabs/B"}]}})"},
                     {"prefabs/B.json", R"({"object": {"prefab": "prefabs/A", "name": "B"}})"}},
                    "the prefab includes itself: prefabs/A -> prefabs/B -> prefabs/A"},
        PrefabCycle{"ByAReference",
                    {{"prefabs/A.json", R"({"object": {"name": "A", "components": [{"type": "Probe", "other": "@prefabs/A"}]}})"}},
                    "the prefab includes itself: prefabs/A -> prefabs/A"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SceneLoad, UnsafeSceneNamesAreRefused) {
    AssetFolder assets;
    // Covers climbing out of the folder, a subfolder, an absolute path, the parent folder alone
    // and an empty name.
    for (const char* name : {"../secret", "a/b", "/etc/passwd", "..", ""}) {
        try {
            scenes().loadNow(name);
            FAIL() << name;
        } catch (const LoadError& e) {
            // Looking for "refused" tells a name that was turned down apart from a file that
            // merely was not found.
            EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
        }
    }
    // An empty result is how this function reports a path it will not accept; an accepted one
    // comes back without its leading "@".
    EXPECT_TRUE(normaliseAssetPath("@prefabs/../../x").empty());
    EXPECT_EQ(normaliseAssetPath("@prefabs/Ball"), "prefabs/Ball");
}

TEST(Prefabs, InstanceClonesFieldsAndRemapsInnerReferences) {
    AssetFolder assets;
    assets.write("prefabs/Pair.json", R"({"object": {"name": "Pair", "components": [{"type": "Probe", "label": "root", "other": "Child", "count": 7}],
        "children": [{"name": "Child", "components": [{"type": "Probe", "label": "child", "target": "Pair"}]}]}})");
    assets.write("scenes/Level.json", R"({"objects": [
        {"prefab": "prefabs/Pair", "name": "First", "position": [1, 0, 0]},
        {"prefab": "prefabs/Pair", "name": "Second", "override": {"Probe": {"count": 9}, "Child:Probe": {"label": "second child"}}}
    ]})");
    // The override keys pick the component: "Probe" is the one on the instance's root,
    // "Child:Probe" the one on its child. Fields that an override leaves out keep the prefab's
    // value.
    scenes().loadNow("Level");
    Scene& scene = *scenes().activeScene();
    auto* first = scene.find("First")->getComponent<Probe>();
    auto* second = scene.find("Second")->getComponent<Probe>();
    // First keeps the 7 from the file although Second is made from the same prefab and set to 9,
    // so an override must not write into the shared template.
    EXPECT_EQ(first->count, 7);
    EXPECT_EQ(second->count, 9);
    // References inside a prefab point into each copy, not into the template.
    EXPECT_EQ(first->other.get(), scene.find("First/Child")->getComponent<Probe>());
    EXPECT_EQ(second->other.get(), scene.find("Second/Child")->getComponent<Probe>());
    EXPECT_EQ(scene.find("Second/Child")->getComponent<Probe>()->label, "second child");
    // Inside the prefab the root is called "Pair", but this instance was renamed to "First". The
    // reference still has to reach the renamed root, and not be looked up by its old name in the
    // scene.
    EXPECT_EQ(scene.find("First/Child")->getComponent<Probe>()->target.get(), scene.find("First"));

    // Run-time clones of a live object behave the same.
    SceneObject& copy = scenes().instantiate(*scene.find("First"), Vector3{0, 5, 0}, identityRotation());
    auto* copyProbe = copy.getComponent<Probe>();
    // The source's reference pointed at First/Child. A plain copy of the field would still point
    // there, so the clone has to redirect it to its own child.
    EXPECT_EQ(copyProbe->other.get(), copy.find("Child")->getComponent<Probe>());
    // The position passed in replaces First's own (1, 0, 0) and is not added to it.
    EXPECT_EQ(copy.transform().position(), Vector3(0, 5, 0));
}

// A plain record with no scene object behind it, filled from a file under data. The default of 3
// lives differs from the 5 in the test's file, so a field that was never read shows up.
struct TestAsset {
    int lives = 3;
    std::string title;
    Ref<Probe> probePrefab;
    static void describe(Describe<TestAsset>& d) {
        d.field("lives", &TestAsset::lives).field("title", &TestAsset::title).field("probePrefab", &TestAsset::probePrefab);
    }
};

struct AssetUser : Component {
    // Points at the loaded record and does not own it: two users naming the same file must hold
    // the same address.
    TestAsset* data = nullptr;
    static void describe(Describe<AssetUser>& d) { d.field("data", &AssetUser::data); }
};

TEST(DataAssets, LoadedOnceAndSharedWithPrefabReferences) {
    AssetFolder assets;
    // The type registry outlives this test, so the guard keeps a repeated run in one process from
    // registering the types twice.
    static bool registered = false;
    if (!registered) {
        types().record<TestAsset>("TestAsset");
        types().component<AssetUser>("AssetUser");
        registered = true;
    }
    assets.write("prefabs/P.json", R"({"object": {"name": "P", "components": [{"type": "Probe", "label": "template"}]}})");
    assets.write("data/Tuning.json", R"({"lives": 5, "title": "Quorvik", "probePrefab": "@prefabs/P"})");
    assets.write("scenes/Level.json", R"({"objects": [{"name": "A", "components": [{"type": "AssetUser", "data": "@data/Tuning"}]},
        {"name": "B", "components": [{"type": "AssetUser", "data": "@data/Tuning"}]}]})");
    scenes().loadNow("Level");
    auto* a = scenes().activeScene()->find("A")->getComponent<AssetUser>();
    auto* b = scenes().activeScene()->find("B")->getComponent<AssetUser>();
    ASSERT_NE(a->data, nullptr);
    // Compares addresses, not contents: two equal copies of the record would fail here.
    EXPECT_EQ(a->data, b->data);
    EXPECT_EQ(a->data->lives, 5);
    ASSERT_TRUE(a->data->probePrefab);
    // The reference leads to the component on the prefab's template, since nothing in this scene
    // places an instance of it.
    EXPECT_EQ(a->data->probePrefab->label, "template");
    // Templates never run their lifecycle.
    for (const std::string& call : Probe::calls()) EXPECT_EQ(call.find("template"), std::string::npos) << call;
}
