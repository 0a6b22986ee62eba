// The Android Java bridge: the few calls the game makes into Java (reading a class's constants and fields,
// asking an object a yes/no question). Only a phone build has Java; on the desktop every operation throws
// JavaBridgeError, which callers catch to carry on without what they asked for (or check available() first).
// A phone build adds its implementation beside DesktopJavaBridge and returns it from javaBridge().
#pragma once

#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace engine {

class JavaBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An opaque reference to a class or an object on the Java side, made by the bridge. Copies share it; the
// last copy lets it go (a phone bridge drops its global reference then). An empty one refers to nothing.
class JavaRef {
public:
    explicit operator bool() const { return ref_ != nullptr; }

private:
    friend class JavaBridge;
    std::shared_ptr<void> ref_;
};

class JavaClass : public JavaRef {};
class JavaObject : public JavaRef {};

class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    JavaBridge() = default;
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;

    // False where there is no Java: every operation below then throws.
    virtual bool available() const = 0;

    // The class of that fully qualified name ("com.example.Vibration" or "com/example/Vibration").
    virtual JavaClass openClass(std::string_view className) = 0;
    virtual int staticIntField(const JavaClass& owner, std::string_view field) = 0;
    // `type` is the field's type signature, as Java writes it ("Landroid/os/Vibrator;").
    virtual JavaObject staticObjectField(const JavaClass& owner, std::string_view field, std::string_view type) = 0;
    virtual JavaObject objectField(const JavaObject& owner, std::string_view field, std::string_view type) = 0;
    // Calls `boolean method(int...)` on the object, with as many int parameters as `arguments` holds.
    virtual bool callBooleanMethod(const JavaObject& target, std::string_view method, const std::vector<int>& arguments) = 0;

protected:
    // For implementations: wrapping their own references in handles, and reading them back.
    template <class Handle>
    static Handle makeHandle(std::shared_ptr<void> ref) {
        Handle handle;
        handle.ref_ = std::move(ref);
        return handle;
    }
    static void* refOf(const JavaRef& handle) { return handle.ref_.get(); }
};

// The game's bridge: on the desktop, one whose every operation throws.
JavaBridge& javaBridge();

}  // namespace engine
