// The renderer's face. The renderer draws a plain description of one frame (RenderFrame): camera, light,
// sky gradient, mesh draws, ribbons, particle billboards, 3D text and the UI list. It knows no scene
// objects; the scene layer fills a RenderFrame each frame and hands it to Renderer::render.
//
//   engine::Renderer renderer;                       // with a current GL context (engine_window)
//   engine::RenderFrame frame;
//   frame.addMesh(renderer.mesh(engine::BuiltinMesh::Sphere), engine::trs(pos, rot, scale), colour);
//   frame.addUiText("Level 3", {540, 1700}, 64, engine::Color::white(), engine::HorizontalAlign::Centre);
//   renderer.render(frame, width, height);
//
// Font (metrics, measure, layout) and ParticleSim work without a GPU, for headless runs.
#pragma once

#include "engine/render/Font.hpp"
#include "engine/render/Handles.hpp"
#include "engine/render/MeshData.hpp"
#include "engine/render/ParticleSim.hpp"
#include "engine/render/PixelImage.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderFrame.hpp"
#include "engine/render/Renderer.hpp"
