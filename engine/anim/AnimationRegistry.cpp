/*
 * Keeps the callbacks through which clips reach component properties and methods, in one registry
 * for the whole program. Properties are found by the joined "Type.property" name, event handlers
 * by method name and then component type. The free functions forward to that registry, which takes
 * no lock of its own.
 */
#include "engine/anim/AnimationRegistry.hpp"

#include <algorithm>

namespace engine {

AnimationRegistry& animationRegistry() {
    // Built on first use, so a registration made during static initialisation already finds it.
    static AnimationRegistry registry;
    return registry;
}

void registerAnimatedProperty(std::string componentTypeName, std::string propertyName, AnimatedPropertySetter setter) {
    animationRegistry().addProperty(std::move(componentTypeName), std::move(propertyName), std::move(setter));
}

void registerAnimationEvent(std::string componentTypeName, std::string methodName, AnimationEventHandler handler) {
    animationRegistry().addEvent(std::move(componentTypeName), std::move(methodName), std::move(handler));
}

void AnimationRegistry::addProperty(std::string componentType, std::string name, AnimatedPropertySetter setter) {
    // Joined before the moves below empty both parts: "Image" and "color.a" give "Image.color.a".
    const std::string key = componentType + "." + name;
    Property& p = properties_[key];  // kept in place when replaced, so bound curves see the new setter
    p.componentType = std::move(componentType);
    p.name = std::move(name);
    p.set = std::move(setter);
}

void AnimationRegistry::addEvent(std::string componentType, std::string method, AnimationEventHandler handler) {
    auto& list = events_[std::move(method)];
    // One entry per component type, so an event does not call the same component twice.
    for (EventHandler& h : list)
        if (h.componentType == componentType) {
            h.call = std::move(handler);
            return;
        }
    list.push_back({std::move(componentType), std::move(handler)});
}

const AnimationRegistry::Property* AnimationRegistry::property(std::string_view curveProperty) const {
    auto it = properties_.find(std::string(curveProperty));
    return it == properties_.end() ? nullptr : &it->second;
}

std::vector<std::string> AnimationRegistry::propertyNames() const {
    std::vector<std::string> names;
    names.reserve(properties_.size());
    for (const auto& [key, p] : properties_) names.push_back(key);
    // The map's order is unspecified; sorting keeps error messages the same between runs.
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<AnimationRegistry::EventHandler>& AnimationRegistry::handlers(std::string_view method) const {
    // Static because the caller receives a reference, which must outlive this call.
    static const std::vector<EventHandler> kNone;
    auto it = events_.find(std::string(method));
    return it == events_.end() ? kNone : it->second;
}

const AnimationRegistry::BehaviourType* AnimationRegistry::behaviourType(std::type_index type) const {
    auto it = behaviours_.find(type);
    return it == behaviours_.end() ? nullptr : &it->second;
}

}  // namespace engine
