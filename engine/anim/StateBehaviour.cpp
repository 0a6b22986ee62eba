/*
 * Creates state behaviours through the type registry, either as a copy of an existing one or from
 * JSON. Both paths need the type's reflected record and its pair of casts, make an untyped record,
 * fill its fields, and let fromRecord turn it into a StateBehaviour pointer.
 */
#include "engine/anim/StateBehaviour.hpp"

namespace engine {

std::shared_ptr<StateBehaviour> cloneStateBehaviour(StateBehaviour& behaviour) {
    StateBehaviour& b = behaviour;
    // typeid on a reference to a polymorphic class gives the dynamic type, so the derived
    // behaviour is looked up, not the base.
    const std::type_index type(typeid(b));
    const ReflectedType* rt = types().find(type);
    const AnimationRegistry::BehaviourType* casts = animationRegistry().behaviourType(type);
    if (!rt || !rt->makeRecord || !casts)
        throw std::logic_error(std::string("state behaviour type not registered: ") + type.name());
    std::shared_ptr<void> record = rt->makeRecord();
    CloneContext ctx;
    codec::copyFields(*rt, record.get(), casts->asRecord(behaviour), ctx);
    return casts->fromRecord(std::move(record));
}

void FieldCodec<std::shared_ptr<StateBehaviour>>::load(std::shared_ptr<StateBehaviour>& v, const Json& j,
                                                       LoadContext& ctx, const std::string& path) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        ctx.fail(path, "expected a state behaviour such as {\"type\": \"RandomBlend\", ...}, found " + codec::describe(j));
    const std::string name = j["type"].get<std::string>();
    const ReflectedType* rt = types().find(name);
    const AnimationRegistry::BehaviourType* casts = rt ? animationRegistry().behaviourType(rt->type) : nullptr;
    if (!rt || !rt->makeRecord || !casts) ctx.fail(path + ".type", "unknown state behaviour type \"" + name + "\"");
    std::shared_ptr<void> record = rt->makeRecord();
    // Works on a copy without "type", which picks the class and is not one of its fields.
    Json fields = j;
    fields.erase("type");
    codec::loadFields(*rt, record.get(), fields, ctx, path);
    v = casts->fromRecord(std::move(record));
}

}  // namespace engine
