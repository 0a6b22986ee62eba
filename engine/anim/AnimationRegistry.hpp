// What animators can reach beyond the transform: properties and event methods of components, which
// other modules register at start-up by the component's registered type name.
//
//   engine::registerAnimatedProperty("Image", "color.a", [](engine::Component& c, float a) {
//       auto& image = static_cast<engine::Image&>(c);
//       engine::Color k = image.color();
//       k.a = a;
//       image.setColor(k);
//   });
//   engine::registerAnimationEvent("SceneFader", "LoadSceneByAnimator",
//                                  [](engine::Component& c) { static_cast<SceneFader&>(c).LoadSceneByAnimator(); });
//
// A clip's curve then keys "Image.color.a", and a clip's event naming "LoadSceneByAnimator" calls the method
// on every component of the animator's own object whose type registered it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class StateBehaviour;

using AnimatedPropertySetter = std::function<void(Component&, float)>;
using AnimationEventHandler = std::function<void(Component&)>;

// Registering the same property or method of the same type again replaces the earlier callback.
void registerAnimatedProperty(std::string componentTypeName, std::string propertyName, AnimatedPropertySetter setter);
void registerAnimationEvent(std::string componentTypeName, std::string methodName, AnimationEventHandler handler);

class AnimationRegistry {
public:
    struct Property {
        std::string componentType;  // "Image"
        std::string name;           // "color.a"
        AnimatedPropertySetter set;
    };
    struct EventHandler {
        std::string componentType;
        AnimationEventHandler call;
    };
    // How a registered state behaviour type is made, read and copied (see StateBehaviour.hpp).
    struct BehaviourType {
        std::shared_ptr<StateBehaviour> (*fromRecord)(std::shared_ptr<void> record) = nullptr;
        void* (*asRecord)(StateBehaviour& behaviour) = nullptr;
    };

    void addProperty(std::string componentType, std::string name, AnimatedPropertySetter setter);
    void addEvent(std::string componentType, std::string method, AnimationEventHandler handler);
    void addBehaviourType(std::type_index type, BehaviourType casts) { behaviours_[type] = casts; }

    // The property a curve names as "Type.property"; nullptr when nobody registered it. The pointer
    // stays valid for the program's life.
    const Property* property(std::string_view curveProperty) const;
    // Every registered curve property name, sorted (for error messages).
    std::vector<std::string> propertyNames() const;
    // The handlers of a method, by component type; empty when none.
    const std::vector<EventHandler>& handlers(std::string_view method) const;
    const BehaviourType* behaviourType(std::type_index type) const;

private:
    std::unordered_map<std::string, Property> properties_;  // node based: Property addresses are stable
    std::unordered_map<std::string, std::vector<EventHandler>> events_;
    std::unordered_map<std::type_index, BehaviourType> behaviours_;
};

AnimationRegistry& animationRegistry();

}  // namespace engine
