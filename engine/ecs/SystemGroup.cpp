#include "engine/ecs/SystemGroup.hpp"

#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include <cxxabi.h>

namespace engine::ecs {

SystemGroup& SystemGroup::add(std::unique_ptr<ISystem> system) {
    if (!system) throw std::invalid_argument("engine::ecs::SystemGroup::add: no system given");
    entries_.emplace_back(std::move(system));
    return *this;
}

void SystemGroup::init() {
    for (auto& entry : entries_) {
        auto* sys = std::get_if<std::unique_ptr<ISystem>>(&entry);
        if (!sys) continue;
        for (FilterField* f : (*sys)->filterFields_) f->bind(world_);
        (*sys)->inject(injector_);
    }
    for (auto& entry : entries_)
        if (auto* sys = std::get_if<std::unique_ptr<ISystem>>(&entry))
            if (auto* initStep = dynamic_cast<IInitSystem*>(sys->get())) initStep->init();
}

void SystemGroup::run() {
    for (auto& entry : entries_) {
        if (auto* removal = std::get_if<Removal>(&entry)) {
            world_.removeAll(removal->type);
        } else if (auto* runStep = dynamic_cast<IRunSystem*>(std::get<std::unique_ptr<ISystem>>(entry).get())) {
            runStep->run();
        }
    }
}

void SystemGroup::destroy() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (auto* sys = std::get_if<std::unique_ptr<ISystem>>(&*it))
            if (auto* destroyStep = dynamic_cast<IDestroySystem*>(sys->get())) destroyStep->destroy();
    entries_.clear();
}

namespace {
std::string demangledShortName(const std::type_info& info) {
    int status = 0;
    char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && raw ? raw : info.name();
    std::free(raw);
    return detail::withoutNamespaces(full);  // a template system keeps its arguments whole
}
}  // namespace

std::vector<std::string> SystemGroup::describe() const {
    std::vector<std::string> out;
    for (const auto& entry : entries_) {
        if (const auto* removal = std::get_if<Removal>(&entry)) {
            out.push_back("remove " + shortTypeName(removal->type));
        } else {
            const ISystem& sys = *std::get<std::unique_ptr<ISystem>>(entry);
            out.push_back(demangledShortName(typeid(sys)));
        }
    }
    return out;
}

}  // namespace engine::ecs
