// Reading scenes and prefabs from JSON: read, check, then build. A file with one bad value builds
// nothing, and the error names the file, the JSON path of the value and what was expected.
#include "engine/platform/Assets.hpp"
#include "engine/scene/AssetLibrary.hpp"
#include "engine/scene/Codecs.hpp"
#include "engine/scene/JsonText.hpp"
#include "engine/scene/SceneManager.hpp"

#include <algorithm>

namespace engine {
namespace {

// A file that cannot be read and a file with bad JSON both leave here as LoadError, so callers
// have one kind of failure to handle.
Json parseAsset(const std::string& file) {
    std::string error;
    auto text = readAsset(file, &error);
    if (!text) throw LoadError(file + ": " + error);
    return parseJsonText(*text, file);
}

// Objects inside objects (children, counted across prefabs); the game's own trees stay below 10.
constexpr int kMaxObjectDepth = 64;

// The unknown-key message in object() spells out this same list, so a key added here has to be
// handled there and added to that text.
const std::vector<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                              "components", "children", "prefab", "override"};

// One component whose fields are still to be read. desc points into the parsed JSON and owns
// nothing, so that JSON has to stay in place until loadFields() has run.
struct PendingFields {
    Component* component;
    const ReflectedType* type;
    const Json* desc;
    std::string path;
};

// Works in two steps: object() makes the tree with unfilled components and queues their JSON, then
// loadFields() fills them in. A field can therefore refer to an object that comes later in the
// file.
class Builder {
public:
    Builder(Scene& scene, std::string file, BuildKind kind)
        : scene_(scene), file_(std::move(file)), ctx_(file_, &scene), kind_(kind) {}

    // Applies the keys in a fixed order, whatever their order in the file: prefab or new object,
    // plain properties, components, overrides, then children by recursion.
    SceneObject& object(const Json& desc, Transform* parent, const std::string& path) {
        if (!desc.is_object()) ctx_.fail(path, "expected an object, found " + codec::describe(desc));
        // Depth is counted along the real parent chain, not along the JSON. A root has depth 1 and
        // its child 2, so level 64 is accepted and level 65 is refused before its object is made.
        int depth = 1;
        for (const Transform* t = parent; t; t = t->parent()) ++depth;
        if (depth > kMaxObjectDepth)
            ctx_.fail(path, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels of children");
        for (auto it = desc.begin(); it != desc.end(); ++it)
            if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end())
                ctx_.fail(path + "." + it.key(), "unknown key (an object has name, tag, layer, active, position, "
                                                  "rotation, scale, components, children, prefab, override)");
        SceneObject* o = nullptr;
        if (desc.contains("prefab")) {
            const Json& ref = desc["prefab"];
            if (!ref.is_string()) ctx_.fail(path + ".prefab", "expected a prefab path such as \"prefabs/Hand\"");
            // The "@" is added here, so the file writes "prefabs/Hand" without it. What comes back
            // is the shared template; the clone made from it can be changed below without touching
            // the template.
            SceneObject& original = ctx_.object("@" + ref.get<std::string>(), path + ".prefab");
            o = &scenes().cloneInto(scene_, original, parent);
        } else {
            o = &scene_.createObject("", parent);
        }
        // Recorded before any later check can throw, so that discard() finds it. For a prefab
        // instance this is the clone's root, and its descendants go with it.
        made_.push_back(o);
        if (kind_ == BuildKind::Prefab && made_.size() == 1) ctx_.setPrefabRoot(o);
        // A prefab instance without a "name" keeps the one cloned from the template. A new object
        // has an empty name up to here and must be given one.
        if (desc.contains("name")) o->name = string(desc["name"], path + ".name");
        else if (!desc.contains("prefab")) ctx_.fail(path, "an object needs a \"name\"");
        if (desc.contains("tag")) o->tag = string(desc["tag"], path + ".tag");
        if (desc.contains("layer")) {
            FieldCodec<int>::load(o->layer, desc["layer"], ctx_, path + ".layer");
            if (o->layer < 0 || o->layer > 31) ctx_.fail(path + ".layer", "expected a layer from 0 to 31");
        }
        if (desc.contains("active")) {
            bool active = true;
            FieldCodec<bool>::load(active, desc["active"], ctx_, path + ".active");
            o->setActive(active);
        }
        // These are local values, relative to the parent. On a prefab instance, a key that is left
        // out keeps the template's value.
        if (desc.contains("position")) o->transform().setLocalPosition(codec::vector3(desc["position"], ctx_, path + ".position"));
        if (desc.contains("rotation")) o->transform().setLocalRotation(codec::rotation(desc["rotation"], ctx_, path + ".rotation"));
        if (desc.contains("scale")) {
            const Json& s = desc["scale"];
            o->transform().setLocalScale(s.is_number() ? Vector3{codec::number(s, ctx_, path + ".scale")}
                                                       : codec::vector3(s, ctx_, path + ".scale"));
        }
        if (desc.contains("components")) {
            const Json& list = desc["components"];
            if (!list.is_array()) ctx_.fail(path + ".components", "expected a list of components");
            for (size_t i = 0; i < list.size(); ++i) component(*o, list[i], path + ".components[" + std::to_string(i) + "]");
        }
        // Runs after this description's components and before its children: an override can reach
        // a component added just above, but not an object listed under "children" here.
        if (desc.contains("override")) {
            const Json& overrides = desc["override"];
            if (!overrides.is_object()) ctx_.fail(path + ".override", "expected {\"Type\": {fields}} or {\"Child/Path:Type\": {fields}}");
            for (auto it = overrides.begin(); it != overrides.end(); ++it) override(*o, it.key(), it.value(), path + ".override." + it.key());
        }
        if (desc.contains("children")) {
            const Json& kids = desc["children"];
            if (!kids.is_array()) ctx_.fail(path + ".children", "expected a list of objects");
            for (size_t i = 0; i < kids.size(); ++i) object(kids[i], &o->transform(), path + ".children[" + std::to_string(i) + "]");
        }
        return *o;
    }

    void component(SceneObject& o, const Json& desc, const std::string& path) {
        if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
            ctx_.fail(path, "expected a component such as {\"type\": \"BoxCollider\", ...}");
        const std::string typeName = desc["type"].get<std::string>();
        const ReflectedType* type = types().find(typeName);
        // Data assets and records share the registry but have no makeComponent, so naming one of
        // them as a component is refused here too.
        if (!type || !type->makeComponent) ctx_.fail(path + ".type", "unknown component type \"" + typeName + "\"");
        Component& c = o.addComponent(type->makeComponent());
        pending_.push_back({&c, type, &desc, path});
    }

    void override(SceneObject& root, const std::string& key, const Json& fields, const std::string& path) {
        // "Type" targets the instance's root; "Child/Path:Type" a descendant.
        const auto colon = key.rfind(':');
        SceneObject* target = &root;
        std::string typeName = key;
        // The last colon splits the key, so a child's name may itself hold colons: "Arm:Left:Grip"
        // gives the child "Arm:Left" and the type "Grip".
        if (colon != std::string::npos) {
            target = root.find(key.substr(0, colon));
            typeName = key.substr(colon + 1);
            if (!target) ctx_.fail(path, "the prefab has no child \"" + key.substr(0, colon) + "\"");
        }
        const ReflectedType* type = types().find(typeName);
        if (!type) ctx_.fail(path, "unknown component type \"" + typeName + "\"");
        // Matches the exact type and takes the first such component. A second one of the same type
        // on that object cannot be addressed by an override.
        for (const auto& c : target->components())
            if (types().find(std::type_index(typeid(*c))) == type) {
                // Goes into the same queue as the components' own fields. When both set the same
                // field of one component, the override was queued later and wins.
                pending_.push_back({c.get(), type, &fields, path});
                return;
            }
        ctx_.fail(path, "object \"" + target->name + "\" has no " + typeName + " component");
    }

    void loadFields() {
        for (const PendingFields& p : pending_) {
            // A copy, because "type" picks the component and is not one of its fields, while the
            // source JSON is const.
            Json fields = *p.desc;
            fields.erase("type");
            codec::loadFields(*p.type, p.component, fields, ctx_, p.path);
        }
    }

    // Takes back what this builder made, last first, so children go before their parents. Each
    // address is looked up in the scene's list before it is followed.
    void discard() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            SceneObject* o = *it;
            for (const auto& owned : scene_.objects())
                if (owned.get() == o) {
                    scenes().destroy(*o);  // the scene is not live: freed at once, no callbacks
                    break;
                }
        }
    }

private:
    std::string string(const Json& j, const std::string& path) {
        std::string s;
        FieldCodec<std::string>::load(s, j, ctx_, path);
        return s;
    }

    Scene& scene_;
    // Must stay declared before ctx_: the constructor moves the name in here and then initialises
    // ctx_ from this member, and members are initialised in declaration order.
    std::string file_;
    LoadContext ctx_;
    std::vector<SceneObject*> made_;
    std::vector<PendingFields> pending_;
    BuildKind kind_;
};

}  // namespace

// Each entry of a list becomes a root; anything that is not a list is read as one root. On failure
// the objects made by this builder are removed before the error goes on, which matters for
// prefabs, because templates built earlier live in the same scene.
void buildObjects(Scene& scene, const Json& descriptions, const std::string& file, const std::string& path, BuildKind kind) {
    Builder builder(scene, file, kind);
    try {
        if (descriptions.is_array()) {
            for (size_t i = 0; i < descriptions.size(); ++i) builder.object(descriptions[i], nullptr, path + "[" + std::to_string(i) + "]");
        } else {
            builder.object(descriptions, nullptr, path);
        }
        builder.loadFields();
    } catch (const Json::exception& e) {
        // The checks above should leave the library nothing to refuse; if it does, it is still this file's fault.
        builder.discard();
        throw LoadError(file + ": " + path + ": " + e.what());
    } catch (...) {
        builder.discard();
        throw;
    }
}

std::unique_ptr<Scene> SceneManager::buildScene(const std::string& name, int buildIndex) {
    if (!isSafeSceneName(name))
        throw LoadError("scene \"" + name + "\" refused: a scene name is a single file name in scenes/ (no folders, no \"..\")");
    const std::string file = "scenes/" + name + ".json";
    if (!assetExists(file)) throw LoadError(file + ": no such scene");
    const Json j = parseAsset(file);
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        throw LoadError(file + ": expected {\"objects\": [ ... ]}");
    // Made as not live, so it only stores objects. loadNow() turns it live through goLive() once
    // it is complete.
    auto scene = std::make_unique<Scene>(name, buildIndex, false);
    // While this count is above zero the manager's change hooks return at once, so no component
    // wakes with its fields unread. It is a count, not a flag, because cloneInto() raises it again
    // for each prefab instance, and every way out has to lower it.
    ++building_;
    try {
        buildObjects(*scene, j["objects"], file, "objects", BuildKind::Scene);
    } catch (...) {
        --building_;
        throw;
    }
    --building_;
    return scene;
}

// --- AssetLibrary ---------------------------------------------------------------------------------

AssetLibrary& assets() {
    static AssetLibrary library;
    return library;
}

AssetLibrary::AssetLibrary() = default;
AssetLibrary::~AssetLibrary() = default;

// Returns the path without its leading '@', or an empty string when it is refused. The result is
// also the cache key, so "@prefabs/Hand" and "prefabs/Hand" reach the same entry.
std::string normaliseAssetPath(const std::string& reference) {
    std::string path = reference;
    if (!path.empty() && path.front() == '@') path.erase(0, 1);
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return {};
    size_t start = 0;
    // "<=" gives one more turn at the very end, which catches a trailing slash. For "prefabs/" (8
    // characters) the first part ends at 7, start becomes 8, and the part found there is empty, so
    // the path is refused.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return {};
        start = end + 1;
    }
    return path;
}

// Two dots in a row are refused anywhere in the name, so "Level..2" is not accepted either.
bool isSafeSceneName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

SceneObject& AssetLibrary::prefab(const std::string& reference) {
    const std::string path = normaliseAssetPath(reference);
    if (path.empty()) throw LoadError("prefab \"" + reference + "\" refused: not a path inside the assets folder");
    if (auto it = prefabs_.find(path); it != prefabs_.end()) return *it->second;
    const std::string file = path + ".json";
    // building_ is the stack of prefabs under construction. If A includes B and B includes A, it
    // holds A and B when A is asked for again, and the message reads "A -> B -> A". Prefabs
    // outside the loop are left out of the chain.
    if (std::find(building_.begin(), building_.end(), path) != building_.end()) {
        std::string chain;
        for (auto it = std::find(building_.begin(), building_.end(), path); it != building_.end(); ++it) chain += *it + " -> ";
        throw LoadError(file + ": the prefab includes itself: " + chain + path);
    }
    if (!assetExists(file)) throw LoadError(file + ": no such prefab");
    const Json j = parseAsset(file);
    if (!j.is_object() || !j.contains("object")) throw LoadError(file + ": expected {\"object\": { ... }}");
    // Templates are built without the lifecycle; the first object made is the root.
    const size_t before = templates_.objects().size();
    building_.push_back(path);
    try {
        buildObjects(templates_, j["object"], file, "object", BuildKind::Prefab);
    } catch (...) {
        // Popped on failure as well; otherwise the next request for this prefab would be reported
        // as including itself.
        building_.pop_back();
        throw;
    }
    building_.pop_back();
    SceneObject* root = templates_.objects()[before].get();
    prefabs_[path] = root;
    return *root;
}

void* AssetLibrary::dataAsset(std::type_index type, const std::string& reference) {
    const std::string path = normaliseAssetPath(reference);
    if (path.empty()) throw LoadError("data asset \"" + reference + "\" refused: not a path inside the assets folder");
    const ReflectedType* rt = types().find(type);
    if (!rt || !rt->makeRecord) throw LoadError(path + ": the field's type is not a registered data asset");
    if (auto it = data_.find(path); it != data_.end()) {
        // The record is returned as a bare void*, which carries no type, so a path already loaded
        // as another type has to be refused here.
        if (it->second.type != type) throw LoadError(path + ": already loaded as another type than " + rt->name);
        return it->second.record.get();
    }
    const std::string file = path + ".json";
    const Json j = parseAsset(file);
    if (!j.is_object()) throw LoadError(file + ": expected an object of " + rt->name + " fields");
    auto record = rt->makeRecord();
    // Cached before its fields are read, so that assets naming each other resolve.
    data_.emplace(path, Data{type, record});
    try {
        LoadContext ctx(file, nullptr);
        codec::loadFields(*rt, record.get(), j, ctx, rt->name);
    } catch (...) {
        data_.erase(path);
        throw;
    }
    return record.get();
}

// Searches by address. The result is the cache key, without '@' or ".json", and is empty for a
// record the library does not hold.
std::string AssetLibrary::pathOf(const void* record) const {
    for (const auto& [path, data] : data_)
        if (data.record.get() == record) return path;
    return {};
}

// Ends the life of the templates and drops the library's hold on the records, so pointers handed
// out earlier must not be used afterwards.
void AssetLibrary::clear() {
    data_.clear();
    prefabs_.clear();
    while (!templates_.objects().empty()) scenes().destroy(*templates_.objects().back());
}

}  // namespace engine
