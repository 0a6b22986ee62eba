/*
 * Appends draw records to per-kind lists in call order, for a renderer to read later. A polyline's
 * points go into one shared pool, and its record keeps only a range into it.
 */
#include "engine/render/RenderFrame.hpp"

namespace engine {

void RenderFrame::clear() {
    meshes.clear();
    outlines.clear();
    // Ranges and their points must be emptied together, or a leftover range would index missing or
    // unrelated points.
    polylines.clear();
    polylinePoints.clear();
    billboards.clear();
    labels.clear();
    ui.clear();
}

void RenderFrame::addMesh(MeshId mesh, const Matrix4& model, Color color, bool castsShadow, bool blended) {
    meshes.push_back(MeshDraw{mesh, model, color, castsShadow, blended});
}

void RenderFrame::addOutline(MeshId mesh, const Matrix4& model, Color color, float width, std::uint32_t group) {
    if (color.a <= 0.f || width <= 0.f) return;
    outlines.push_back(OutlineDraw{mesh, model, color, width, group});
}

void RenderFrame::addPolyline(std::span<const Vector3> points, float width, Color color) {
    if (points.size() < 2) return;
    PolylineDraw line;
    // Taken before the insert below: with 5 points pooled, a 3-point line gets first 5, count 3.
    line.first = std::uint32_t(polylinePoints.size());
    line.count = std::uint32_t(points.size());
    line.width = width;
    line.color = color;
    polylinePoints.insert(polylinePoints.end(), points.begin(), points.end());
    polylines.push_back(line);
}

// The reference lets callers set further fields, such as clip; adding another UI item may move the
// storage and invalidate it.
UiDraw& RenderFrame::addUiRect(PixelRect rect, Color color, float cornerRadius, TextureId texture) {
    UiDraw& item = ui.emplace_back();
    item.kind = UiDraw::Kind::Rect;
    item.rect = rect;
    item.color = color;
    item.cornerRadius = cornerRadius;
    item.texture = texture;
    return item;
}

UiDraw& RenderFrame::addUiText(std::string_view text, Vector2 position, float pixelSize, Color color,
                               HorizontalAlign align, FontWeight weight) {
    UiDraw& item = ui.emplace_back();
    item.kind = UiDraw::Kind::Text;
    item.text.assign(text);
    item.position = position;
    item.pixelSize = pixelSize;
    item.color = color;
    item.align = align;
    item.weight = weight;
    return item;
}

}  // namespace engine
