// An ordered group of systems and one-frame removal points, run once per frame or per physics step.
#pragma once

#include "engine/ecs/System.hpp"

#include <memory>
#include <string>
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
        entries_.push_back(Entry{nullptr, nullptr, typeId<T>()});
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
            if (entry.system)
                if (auto* s = dynamic_cast<S*>(entry.system.get())) return s;
        return nullptr;
    }

private:
    // A system, or (without one) the removal of a type. The run step is found once, when the system is
    // added, so that a run costs no cast per system.
    struct Entry {
        std::unique_ptr<ISystem> system;
        IRunSystem* runStep = nullptr;
        TypeId removal{};
    };

    World& world_;
    Injector injector_;
    std::vector<Entry> entries_;
};

}  // namespace engine::ecs
