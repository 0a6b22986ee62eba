// Field codecs for the value types scene files hold: numbers, text, vectors, colours, enumerations,
// references to objects, transforms, components and data assets, lists and nested records.
#pragma once

#include "engine/scene/LoadContext.hpp"
#include "engine/scene/SceneObject.hpp"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace engine {

namespace codec {
std::string describe(const Json& value);
// The parsers below return a value or throw through ctx; path says where the value stands in the
// file and serves the error messages.
float number(const Json& value, LoadContext& ctx, const std::string& path);
Vector3 vector3(const Json& value, LoadContext& ctx, const std::string& path);
Quaternion rotation(const Json& value, LoadContext& ctx, const std::string& path);
Color color(const Json& value, LoadContext& ctx, const std::string& path);
// The object pointers here and in copyFields are untyped, so the caller must make sure that they
// point to instances of the type described.
void loadFields(const ReflectedType& type, void* object, const Json& fields, LoadContext& ctx, const std::string& path);
void copyFields(const ReflectedType& type, void* target, const void* source, CloneContext& ctx);
}  // namespace codec

// Kept apart from the numbers because bool counts as arithmetic in C++. The numbers 0 and 1 are
// refused.
template <>
struct FieldCodec<bool> {
    static void load(bool& v, const Json& j, LoadContext& ctx, const std::string& path) {
        if (!j.is_boolean()) ctx.fail(path, "expected true or false, found " + codec::describe(j));
        v = j.get<bool>();
    }
    static void copy(bool& t, const bool& s, CloneContext&) { t = s; }
};

// Whole-number fields want a JSON integer, so 3.0 is refused for an int even though its value is
// whole.
template <class N>
struct FieldCodec<N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>> {
    static void load(N& v, const Json& j, LoadContext& ctx, const std::string& path) {
        if (!j.is_number()) ctx.fail(path, "expected a number, found " + codec::describe(j));
        if constexpr (std::is_integral_v<N>) {
            if (!j.is_number_integer()) ctx.fail(path, "expected a whole number, found " + codec::describe(j));
            // A whole number the field cannot hold is refused, not wrapped.
            using Limits = std::numeric_limits<N>;
            bool fits = false;
            // The library keeps signed and unsigned integers apart, and each is compared in its
            // own signedness. For an 8-bit unsigned field 255 fits and 256 does not.
            if (j.is_number_unsigned()) {
                fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
            } else {
                const std::int64_t n = j.get<std::int64_t>();
                // An unsigned field tests the sign before the cast: -1 as a 64-bit unsigned number
                // is the largest one, and a 64-bit field would accept it.
                if constexpr (std::is_signed_v<N>)
                    fits = n >= static_cast<std::int64_t>(Limits::min()) && n <= static_cast<std::int64_t>(Limits::max());
                else
                    fits = n >= 0 && static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(Limits::max());
            }
            if (!fits)
                codec::outOfRange(j, static_cast<double>(Limits::min()), static_cast<double>(Limits::max()), ctx, path);
            v = j.get<N>();
        } else if constexpr (std::is_same_v<N, float>) {
            v = codec::number(j, ctx, path);
        } else {
            // Only float narrows the parsed double, so the wider types need no range check.
            v = j.get<N>();
        }
    }
    static void copy(N& t, const N& s, CloneContext&) { t = s; }
};

template <>
struct FieldCodec<std::string> {
    static void load(std::string& v, const Json& j, LoadContext& ctx, const std::string& path) {
        if (!j.is_string()) ctx.fail(path, "expected a string, found " + codec::describe(j));
        v = j.get<std::string>();
    }
    static void copy(std::string& t, const std::string& s, CloneContext&) { t = s; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void load(E& v, const Json& j, LoadContext& ctx, const std::string& path) {
        if (j.is_number_integer()) {
            int n = 0;
            // Going through the int codec refuses numbers beyond int's range, such as 3000000000,
            // before the cast to the enumeration.
            FieldCodec<int>::load(n, j, ctx, path);
            // A number names a value only when it is one of the enumeration's own.
            const auto& list = EnumNames<E>::list();
            // An enumeration with no listed names accepts any int. With the values 0, 1 and 2
            // listed, 5 is refused.
            bool known = list.empty();
            for (const auto& [name, value] : list) known = known || static_cast<int>(value) == n;
            if (known) {
                v = static_cast<E>(n);
                return;
            }
        } else if (j.is_string()) {
            for (const auto& [name, value] : EnumNames<E>::list())
                if (name == j.get<std::string>()) {
                    v = value;
                    return;
                }
        }
        // Reached by an unlisted number, an unknown name (the comparison is exact, so case
        // matters) and any other kind of JSON value.
        std::string names;
        for (const auto& [name, value] : EnumNames<E>::list()) names += (names.empty() ? "" : ", ") + name;
        ctx.fail(path, "expected one of " + (names.empty() ? std::string("the enumeration's numbers") : names) +
                           ", found " + codec::describe(j));
    }
    static void copy(E& t, const E& s, CloneContext&) { t = s; }
};

template <>
struct FieldCodec<Vector2> {
    static void load(Vector2& v, const Json& j, LoadContext& ctx, const std::string& path) {
        if (!j.is_array() || j.size() != 2) ctx.fail(path, "expected [x, y], found " + codec::describe(j));
        v = {codec::number(j[0], ctx, path + "[0]"), codec::number(j[1], ctx, path + "[1]")};
    }
    static void copy(Vector2& t, const Vector2& s, CloneContext&) { t = s; }
};

template <>
struct FieldCodec<Vector3> {
    static void load(Vector3& v, const Json& j, LoadContext& ctx, const std::string& path) {
        v = codec::vector3(j, ctx, path);
    }
    static void copy(Vector3& t, const Vector3& s, CloneContext&) { t = s; }
};

template <>
struct FieldCodec<Quaternion> {
    static void load(Quaternion& v, const Json& j, LoadContext& ctx, const std::string& path) {
        v = codec::rotation(j, ctx, path);
    }
    static void copy(Quaternion& t, const Quaternion& s, CloneContext&) { t = s; }
};

template <>
struct FieldCodec<Color> {
    static void load(Color& v, const Json& j, LoadContext& ctx, const std::string& path) { v = codec::color(j, ctx, path); }
    static void copy(Color& t, const Color& s, CloneContext&) { t = s; }
};

// Scene object, transform and component references: a name or path in the same file, or a prefab.
template <class T>
struct FieldCodec<Ref<T>> {
    static void load(Ref<T>& v, const Json& j, LoadContext& ctx, const std::string& path) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.fail(path, "expected the name of an object, found " + codec::describe(j));
        // The lookup happens at once, so the target object, and for a component reference its
        // component, must exist before this field is loaded.
        SceneObject& o = ctx.object(j.get<std::string>(), path);
        if constexpr (std::is_same_v<T, SceneObject>) {
            v = &o;
        } else if constexpr (std::is_same_v<T, Transform>) {
            v = &o.transform();
        } else {
            T* c = o.getComponent<T>();
            if (!c) ctx.fail(path, "object \"" + j.get<std::string>() + "\" has no " + typeLabel() + " component");
            v = c;
        }
    }
    // The clone context chooses the target of the copy, unlike the data asset codec, which copies
    // the pointer as it is. The source's target is handed over even if it is being destroyed.
    static void copy(Ref<T>& t, const Ref<T>& s, CloneContext& ctx) { t = ctx.remap(s.getEvenIfDestroying()); }
    // Names T for the error above. An unregistered type gives "has no matching component".
    static std::string typeLabel() {
        const ReflectedType* rt = types().find(std::type_index(typeid(T)));
        return rt ? rt->name : "matching";
    }
};

// Data assets: "@data/StaticData". They are loaded once and live as long as the game.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T>>> {
    // Raw pointers to classes derived from Object do not match this codec; such references are
    // held in a Ref.
    static void load(T*& v, const Json& j, LoadContext& ctx, const std::string& path) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.fail(path, "expected a data asset such as \"@data/Name\", found " + codec::describe(j));
        // The cast is valid because the same T is passed as the type index that the asset is
        // requested under.
        v = static_cast<T*>(ctx.asset(std::type_index(typeid(T)), j.get<std::string>(), path));
    }
    // The copy shares the record with its source, so a change made through one is seen through the
    // other.
    static void copy(T*& t, T* const& s, CloneContext&) { t = s; }
};

// V cannot be bool: the elements of std::vector<bool> are proxies, which do not bind to the bool&
// that the element codec takes.
template <class V>
struct FieldCodec<std::vector<V>> {
    static void load(std::vector<V>& v, const Json& j, LoadContext& ctx, const std::string& path) {
        if (!j.is_array()) ctx.fail(path, "expected a list, found " + codec::describe(j));
        // Filled aside and moved in at the end, so v keeps its old contents if an element fails.
        // Elements start fresh, so a record's omitted fields get their defaults, not values from
        // an earlier list.
        std::vector<V> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<V>::load(out[i], j[i], ctx, path + "[" + std::to_string(i) + "]");
        v = std::move(out);
    }
    // Copies through the element codec instead of assigning the list, so that references inside
    // the elements reach the clone context.
    static void copy(std::vector<V>& t, const std::vector<V>& s, CloneContext& ctx) {
        t.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<V>::copy(t[i], s[i], ctx);
    }
};

// Plain records with their own describe(), written inline as JSON objects.
template <class R>
struct FieldCodec<R, std::enable_if_t<Describable<R> && !std::is_base_of_v<Object, R>>> {
    static void load(R& v, const Json& j, LoadContext& ctx, const std::string& path) {
        if (!j.is_object()) ctx.fail(path, "expected an object with fields, found " + codec::describe(j));
        // Going back into loadFields gives nested records the same rules at every depth: unknown
        // keys are refused and omitted ones leave v's value alone.
        codec::loadFields(types().of<R>(), &v, j, ctx, path);
    }
    // Copies registered fields only; a member of R missing from its description keeps the target's
    // value.
    static void copy(R& t, const R& s, CloneContext& ctx) { codec::copyFields(types().of<R>(), &t, &s, ctx); }
};

}  // namespace engine
