/*
 * Edits and checks triangle meshes held as parallel arrays of positions, normals and optional
 * colours, with an optional index list. An empty index list means each three consecutive vertices
 * form a triangle, and the methods here handle both forms. validate() states the rules the arrays
 * must keep, and isClosed() calls it before it follows any index. The normal and flattening
 * methods index positions directly, so they count on those rules already holding.
 */
#include "engine/render/MeshData.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

// Adds a transformed, tinted copy of the other mesh after the existing vertices. The vertex count
// taken first is the offset for the new indices, so it must be read before anything is pushed.
void MeshData::append(const MeshData& other, const Matrix4& transform, Color tint) {
    const auto base = std::uint32_t(positions.size());
    const glm::mat3 linear{transform};
    // Normals transform by the cofactor matrix (the inverse transpose up to scale); a mirroring transform
    // also flips the winding, which the index swap below undoes.
    const glm::mat3 cofactor{glm::cross(linear[1], linear[2]), glm::cross(linear[2], linear[0]),
                             glm::cross(linear[0], linear[1])};
    // The dot product is the determinant of the linear part, negative when the transform mirrors.
    // Scaling by (-1, 1, 1) gives -1.
    const bool mirrored = glm::dot(linear[0], cofactor[0]) < 0.f;
    const bool keepColors = !colors.empty() || !other.colors.empty() || !(tint == Color::white());
    // Colours are either absent or one per vertex, so vertices that had none become white before
    // tinted ones follow.
    if (keepColors && colors.size() < positions.size()) colors.resize(positions.size(), Color::white());

    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vector3(transform * glm::vec4(other.positions[i], 1.f)));
        Vector3 n = i < other.normals.size() ? cofactor * other.normals[i] : Vector3{0.f, 1.f, 0.f};
        // The cofactor matrix carries the determinant's sign. Under scale (-1, 1, 1) the normal
        // (0, 1, 0) comes out as (0, -1, 0), and this turns it back.
        if (mirrored) n = -n;
        const float length = glm::length(n);
        // A normal flattened to zero, as by a zero scale, becomes straight up instead of dividing
        // by zero.
        normals.push_back(length > 0.f ? n / length : Vector3{0.f, 1.f, 0.f});
        if (keepColors) {
            const Color c = i < other.colors.size() ? other.colors[i] : Color::white();
            colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        }
    }
    // A triangle list without indices on either side: give both an explicit index list.
    if (indices.empty() && base > 0) {
        for (std::uint32_t i = 0; i < base; ++i) indices.push_back(i);
    }
    // Marks where the added corners begin, so the winding swap leaves the existing triangles
    // alone.
    const std::size_t firstNew = indices.size();
    if (other.indices.empty()) {
        for (std::uint32_t i = 0; i < std::uint32_t(other.positions.size()); ++i) indices.push_back(base + i);
    } else {
        for (std::uint32_t index : other.indices) indices.push_back(base + index);
    }
    if (mirrored) {
        for (std::size_t t = firstNew; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
    }
}

// Sums the face normals around each vertex and normalises the sums. Smoothing follows shared
// indices, not shared places: two vertices at one position keep separate normals, and a mesh
// without indices comes out flat shaded.
void MeshData::computeSmoothNormals() {
    normals.assign(positions.size(), Vector3{0.f});
    const std::size_t count = indices.empty() ? positions.size() : indices.size();
    for (std::size_t t = 0; t + 2 < count; t += 3) {
        const std::uint32_t a = indices.empty() ? std::uint32_t(t) : indices[t];
        const std::uint32_t b = indices.empty() ? std::uint32_t(t + 1) : indices[t + 1];
        const std::uint32_t c = indices.empty() ? std::uint32_t(t + 2) : indices[t + 2];
        // Left unnormalised on purpose: its length is twice the triangle's area, so larger faces
        // weigh more. Legs of 1 and 2 at a right angle give length 2, for an area of 1.
        const Vector3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& n : normals) {
        const float length = glm::length(n);
        n = length > 0.f ? n / length : Vector3{0.f, 1.f, 0.f};
    }
}

// Gives each triangle its own three vertices, all with the face normal, and drops the index list.
// A quad of 4 vertices and 6 indices becomes 6 vertices without indices. The result is built aside
// because the old arrays are read until the end.
void MeshData::makeFlat() {
    MeshData flat;
    const std::size_t count = indices.empty() ? positions.size() : indices.size();
    flat.positions.reserve(count);
    flat.normals.reserve(count);
    for (std::size_t t = 0; t + 2 < count; t += 3) {
        std::uint32_t corner[3];
        for (int k = 0; k < 3; ++k) corner[k] = indices.empty() ? std::uint32_t(t + k) : indices[t + k];
        const Vector3 face = glm::cross(positions[corner[1]] - positions[corner[0]],
                                        positions[corner[2]] - positions[corner[0]]);
        const float length = glm::length(face);
        const Vector3 n = length > 0.f ? face / length : Vector3{0.f, 1.f, 0.f};
        for (std::uint32_t k : corner) {
            flat.positions.push_back(positions[k]);
            flat.normals.push_back(n);
            if (!colors.empty()) flat.colors.push_back(colors[k]);
        }
    }
    *this = std::move(flat);
}

// Centres the sphere on the bounding box, then takes the farthest vertex as the radius. This
// encloses every vertex but is not always the smallest such sphere. Corners (0,0,0), (4,0,0) and
// (0,2,0) give centre (2,1,0) and radius √5.
void MeshData::boundingSphere(Vector3& centre, float& radius) const {
    if (positions.empty()) {
        centre = Vector3{0.f};
        radius = 0.f;
        return;
    }
    Vector3 lo = positions.front();
    Vector3 hi = positions.front();
    for (const Vector3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    centre = (lo + hi) * 0.5f;
    float r2 = 0.f;
    // Squared distances are compared, so a single square root at the end is enough.
    for (const Vector3& p : positions) r2 = std::max(r2, glm::dot(p - centre, p - centre));
    radius = std::sqrt(r2);
}

bool MeshData::isClosed() const {
    const std::size_t corners = indices.empty() ? positions.size() : indices.size();
    if (corners < 3 || !validate().empty()) return false;
    // Vertices at the same place (within a hair of the mesh's size) are one point.
    Vector3 centre{0.f};
    float radius = 0.f;
    boundingSphere(centre, radius);
    // The floor on the radius keeps the cell above zero when all vertices coincide, since
    // positions are divided by it.
    const float cell = std::max(radius, 1e-6f) * 1e-5f;
    std::unordered_map<std::uint64_t, std::uint32_t> pointIds;
    std::vector<std::uint32_t> point(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vector3 q = glm::round((positions[i] - centre) / cell);
        // Packs three grid coordinates into 21 bits each. Offsets from the centre are at most the
        // radius, so a coordinate stays within about 100000 either way, well inside the signed
        // 21-bit range of about a million; the mask keeps negative values distinct.
        const auto key = (std::uint64_t(std::int64_t(q.x) & 0x1FFFFF) << 42) |
                         (std::uint64_t(std::int64_t(q.y) & 0x1FFFFF) << 21) | std::uint64_t(std::int64_t(q.z) & 0x1FFFFF);
        // emplace leaves an existing entry alone, so the first vertex in a cell sets the id and
        // later ones get the same id back.
        point[i] = pointIds.emplace(key, std::uint32_t(pointIds.size())).first->second;
    }
    // Each directed edge counts +1, its reverse -1: a closed surface sums to zero on every edge.
    std::unordered_map<std::uint64_t, int> edges;
    const auto corner = [&](std::size_t c) { return point[indices.empty() ? c : indices[c]]; };
    for (std::size_t t = 0; t + 2 < corners; t += 3) {
        const std::uint32_t p[3] = {corner(t), corner(t + 1), corner(t + 2)};
        // A triangle with two corners at one point has no area, and its edges would add nothing to
        // the balance.
        if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0]) continue;
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t a = p[e];
            const std::uint32_t b = p[(e + 1) % 3];
            const bool forward = a < b;
            // Smaller id first, so both directions share one key. Triangle 0, 1, 2 adds +1 to
            // edges 0-1 and 1-2 and -1 to 0-2; a neighbour running 1 to 0 brings 0-1 back to zero.
            // Two neighbours wound the same way along an edge leave 2 or -2, so inconsistent
            // winding also counts as open.
            const std::uint64_t key = (std::uint64_t(forward ? a : b) << 32) | (forward ? b : a);
            edges[key] += forward ? 1 : -1;
        }
    }
    return std::all_of(edges.begin(), edges.end(), [](const auto& edge) { return edge.second == 0; });
}

// Returns the first problem found, or an empty string when the mesh passes. Colours may be missing
// altogether, but normals may not.
std::string MeshData::validate() const {
    if (positions.empty()) return "no vertices";
    if (normals.size() != positions.size()) {
        return std::to_string(normals.size()) + " normals for " + std::to_string(positions.size()) + " vertices";
    }
    if (!colors.empty() && colors.size() != positions.size()) {
        return std::to_string(colors.size()) + " colours for " + std::to_string(positions.size()) + " vertices";
    }
    const std::size_t count = indices.empty() ? positions.size() : indices.size();
    // Four indices fail here, for example, as one triangle and a stray corner.
    if (count % 3 != 0) return std::to_string(count) + " corners is not a whole number of triangles";
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= positions.size()) {
            return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", past the " +
                   std::to_string(positions.size()) + " vertices";
        }
    }
    return {};
}

}  // namespace engine
