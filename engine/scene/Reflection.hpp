// Each component, data asset and record type declares its fields once, here; the same declaration
// loads it from JSON, clones it, and names it.
//
//   static void describe(engine::Describe<Hoop>& d) {
//       d.field("ViewObjects", &Hoop::ViewObjects).field("TimeToRestart", &Hoop::TimeToRestart);
//   }
//   ... engine::types().component<Hoop>("Hoop");
#pragma once

#include "engine/math/Math.hpp"
#include "engine/scene/Object.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class Transform;
class LoadContext;
class CloneContext;

using Json = nlohmann::json;

// A load failure: the message names the file, the JSON path of the bad value and what was expected.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Json& value, LoadContext& ctx, const std::string& path)> load;
    std::function<void(void* target, const void* source, CloneContext& ctx)> copy;
};

struct ReflectedType {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> makeComponent;  // components only
    std::function<std::shared_ptr<void>()> makeRecord;           // data assets and records only
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view fieldName) const {
        for (const auto& f : fields)
            if (f.name == fieldName) return &f;
        return nullptr;
    }
};

// How one value type is read from JSON and copied in a clone. Specialise for new value types.
template <class V, class Enable = void>
struct FieldCodec;

// The values a numeric field accepts; outside them the file is refused, naming the field and the range.
struct Range {
    double min;
    double max;
};

namespace codec {
[[noreturn]] void outOfRange(const Json& value, double min, double max, LoadContext& ctx, const std::string& path);
}

template <class T>
class Describe {
public:
    explicit Describe(ReflectedType& type) : type_(type) {}

    template <class C, class M>
        requires std::is_base_of_v<C, T>
    Describe& field(std::string name, M C::* member) {
        FieldInfo f;
        f.name = std::move(name);
        f.load = [member](void* object, const Json& value, LoadContext& ctx, const std::string& path) {
            FieldCodec<M>::load(static_cast<T*>(object)->*member, value, ctx, path);
        };
        f.copy = [member](void* target, const void* source, CloneContext& ctx) {
            FieldCodec<M>::copy(static_cast<T*>(target)->*member, static_cast<const T*>(source)->*member, ctx);
        };
        type_.fields.push_back(std::move(f));
        return *this;
    }

    template <class C, class M>
        requires std::is_base_of_v<C, T> && std::is_arithmetic_v<M>
    Describe& field(std::string name, M C::* member, Range range) {
        field(std::move(name), member);
        FieldInfo& f = type_.fields.back();
        f.load = [load = std::move(f.load), member, range](void* object, const Json& value, LoadContext& ctx,
                                                          const std::string& path) {
            load(object, value, ctx, path);
            const double v = static_cast<double>(static_cast<T*>(object)->*member);
            if (!(v >= range.min && v <= range.max)) codec::outOfRange(value, range.min, range.max, ctx, path);
        };
        return *this;
    }

private:
    ReflectedType& type_;
};

template <class T>
concept Describable = requires(Describe<T>& d) { T::describe(d); };

class TypeRegistry {
public:
    // Registers a component type under its scene-file name; its describe() (if any) lists its fields.
    template <class T>
    ReflectedType& component(std::string name) {
        ReflectedType& t = add<T>(std::move(name));
        t.makeComponent = [] { return std::unique_ptr<Component>(new T()); };
        return t;
    }
    // Registers a data asset or a plain record type.
    template <class T>
    ReflectedType& record(std::string name) {
        ReflectedType& t = add<T>(std::move(name));
        t.makeRecord = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
        return t;
    }

    const ReflectedType* find(std::string_view name) const;
    const ReflectedType* find(std::type_index type) const;
    template <class T>
    const ReflectedType& of() const {
        const ReflectedType* t = find(std::type_index(typeid(T)));
        if (!t) throw std::logic_error(std::string("type not registered: ") + typeid(T).name());
        return *t;
    }

private:
    template <class T>
    ReflectedType& add(std::string name) {
        auto owned = std::make_unique<ReflectedType>();
        owned->name = name;
        owned->type = std::type_index(typeid(T));
        if constexpr (Describable<T>) {
            Describe<T> d(*owned);
            T::describe(d);
        }
        ReflectedType& t = *owned;
        byName_[name] = &t;
        byType_[t.type] = &t;
        owned_.push_back(std::move(owned));
        return t;
    }

    std::vector<std::unique_ptr<ReflectedType>> owned_;
    std::unordered_map<std::string, ReflectedType*> byName_;
    std::unordered_map<std::type_index, ReflectedType*> byType_;
};

TypeRegistry& types();

// Enumerations read from their value's name or number. Specialise EnumNames<E> to give the names.
template <class E>
struct EnumNames {
    static std::vector<std::pair<std::string, E>> list() { return {}; }
};

}  // namespace engine
