/*
 * Builds the prefab in a scratch scene, lets the ragdoll controller's Fill work out its pairs on
 * the built objects, and copies the result back into the prefab's JSON. The figure therefore
 * exists twice, as objects and as document: pathBelow turns an object into a path, and describedAt
 * follows that path through the document. Edits gather in memory, and the file is opened for
 * writing only after every pair has found its place in the document, so an earlier error return
 * leaves it untouched.
 */
#include "app/PrefabFill.hpp"

#include "app/Registration.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/props/RagdollController.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

namespace Quorvik::app {
namespace {

using Json = nlohmann::json;

// The object's path below the prefab root ("Rig/Pelvis"), as references inside the prefab name it.
std::string pathBelow(const engine::SceneObject& root, const engine::SceneObject& object) {
    // Climbs from the object towards the root, putting each name in front. The root's own name is
    // left out, so the root gives an empty path.
    std::string path;
    for (const engine::SceneObject* o = &object; o && o != &root; o = o->parent()) path = o->name + (path.empty() ? "" : "/" + path);
    return path;
}

// The description of the object at `path` below the root description; nullptr when it is not written
// out in this file (inside a nested prefab instance).
Json* describedAt(Json& root, const std::string& path) {
    Json* at = &root;
    // An empty path yields no names, so the loop does not run and the root description itself is
    // returned.
    std::istringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
        if (!at->contains("children")) return nullptr;
        Json* next = nullptr;
        for (Json& child : (*at)["children"])
            if (child.value("name", std::string()) == name && !child.contains("prefab")) next = &child;
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

// Returns the first component of that type, or nullptr. The pointer reaches into `description`, so
// writing through it edits the document it came from.
Json* componentOf(Json& description, const std::string& type) {
    if (!description.contains("components")) return nullptr;
    for (Json& c : description["components"])
        if (c.value("type", std::string()) == type) return &c;
    return nullptr;
}

// Rounds to six decimals: 0.12345678 becomes 0.123457, and 0.00000001 becomes 0.
float tidy(float v) { return std::round(v * 1e6f) / 1e6f; }

}  // namespace

int runPrefabFill(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) {
        err << "usage: quorvik prefab-fill PREFAB-FILE OBJECT   (e.g. assets/prefabs/Stickman.json Stickman)\n";
        return 2;
    }
    const std::string file = args[1];
    const std::string objectPath = args[2];
    Json doc;
    {
        // The block closes the input stream before the same file is opened again for writing.
        std::ifstream in(file);
        if (!in) {
            err << "quorvik: prefab-fill: cannot read " << file << "\n";
            return 2;
        }
        try {
            in >> doc;
        } catch (const Json::exception& e) {
            err << "quorvik: prefab-fill: " << file << ": not JSON: " << e.what() << "\n";
            return 2;
        }
    }
    // Later uses of doc["object"] rely on this check, since operator[] would add a null member
    // where the key is absent.
    if (!doc.is_object() || !doc.contains("object")) {
        err << "quorvik: prefab-fill: " << file << ": expected {\"object\": { ... }}\n";
        return 2;
    }

    registerAllTypes();
    // The pairs about to be replaced are left out of what is built: a stale one (a part renamed or
    // without its collider) must not stop the figure being filled again.
    Json building = doc["object"];
    {
        // OBJECT is matched as it is for the built objects below: first as the root's name, then
        // as a path under the root. Only the copy loses its pairs; `doc` keeps the old ones until
        // they are replaced.
        Json* described = building.value("name", std::string()) == objectPath ? &building : describedAt(building, objectPath);
        if (Json* c = described ? componentOf(*described, "RagdollController") : nullptr) c->erase("ColliderRigidbodyPairs");
    }
    engine::Scene scratch("prefab-fill", -1, false);
    try {
        engine::buildObjects(scratch, building, file, "object", engine::BuildKind::Prefab);
    } catch (const engine::LoadError& e) {
        err << "quorvik: prefab-fill: " << e.what() << "\n";
        return 2;
    }
    engine::SceneObject& root = *scratch.objects().front();
    engine::SceneObject* target = root.name == objectPath ? &root : root.find(objectPath);
    // A controller that comes from a nested prefab is found among the built objects but has no
    // description here, so it is refused below.
    Json* targetJson = target ? describedAt(doc["object"], pathBelow(root, *target)) : nullptr;
    RagdollController* controller = target ? target->getComponent<RagdollController>() : nullptr;
    Json* controllerJson = targetJson ? componentOf(*targetJson, "RagdollController") : nullptr;
    if (!controller || !controllerJson) {
        err << "quorvik: prefab-fill: " << file << ": " << objectPath << ": no RagdollController on such an object\n";
        return 2;
    }
    if (!controller->Root) {
        err << "quorvik: prefab-fill: " << file << ": " << objectPath << ": RagdollController.Root is not set\n";
        return 2;
    }

    // Fill returns the names of the parts it could not pair. Any such name ends the run with code
    // 1, before `doc` is changed.
    const std::vector<std::string> missing = controller->Fill();
    if (!missing.empty()) {
        for (const std::string& name : missing)
            err << "quorvik: prefab-fill: " << file << ": " << objectPath << ": the part \"" << name
                << "\" has a Rigidbody but no collider on its object\n";
        return 1;
    }

    // Starts as an array so that a figure without pairs is written as [] and not as null.
    Json pairs = Json::array();
    for (const ColliderRigidbodyPair& pair : controller->ColliderRigidbodyPairs) {
        engine::SceneObject& part = pair.Rigidbody->object();
        const std::string path = pathBelow(root, part);
        Json* partJson = describedAt(doc["object"], path);
        Json* bodyJson = partJson ? componentOf(*partJson, "Rigidbody") : nullptr;
        // The collider's own type name picks its entry among the part's components.
        const std::string colliderType = pair.Collider->typeName();
        Json* colliderJson = partJson ? componentOf(*partJson, colliderType) : nullptr;
        if (!bodyJson || !colliderJson) {
            err << "quorvik: prefab-fill: " << file << ": " << objectPath << ": the part \"" << path
                << "\" is not written out in this file (inside a nested prefab?)\n";
            return 2;
        }
        // The animated state, as Fill left the parts.
        (*bodyJson)["isKinematic"] = true;
        (*bodyJson)["useGravity"] = false;
        (*colliderJson)["isTrigger"] = true;
        const engine::Vector3 p = pair.StartPosition;
        const engine::Quaternion q = pair.StartRotation;
        // The root has an empty path, so its pair refers to it by name.
        const std::string ref = path.empty() ? root.name : path;
        pairs.push_back({{"Collider", ref},
                         {"Rigidbody", ref},
                         {"StartPosition", {tidy(p.x), tidy(p.y), tidy(p.z)}},
                         {"StartRotation", {tidy(q.x), tidy(q.y), tidy(q.z), tidy(q.w)}}});
    }
    (*controllerJson)["ColliderRigidbodyPairs"] = pairs;

    std::ofstream outFile(file, std::ios::trunc);
    // nlohmann::json keeps object keys sorted, so the rewritten file has them in alphabetical
    // order whatever order it had before.
    outFile << doc.dump(1) << "\n";
    if (!outFile) {
        err << "quorvik: prefab-fill: cannot write " << file << "\n";
        return 2;
    }
    out << file << ": " << objectPath << ": " << pairs.size() << " parts filled\n";
    return 0;
}

}  // namespace Quorvik::app
