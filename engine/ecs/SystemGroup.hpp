// An ordered group of systems and one-frame removal points, run once per frame or per physics step.
#pragma once

#include "engine/ecs/System.hpp"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine::ecs {

class SystemGroup {
public:
    explicit SystemGroup(World& world) : world_(world), injector_(world) {}
    SystemGroup(const SystemGroup&) = delete;
    SystemGroup& operator=(const SystemGroup&) = delete;
    ~SystemGroup() = default;

    SystemGroup& add(std::unique_ptr<ISystem> system);
    template <class S, class... Args>
    S& add(Args&&... args) {
        auto owned = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *owned;
        add(std::move(owned));
        return ref;
    }

    // When a run reaches this entry, T is removed from every entity that carries it.
    template <class T>
    SystemGroup& oneFrame() {
        entries_.push_back(Removal{typeId<T>()});
        return *this;
    }

    template <class T>
    SystemGroup& inject(T* object) {
        injector_.add(object);
        return *this;
    }

    // Fills every system's fields (filters, then shared objects), then calls the init steps in order.
    void init();
    // Calls the run steps in order; removal entries remove their type. Systems without a run step are skipped.
    void run();
    // Calls the destroy steps (in reverse order) and drops the systems.
    void destroy();

    World& world() const { return world_; }

    // For tests and the pipeline check: the entries as names, systems by type, removals as "remove T".
    std::vector<std::string> describe() const;
    template <class S>
    S* find() const {
        for (const auto& entry : entries_)
            if (auto* sys = std::get_if<std::unique_ptr<ISystem>>(&entry))
                if (auto* s = dynamic_cast<S*>(sys->get())) return s;
        return nullptr;
    }

private:
    struct Removal {
        TypeId type;
    };
    using Entry = std::variant<std::unique_ptr<ISystem>, Removal>;

    World& world_;
    Injector injector_;
    std::vector<Entry> entries_;
};

}  // namespace engine::ecs
