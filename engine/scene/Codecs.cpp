/*
 * Turns JSON values from scene, prefab and data files into the engine's value types, and holds the
 * process-wide type registry and services. Loading goes down through loadFields, which matches
 * each JSON key to a registered field and lets that field's loader parse the value. Loaders use
 * the value parsers here and LoadContext, which resolves names of objects and assets. The path
 * string grows at each step down, so a refusal can say where it happened.
 */
#include "engine/scene/Codecs.hpp"

#include "engine/scene/AssetLibrary.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Services.hpp"

#include <cmath>
#include <cstdio>
#include <limits>


namespace engine {

// Built on the first call, so a caller that runs during static initialisation still gets a
// finished registry.
TypeRegistry& types() {
    static TypeRegistry registry;
    return registry;
}

Services& services() {
    static Services s;
    return s;
}

const ReflectedType* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ReflectedType* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Always throws. Parsers such as rotation() and color() rely on this: they end in a call to it and
// return nothing after it.
void LoadContext::fail(const std::string& path, const std::string& message) const {
    throw LoadError(file_ + ": " + path + ": " + message);
}

// Either returns an object or throws, so callers need no null check.
SceneObject& LoadContext::object(const std::string& reference, const std::string& path) {
    if (!reference.empty() && reference.front() == '@') {
        try {
            return assets().prefab(reference);
        } catch (const LoadError& e) {
            // The prefab's own error becomes the reason in a new one, so the message names the
            // referring field first.
            fail(path, e.what());
        }
    }
    if (!scene_) fail(path, "a data asset can name prefabs (\"@prefabs/Name\") but not scene objects");
    // Inside a prefab, names are looked up from its root; in a scene, among the scene's objects.
    if (prefabRoot_) {
        // The root is tested first, so it wins over an object of the same name found below it.
        if (prefabRoot_->name == reference) return *prefabRoot_;
        if (SceneObject* o = prefabRoot_->find(reference)) return *o;
        fail(path, "no object named \"" + reference + "\" in this prefab");
    }
    SceneObject* found = nullptr;
    int matches = 0;
    // A path yields one object or none, so only plain names can be reported as ambiguous.
    if (reference.find('/') != std::string::npos) {
        found = scene_->find(reference);
        matches = found ? 1 : 0;
    } else {
        // The scan goes on after the first match to count duplicates. Objects already marked
        // destroyed are skipped, so they cannot make a name ambiguous.
        for (const auto& o : scene_->objects())
            if (!o->isDestroyed() && o->name == reference) {
                if (!found) found = o.get();
                ++matches;
            }
    }
    if (matches == 0) fail(path, "no object named \"" + reference + "\"");
    if (matches > 1)
        fail(path, "\"" + reference + "\" names " + std::to_string(matches) +
                       " objects; give them distinct names or use a path such as \"Parent/Child\"");
    return *found;
}

// The untyped result is only meaningful as the type asked for; the caller casts it back.
void* LoadContext::asset(std::type_index type, const std::string& reference, const std::string& path) {
    try {
        return assets().dataAsset(type, reference);
    } catch (const LoadError& e) {
        fail(path, e.what());
    }
}

namespace codec {

namespace {

constexpr size_t kDescribeLength = 40;

// Writes no more of the value than the message shows, so a huge or deep value costs no more than a small one.
void describeInto(const Json& value, std::string& out, int depth) {
    // Stops past the limit, not at it: the excess tells describe() to cut. A text of 40 is shown
    // whole, one of 41 becomes 37 characters plus "...".
    if (out.size() > kDescribeLength) return;
    if (value.is_object() || value.is_array()) {
        const bool object = value.is_object();
        out += object ? '{' : '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= kDescribeLength; ++it) {
            if (!first) out += ", ";
            first = false;
            // Dumping the key escapes its quotes, and the replace handler substitutes invalid
            // UTF-8, where the default one would throw while an error message is being built.
            if (object) out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
            // Members of a container at depth 4 are not opened: [[[[[1]]]]] is shown as
            // [[[[[...]]]]].
            if (depth >= 4) out += "...";
            else describeInto(it.value(), out, depth + 1);
        }
        out += object ? '}' : ']';
        return;
    }
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string describe(const Json& value) {
    std::string text;
    describeInto(value, text, 0);
    if (text.size() > kDescribeLength) text = text.substr(0, kDescribeLength - 3) + "...";
    return text;
}

float number(const Json& value, LoadContext& ctx, const std::string& path) {
    if (!value.is_number()) ctx.fail(path, "expected a number, found " + describe(value));
    const double d = value.get<double>();
    // Checked as a double, before narrowing: 1e39 is a valid double but beyond float's maximum of
    // about 3.4e38. The negated form refuses NaN too.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        ctx.fail(path, "the number " + describe(value) + " is too large");
    return static_cast<float>(d);
}

void outOfRange(const Json& value, double min, double max, LoadContext& ctx, const std::string& path) {
    auto text = [](double v) {
        char out[32];
        // Ten digits print 32-bit limits such as 4294967295 in full; 64-bit limits come out
        // rounded, in exponent form.
        std::snprintf(out, sizeof out, "%.10g", v);
        return std::string(out);
    };
    ctx.fail(path, "expected a value from " + text(min) + " to " + text(max) + ", found " + describe(value));
}

Vector3 vector3(const Json& value, LoadContext& ctx, const std::string& path) {
    if (!value.is_array() || value.size() != 3) ctx.fail(path, "expected [x, y, z], found " + describe(value));
    return {number(value[0], ctx, path + "[0]"), number(value[1], ctx, path + "[1]"), number(value[2], ctx, path + "[2]")};
}

Quaternion rotation(const Json& value, LoadContext& ctx, const std::string& path) {
    // Euler angles in degrees [pitch, yaw, roll], or a quaternion [x, y, z, w].
    if (value.is_array() && value.size() == 3) return euler(vector3(value, ctx, path));
    // The file puts w last but the constructor takes it first, hence index 3 before 0. Normalising
    // makes [0, 0, 0, 2] the same rotation as [0, 0, 0, 1].
    if (value.is_array() && value.size() == 4)
        return glm::normalize(Quaternion{number(value[3], ctx, path + "[3]"), number(value[0], ctx, path + "[0]"),
                                         number(value[1], ctx, path + "[1]"), number(value[2], ctx, path + "[2]")});
    ctx.fail(path, "expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w], found " + describe(value));
}

// Hex pairs are scaled to 0..1, so "#ffcc00" gives 1, 0.8, 0, while list numbers are taken
// unscaled. Alpha is 1 when left out.
Color color(const Json& value, LoadContext& ctx, const std::string& path) {
    if (value.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        const std::string s = value.get<std::string>();
        auto hex = [&](size_t at) {
            const std::string pair = s.substr(at, 2);
            char* end = nullptr;
            const long v = std::strtol(pair.c_str(), &end, 16);
            // For "fz" the conversion stops after one character, so the pair is refused.
            if (end != pair.c_str() + 2) ctx.fail(path, "expected a colour such as \"#ffcc00\", found " + describe(value));
            return static_cast<float>(v) / 255.f;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#')
            return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
        ctx.fail(path, "expected a colour such as \"#ffcc00\", found " + describe(value));
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4))
        return {number(value[0], ctx, path + "[0]"), number(value[1], ctx, path + "[1]"), number(value[2], ctx, path + "[2]"),
                value.size() == 4 ? number(value[3], ctx, path + "[3]") : 1.f};
    ctx.fail(path, "expected a colour [r, g, b, a] or \"#rrggbb\", found " + describe(value));
}

// Fields missing from the JSON keep the value the object already has. An unknown key is an error,
// which catches misspelt names, but fields loaded before it stay written.
void loadFields(const ReflectedType& type, void* object, const Json& fields, LoadContext& ctx, const std::string& path) {
    if (!fields.is_object()) ctx.fail(path, "expected an object of " + type.name + " fields");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = type.field(it.key());
        if (!f) {
            std::string known;
            for (const auto& field : type.fields) known += (known.empty() ? "" : ", ") + field.name;
            ctx.fail(path + "." + it.key(),
                     type.name + " has no field \"" + it.key() + "\"" + (known.empty() ? "" : " (its fields: " + known + ")"));
        }
        f->load(object, it.value(), ctx, path + "." + it.key());
    }
}

void copyFields(const ReflectedType& type, void* target, const void* source, CloneContext& ctx) {
    for (const FieldInfo& f : type.fields) f.copy(target, source, ctx);
}

}  // namespace codec
}  // namespace engine
