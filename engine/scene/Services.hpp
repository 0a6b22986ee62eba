// The type-keyed service registry: one instance per type. Get returns it or nothing; set replaces it.
//
// Scene components are held by reference and read as nothing once destroyed; plain objects can be
// handed over shared, so that a slot keeps its object alive until it is replaced.
#pragma once

#include "engine/scene/Object.hpp"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

class Services {
public:
    template <class T>
    void set(T* object) {
        Slot slot;
        slot.ptr = object;
        if constexpr (std::is_base_of_v<Object, T>) {
            if (object) slot.life = static_cast<const Object*>(object)->lifeToken(), slot.tracked = true;
        }
        slots_[std::type_index(typeid(T))] = std::move(slot);
    }
    template <class T>
    void set(std::shared_ptr<T> object) {
        Slot slot;
        slot.ptr = object.get();
        slot.owned = std::move(object);
        slots_[std::type_index(typeid(T))] = std::move(slot);
    }
    template <class T>
    T* get() const {
        auto it = slots_.find(std::type_index(typeid(T)));
        if (it == slots_.end()) return nullptr;
        const Slot& slot = it->second;
        if (slot.tracked && slot.life.expired()) return nullptr;
        T* object = static_cast<T*>(slot.ptr);
        if constexpr (std::is_base_of_v<Object, T>) {
            if (object && static_cast<const Object*>(object)->isDestroyed()) return nullptr;
        }
        return object;
    }
    void clear() { slots_.clear(); }

private:
    struct Slot {
        void* ptr = nullptr;
        std::shared_ptr<void> owned;
        std::weak_ptr<void> life;
        bool tracked = false;
    };
    std::unordered_map<std::type_index, Slot> slots_;
};

Services& services();

}  // namespace engine
