/*
 * Hands out component type ids and keeps their names. registerType gives each new type the next
 * index and appends its full and short name to two parallel lists, so a name is found by using the
 * id as the position.
 */
#include "engine/ecs/TypeInfo.hpp"

#include <mutex>
#include <vector>

namespace engine::ecs {
namespace {
struct Names {
    std::vector<std::string> full;
    std::vector<std::string> brief;
};
Names& names() {
    static Names n;
    return n;
}

// "... prettyName() [with T = Quorvik::BallComponent; ...]" -> "Quorvik::BallComponent"
std::string extractTypeName(std::string_view pretty) {
    const std::string_view marker = "T = ";
    auto start = pretty.find(marker);
    if (start == std::string_view::npos) return std::string(pretty);
    start += marker.size();
    // Without a terminator `end` is npos, and substr takes the rest of the string.
    auto end = pretty.find_first_of(";]", start);
    return std::string(pretty.substr(start, end - start));
}
}  // namespace

namespace detail {
std::string withoutNamespaces(std::string_view full) {
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i] == '<') ++depth;
        if (full[i] == '>') --depth;
        // The last separator outside angle brackets wins: "A::B::C<D::E>" cuts at 6 and gives
        // "C<D::E>".
        if (depth == 0 && full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 2;
    }
    return std::string(full.substr(cut));
}

TypeId registerType(std::string_view prettyFunction, std::atomic<TypeId>& slot) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // Another thread may have registered the type while this one waited. The mutex already orders
    // this load, so relaxed is enough.
    if (const TypeId id = slot.load(std::memory_order_relaxed); id != kUnassigned) return id;
    Names& n = names();
    n.full.push_back(extractTypeName(prettyFunction));
    n.brief.push_back(withoutNamespaces(n.full.back()));
    const auto id = static_cast<TypeId>(n.full.size() - 1);
    // Stored after both names are appended; the release pairs with the acquire load in typeId.
    slot.store(id, std::memory_order_release);
    return id;
}
}  // namespace detail

const std::string& typeName(TypeId id) { return names().full.at(id); }
const std::string& shortTypeName(TypeId id) { return names().brief.at(id); }
TypeId typeCount() { return static_cast<TypeId>(names().full.size()); }

}  // namespace engine::ecs
