// The scene side of drawing: the drawing components' registration and the frame's 3D part.
#pragma once

#include "engine/render/Renderer.hpp"
#include "engine/render/SceneComponents.hpp"

#include <string>

namespace engine {

void registerRenderTypes();

// Fills the camera, light, sky, meshes, lines, particles and labels of `frame` from the active
// drawing components of the loaded scenes (the UI is added by the caller).
void collectSceneDraws(Renderer& renderer, RenderFrame& frame, float aspect);

// A UI sprite by name: "circle", "ring", "softcircle" are made in code; other names load
// assets/sprites/<name>.png once. An unknown name draws as a plain rectangle.
TextureId spriteTexture(Renderer& renderer, const std::string& name);

}  // namespace engine
