// quorvik prefab-fill: the stickman's prefab with its pairs taken out and its parts made plain bodies is
// filled back into exactly the shipped file; a part without a collider, an unknown object and an
// unreadable file are refused with the file and the object named.
#include "app/PrefabFill.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

Json readJson(const fs::path& p) {
    // Parsing throws on a missing, empty or malformed file, so a bad read ends the test with an
    // exception instead of comparing a null document.
    std::ifstream in(p);
    return Json::parse(in);
}

// Every part below the rig back to a plain simulated body.
void unfill(Json& node) {
    // The contains checks matter because operator[] on a non-const Json inserts a null for a
    // missing key, and that extra key would break the exact comparison with the shipped document.
    // The node's own components are stripped first, then its children recursively.
    if (node.contains("components"))
        for (Json& c : node["components"]) {
            if (c["type"] == "Rigidbody") c.erase("isKinematic"), c.erase("useGravity");
            if (c["type"] == "CapsuleCollider" || c["type"] == "BoxCollider") c.erase("isTrigger");
        }
    if (node.contains("children"))
        for (Json& child : node["children"]) unfill(child);
}

class PrefabFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random suffix keeps tests running in parallel from sharing a directory, which
        // TearDown deletes whole.
        dir = fs::temp_directory_path() / ("quorvik-prefab-fill-" + std::to_string(rd()));
        fs::create_directories(dir);
        shipped = readJson(fs::path(QUORVIK_ASSETS_DIR) / "prefabs" / "Stickman.json");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path writeCopy(const Json& doc) const {
        const fs::path p = dir / "Stickman.json";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the command opens the file.
        std::ofstream(p) << doc.dump(2);
        return p;
    }
    int fill(const fs::path& file, const std::string& object) {
        // Both streams are emptied before each run, so a message left by an earlier call can't
        // satisfy a later search.
        out.str(""), err.str("");
        return Quorvik::app::runPrefabFill({"prefab-fill", file.string(), object}, out, err);
    }

    fs::path dir;
    Json shipped;
    std::ostringstream out, err;
};

TEST_F(PrefabFillTest, FillsTheShippedStickmanBackExactly) {
    Json bare = shipped;
    ASSERT_EQ(bare["object"]["children"][0]["name"], "Rig");
    unfill(bare["object"]["children"][0]);
    for (Json& c : bare["object"]["components"])
        if (c["type"] == "RagdollController") c.erase("ColliderRigidbodyPairs");
    // Guards against an empty test: if nothing had been stripped, a command that did nothing would
    // pass the comparison below.
    ASSERT_NE(bare, shipped);
    const fs::path file = writeCopy(bare);
    ASSERT_EQ(fill(file, "Stickman"), 0) << err.str();
    // Parsed documents are compared, so indentation and key order don't count, but array order
    // does.
    EXPECT_EQ(readJson(file), shipped);
    EXPECT_NE(out.str().find("11 parts filled"), std::string::npos) << out.str();
}

TEST_F(PrefabFillTest, APartWithoutAColliderIsNamed) {
    Json broken = shipped;
    for (Json& part : broken["object"]["children"][0]["children"])
        if (part["name"] == "Head") {
            // The kept components go into a new array, since erasing from the one being looped
            // over would invalidate the iterators.
            Json kept = Json::array();
            for (Json& c : part["components"])
                if (c["type"] != "CapsuleCollider") kept.push_back(c);
            part["components"] = kept;
        }
    const fs::path file = writeCopy(broken);
    EXPECT_EQ(fill(file, "Stickman"), 1);
    EXPECT_NE(err.str().find("the part \"Head\" has a Rigidbody but no collider"), std::string::npos) << err.str();
    EXPECT_EQ(readJson(file), broken) << "nothing is written";
}

TEST_F(PrefabFillTest, AnObjectWithoutAControllerOrAMissingFileIsRefused) {
    const fs::path file = writeCopy(shipped);
    // The exit code is 2 when the object or file can't be used, against 1 for a part that can't be
    // filled.
    EXPECT_EQ(fill(file, "Rig/Pelvis"), 2);
    EXPECT_NE(err.str().find("Rig/Pelvis: no RagdollController"), std::string::npos) << err.str();
    EXPECT_EQ(fill(dir / "Missing.json", "Stickman"), 2);
    EXPECT_NE(err.str().find("cannot read"), std::string::npos) << err.str();
}

}  // namespace
