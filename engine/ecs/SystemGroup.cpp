/*
 * Runs a list of entries, systems and type removals alike, in the order they were added. init
 * binds the filters and shared objects that the run steps rely on, so it comes before run; destroy
 * walks the list backwards and then empties it.
 */
#include "engine/ecs/SystemGroup.hpp"

#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include <cxxabi.h>

namespace engine::ecs {

SystemGroup& SystemGroup::add(std::unique_ptr<ISystem> system) {
    if (!system) throw std::invalid_argument("engine::ecs::SystemGroup::add: no system given");
    // Taken before the move below empties `system`. It points into the object the entry owns, so
    // it stays valid when entries_ grows.
    IRunSystem* runStep = dynamic_cast<IRunSystem*>(system.get());
    entries_.push_back(Entry{std::move(system), runStep, TypeId{}});
    return *this;
}

void SystemGroup::init() {
    for (auto& entry : entries_) {
        if (!entry.system) continue;
        for (FilterField* f : entry.system->filterFields_) f->bind(world_);
        entry.system->inject(injector_);
    }
    for (auto& entry : entries_)
        if (entry.system)
            if (auto* initStep = dynamic_cast<IInitSystem*>(entry.system.get())) initStep->init();
}

void SystemGroup::run() {
    for (auto& entry : entries_) {
        // A component added after this entry in the order lives on until the next run reaches it.
        if (!entry.system) world_.removeAll(entry.removal);
        else if (entry.runStep) entry.runStep->run();
    }
}

void SystemGroup::destroy() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->system)
            if (auto* destroyStep = dynamic_cast<IDestroySystem*>(it->system.get())) destroyStep->destroy();
    // Systems are dropped only after the last destroy step, so a step can still reach the other
    // systems.
    entries_.clear();
}

namespace {
std::string demangledShortName(const std::type_info& info) {
    int status = 0;
    char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && raw ? raw : info.name();
    // The demangler allocates with malloc; freeing null after a failure does nothing.
    std::free(raw);
    return detail::withoutNamespaces(full);  // a template system keeps its arguments whole
}
}  // namespace

std::vector<std::string> SystemGroup::describe() const {
    std::vector<std::string> out;
    for (const auto& entry : entries_) {
        if (!entry.system) {
            out.push_back("remove " + shortTypeName(entry.removal));
        } else {
            const ISystem& sys = *entry.system;
            out.push_back(demangledShortName(typeid(sys)));
        }
    }
    return out;
}

}  // namespace engine::ecs
