/*
 * Stands in for Java where there is none: each operation passes its own name and the class, field
 * or method asked for to one helper, which throws. No handle or value is ever returned.
 */
#include "engine/platform/DesktopJavaBridge.hpp"

#include <string>

namespace engine {
namespace {

// Being noreturn lets the callers below end without a return statement although they promise a
// value.
[[noreturn]] void unavailable(std::string_view operation, std::string_view what) {
    throw JavaBridgeError("JavaBridge::" + std::string(operation) + "(\"" + std::string(what) +
                          "\"): the Java bridge is not available on this platform");
}

}  // namespace

JavaClass DesktopJavaBridge::openClass(std::string_view className) { unavailable("openClass", className); }

int DesktopJavaBridge::staticIntField(const JavaClass&, std::string_view field) { unavailable("staticIntField", field); }

JavaObject DesktopJavaBridge::staticObjectField(const JavaClass&, std::string_view field, std::string_view) {
    unavailable("staticObjectField", field);
}

JavaObject DesktopJavaBridge::objectField(const JavaObject&, std::string_view field, std::string_view) {
    unavailable("objectField", field);
}

bool DesktopJavaBridge::callBooleanMethod(const JavaObject&, std::string_view method, const std::vector<int>&) {
    unavailable("callBooleanMethod", method);
}

}  // namespace engine
