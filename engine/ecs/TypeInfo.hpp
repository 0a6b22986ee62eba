// Component type ids and names, known at run time (for the debug viewer and for traces).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::ecs {

using TypeId = std::uint32_t;

namespace detail {
inline constexpr TypeId kUnassigned = ~TypeId{0};

// Assigns the slot's id under a lock unless another thread got there first; returns the id.
TypeId registerType(std::string_view prettyFunction, std::atomic<TypeId>& slot);

// "Quorvik::Outer<Quorvik::Inner>" -> "Outer<Quorvik::Inner>": namespaces off, template arguments kept.
std::string withoutNamespaces(std::string_view fullName);

template <class T>
std::string_view prettyName() {
    return __PRETTY_FUNCTION__;
}

template <class T>
struct TypeSlot {
    static inline std::atomic<TypeId> id{kUnassigned};  // constant-initialised: no guard on the read
};

template <class T>
[[gnu::noinline]] TypeId assignTypeId() {
    return registerType(prettyName<T>(), TypeSlot<T>::id);
}
}  // namespace detail

// A small dense id per component type, assigned on first use. Every component access asks for it,
// so the read is a plain load; the first use takes the out-of-line path.
template <class T>
TypeId typeId() {
    const TypeId id = detail::TypeSlot<T>::id.load(std::memory_order_acquire);
    if (id != detail::kUnassigned) [[likely]]
        return id;
    return detail::assignTypeId<T>();
}

namespace detail {
// The id, or kUnassigned before the type's first use: for lookups in tables indexed by type id,
// where kUnassigned is out of range and so takes the same path as a type the table has not seen.
template <class T>
TypeId typeIdIfAssigned() {
    return TypeSlot<T>::id.load(std::memory_order_acquire);
}
}  // namespace detail

// The type's full name ("Quorvik::BallComponent") and its short name without namespace ("BallComponent").
const std::string& typeName(TypeId id);
const std::string& shortTypeName(TypeId id);
TypeId typeCount();

}  // namespace engine::ecs
