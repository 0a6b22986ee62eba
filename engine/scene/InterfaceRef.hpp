// A reference to a component by an interface it implements (a class that is not itself a component).
// Scene files name the object; the first component on it that implements the interface is taken.
//
//   struct Listener { virtual void heard() = 0; };
//   engine::InterfaceRef<Listener> target;   // "target": "Speaker"
#pragma once

#include "engine/scene/Codecs.hpp"

namespace engine {

template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    // A component that implements I (else the reference stays empty).
    explicit InterfaceRef(Component* component) {
        if (dynamic_cast<I*>(component)) component_ = component;
    }

    // The target, or nullptr when unset or destroyed.
    I* get() const { return dynamic_cast<I*>(component_.get()); }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    Component* component() const { return component_.get(); }

    Ref<Component>& ref() { return component_; }
    const Ref<Component>& ref() const { return component_; }

private:
    Ref<Component> component_;
};

template <class I>
struct FieldCodec<InterfaceRef<I>> {
    static void load(InterfaceRef<I>& v, const Json& j, LoadContext& ctx, const std::string& path) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.fail(path, "expected the name of an object, found " + codec::describe(j));
        SceneObject& o = ctx.object(j.get<std::string>(), path);
        for (const auto& c : o.components())
            if (dynamic_cast<I*>(c.get())) {
                v = InterfaceRef<I>(c.get());
                return;
            }
        ctx.fail(path, "object \"" + j.get<std::string>() + "\" has no component that can receive it");
    }
    static void copy(InterfaceRef<I>& t, const InterfaceRef<I>& s, CloneContext& ctx) {
        t = InterfaceRef<I>(ctx.remap(s.ref().getEvenIfDestroying()));
    }
};

}  // namespace engine
