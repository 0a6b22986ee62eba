// Component type ids and names, known at run time (for the debug viewer and for traces).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::ecs {

using TypeId = std::uint32_t;

namespace detail {
TypeId registerType(std::string_view prettyFunction);

template <class T>
std::string_view prettyName() {
    return __PRETTY_FUNCTION__;
}
}  // namespace detail

// A small dense id per component type, assigned on first use.
template <class T>
TypeId typeId() {
    static const TypeId id = detail::registerType(detail::prettyName<T>());
    return id;
}

// The type's full name ("Quorvik::BallComponent") and its short name without namespace ("BallComponent").
const std::string& typeName(TypeId id);
const std::string& shortTypeName(TypeId id);
TypeId typeCount();

}  // namespace engine::ecs
