// Component lookups by type and the active-in-hierarchy flag: both are remembered rather than worked
// out on each call, so these check that what is remembered follows every change to the object.
#include "SceneFixture.hpp"

#include <gtest/gtest.h>

using namespace engine;
using test::AssetFolder;

namespace {

// Round and Square share the base Shape and Unrelated stands outside it, so a lookup can be
// checked by exact type, by base type and for a miss.
struct Shape : Component {};
struct Round : Shape {};
struct Square : Shape {};
struct Unrelated : Component {};

class Lookup : public ::testing::Test {
protected:
    void SetUp() override {
        assets_.write("scenes/L.json", R"({"objects": [{"name": "Root"}]})");
        scenes().loadNow("L");
    }
    // A null parent makes a root object. The returned reference belongs to the scene and lasts
    // until the object is destroyed or the scene replaced.
    SceneObject& make(const std::string& name, SceneObject* parent = nullptr) {
        return scenes().activeScene()->createObject(name, parent ? &parent->transform() : nullptr);
    }
    AssetFolder assets_;
};

}  // namespace

TEST_F(Lookup, ABaseTypeFindsDerivedComponentsInListOrder) {
    SceneObject& o = make("O");
    // This miss comes first on purpose: if it were remembered past the next addComponent, the
    // square would not be found.
    EXPECT_EQ(o.getComponent<Shape>(), nullptr);
    auto& square = o.addComponent<Square>();
    EXPECT_EQ(o.getComponent<Shape>(), &square) << "a component added after a miss is found";
    auto& round = o.addComponent<Round>();
    // Square was added first, so it remains the answer for Shape after a second match joins the
    // list.
    EXPECT_EQ(o.getComponent<Shape>(), &square);
    EXPECT_EQ(o.getComponent<Round>(), &round);
    EXPECT_EQ(o.getComponent<Unrelated>(), nullptr);
    EXPECT_EQ(o.getComponents<Shape>(), (std::vector<Shape*>{&square, &round}));
}

TEST_F(Lookup, AComponentBeingDestroyedIsPassedOverAtOnceAndAfterItIsGone) {
    SceneObject& o = make("O");
    auto& first = o.addComponent<Round>();
    auto& second = o.addComponent<Round>();
    // Gets the answer remembered before the component is destroyed; a lookup that kept it would
    // return a dying object, and after the flush a dangling pointer.
    ASSERT_EQ(o.getComponent<Shape>(), &first);
    scenes().destroy(first);
    EXPECT_EQ(o.getComponent<Shape>(), &second) << "pending destruction";
    EXPECT_EQ(o.getComponents<Round>(), (std::vector<Round*>{&second}));
    scenes().flushDestroyed();
    EXPECT_EQ(o.getComponent<Shape>(), &second) << "freed";
    scenes().destroy(second);
    scenes().flushDestroyed();
    EXPECT_EQ(o.getComponent<Shape>(), nullptr);
    EXPECT_TRUE(o.getComponents<Shape>().empty());
}

TEST_F(Lookup, ActiveInHierarchyFollowsActivationAndReparenting) {
    SceneObject& parent = make("Parent");
    SceneObject& child = make("Child", &parent);
    SceneObject& grandchild = make("Grandchild", &child);
    SceneObject& other = make("Other");
    parent.setActive(false);
    // These reads settle the flags while the parent is off, so the move below has to refresh them
    // for the grandchild as well as for the child.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_FALSE(grandchild.activeInHierarchy());
    child.transform().setParent(&other.transform());
    EXPECT_TRUE(child.activeInHierarchy()) << "moved out from under the inactive parent";
    EXPECT_TRUE(grandchild.activeInHierarchy());
    other.setActive(false);
    // Switched off while Other is already off, so nothing visible changes now, but turning Other
    // on again must stop at the child.
    child.setActive(false);
    other.setActive(true);
    EXPECT_FALSE(grandchild.activeInHierarchy()) << "its own parent is still off";
    child.transform().setParent(&parent.transform());
    // The child's own flag is on again, yet Parent has been inactive since the start and still
    // decides for everything below it.
    child.setActive(true);
    EXPECT_FALSE(grandchild.activeInHierarchy()) << "back under the inactive parent";
    parent.setActive(true);
    EXPECT_TRUE(grandchild.activeInHierarchy());
}

TEST_F(Lookup, ACloneOfAnInactiveObjectIsInactiveDownItsWholeSubtree) {
    SceneObject& original = make("Original");
    // The kid's own flag stays on; it is inactive only through its parent.
    make("Kid", &original);
    original.setActive(false);
    SceneObject& copy = scenes().instantiate(original);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_FALSE(copy.activeInHierarchy());
    ASSERT_NE(copy.find("Kid"), nullptr);
    EXPECT_FALSE(copy.find("Kid")->activeInHierarchy());
    // Activating the copy alone brings its kid back, which shows that the kid was cloned with its
    // own flag still on.
    copy.setActive(true);
    EXPECT_TRUE(copy.find("Kid")->activeInHierarchy());
}
