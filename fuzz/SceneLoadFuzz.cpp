// Scenes and prefabs from any bytes: reading and building either ends in a built tree or in one
// LoadError; never a crash, a sanitizer report or a hang. Only loads: plays nothing.
//   {"objects": [...]} is built as a scene, {"object": {...}} as a prefab.
#include "engine/scene/AssetLibrary.hpp"
#include "engine/scene/JsonText.hpp"
#include "engine/scene/Scene.hpp"
#include "fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUpGame();
    try {
        const engine::Json j = engine::parseJsonText(fuzz::text(data, size), "scenes/Fuzz.json");
        engine::Scene scene("Fuzz", -1, false);
        if (j.is_object() && j.contains("object"))
            engine::buildObjects(scene, j["object"], "prefabs/Fuzz.json", "object", engine::BuildKind::Prefab);
        else if (j.is_object() && j.contains("objects"))
            engine::buildObjects(scene, j["objects"], "scenes/Fuzz.json", "objects", engine::BuildKind::Scene);
    } catch (const engine::LoadError&) {
    }
    return 0;
}
