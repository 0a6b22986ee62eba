// The Java bridge on the desktop: there is no Java, so every operation throws JavaBridgeError naming the
// call and saying "the Java bridge is not available on this platform". Inside engine/platform: the game
// sees JavaBridge only.
#pragma once

#include "engine/platform/JavaBridge.hpp"

namespace engine {

class DesktopJavaBridge final : public JavaBridge {
public:
    bool available() const override { return false; }
    JavaClass openClass(std::string_view className) override;
    int staticIntField(const JavaClass& owner, std::string_view field) override;
    JavaObject staticObjectField(const JavaClass& owner, std::string_view field, std::string_view type) override;
    JavaObject objectField(const JavaObject& owner, std::string_view field, std::string_view type) override;
    bool callBooleanMethod(const JavaObject& target, std::string_view method, const std::vector<int>& arguments) override;
};

}  // namespace engine
