// Data assets from any bytes: the same text read as each of the game's data records (tuning data,
// level list, animator controller, animation clip), with every field's type and range checked.
#include "engine/anim/Anim.hpp"
#include "engine/scene/Codecs.hpp"
#include "engine/scene/JsonText.hpp"
#include "fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUpGame();
    engine::Json j;
    try {
        j = engine::parseJsonText(fuzz::text(data, size), "data/Fuzz.json");
    } catch (const engine::LoadError&) {
        return 0;
    }
    for (const char* name : {"StaticData", "Levels", "AnimatorController", "AnimationClip", "ParticleConfig"}) {
        const engine::ReflectedType* type = engine::types().find(name);
        if (!type || !type->makeRecord) __builtin_trap();  // the target would test nothing
        try {
            auto record = type->makeRecord();
            engine::LoadContext ctx("data/Fuzz.json", nullptr);
            engine::codec::loadFields(*type, record.get(), j, ctx, type->name);
            if (type->type == std::type_index(typeid(engine::AnimatorController)))
                static_cast<engine::AnimatorController*>(record.get())->prepare("data/Fuzz.json");
        } catch (const engine::LoadError&) {
        }
    }
    return 0;
}
