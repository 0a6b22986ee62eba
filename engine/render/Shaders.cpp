/*
 * Holds the GLSL text of five vertex and fragment pairs: lit meshes, shadow depth, sky, flat
 * overlay quads and outlines. The shadow pair draws the depth map that the lit fragment shader
 * compares against, so that map has to be filled before the lit meshes are drawn. The mesh shaders
 * share attribute locations: position at 0 and the instance matrix at 3 to 6. The header include
 * is needed for linking, because its extern declarations give these const objects external
 * linkage.
 */
#include "engine/render/Shaders.hpp"

namespace engine::render_detail::shaders {

// The dot product of m[0] and cofactor[0] is the determinant of the model's 3x3 part, so a
// negative value means a mirrored mesh. Squaring aColor pairs with the square root at the end of
// kLitFragment: a stored 0.5 becomes 0.25 for lighting, and 0.5 again if nothing changes it. aTint
// is already linear and is not squared. The shadow offset runs from 0.5 times uShadowNormalOffset
// facing the light to 1.5 times when edge-on or turned away.
const std::string_view kLitVertex = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;  // linear colour of the draw

uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;  // world to shadow-map coordinates (0..1) and depth (0..1)
uniform vec3 uToLight;
uniform float uShadowNormalOffset;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vShadow;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals go through the cofactor matrix, which handles non-uniform scale; a mirroring model
    // matrix turns it inside out, so flip it back.
    mat3 m = mat3(model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vec3 n = cofactor * aNormal;
    if (dot(m[0], cofactor[0]) < 0.0) n = -n;
    n = normalize(n);
    vWorld = world.xyz;
    vNormal = n;
    vColor = vec4(aColor.rgb * aColor.rgb * aTint.rgb, aColor.a * aTint.a);  // sRGB to linear, gamma 2
    // Look the shadow up a little off the surface, more so on slopes facing away from the light.
    float slope = 1.0 - clamp(dot(n, uToLight), 0.0, 1.0);
    vShadow = (uShadowMatrix * vec4(world.xyz + n * (uShadowNormalOffset * (0.5 + slope)), 1.0)).xyz;
    gl_Position = uViewProj * world;
}
)glsl";

// The single tap is multiplied by 4 so that both variants of sunlight() share the final factor of
// 0.25. The wrapped diffuse reaches zero at nDotL = -0.35 and is still about 0.26 at nDotL = 0,
// while the highlight is cut off below 0. The shadow dims diffuse and specular, but not ambient or
// rim. With fog from 20 to 60, uFog is (20, 0.025) and a point 40 away is half fogged; uFog.y = 0
// turns fog off.
const std::string_view kLitFragment = R"glsl(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vShadow;

uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform float uShadowStrength;
uniform vec3 uToLight;
uniform vec3 uLightColor;     // linear, times intensity
uniform vec3 uAmbientSky;     // linear
uniform vec3 uAmbientGround;  // linear
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;       // linear
uniform vec2 uFog;            // start distance, 1 / (end - start); 0 when there is no fog

layout(location = 0) out vec4 oColor;

float sunlight(vec3 s) {
#ifdef SHADOW_ONE_TAP
    // One bilinear comparison: a 2x2-texel edge, a quarter of the sampling on a software rasteriser.
    float sum = texture(uShadowMap, s) * 4.0;
#else
    // Four bilinear comparisons: a soft 3x3-texel edge.
    vec2 d = uShadowTexel * 0.75;
    float sum = texture(uShadowMap, vec3(s.xy + vec2(-d.x, -d.y), s.z))
              + texture(uShadowMap, vec3(s.xy + vec2( d.x, -d.y), s.z))
              + texture(uShadowMap, vec3(s.xy + vec2(-d.x,  d.y), s.z))
              + texture(uShadowMap, vec3(s.xy + vec2( d.x,  d.y), s.z));
#endif
    // Outside the map (or past its far side) nothing casts a shadow.
    float inside = step(0.0, s.x) * step(s.x, 1.0) * step(0.0, s.y) * step(s.y, 1.0) * step(s.z, 1.0);
    return mix(1.0, mix(1.0, sum * 0.25, inside), uShadowStrength);
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uCameraPosition - vWorld;
    float distance = length(toEye);
    vec3 v = toEye / max(distance, 1e-5);
    float nDotL = dot(n, uToLight);
    // Wrapped diffuse: the light reaches a little past the terminator, which reads soft and friendly.
    float diffuse = clamp((nDotL + 0.35) / 1.35, 0.0, 1.0);
    float sun = sunlight(vShadow);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(uToLight + v);
    // Powers by repeated squaring: far cheaper than pow() on a software rasteriser.
    float s1 = max(dot(n, h), 0.0);
    float s2 = s1 * s1;
    float s4 = s2 * s2;
    float s8 = s4 * s4;
    float s16 = s8 * s8;
    float specular = s16 * s16 * s16 * 0.3 * step(0.0, nDotL);  // shininess 48
    float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float rim = edge * edge * edge * 0.25;
    vec3 color = vColor.rgb * (ambient + uLightColor * (diffuse * sun))
               + uLightColor * (specular * sun) + uAmbientSky * rim;
    float fog = clamp((distance - uFog.x) * uFog.y, 0.0, 1.0);
    color = mix(color, uFogColor, fog);
    oColor = vec4(sqrt(max(color, vec3(0.0))), vColor.a);  // linear to sRGB, gamma 2
}
)glsl";

// Must place vertices just as kLitVertex does, since the lit pass looks up the same surface in
// this map; a change to the model transform belongs in both.
const std::string_view kShadowVertex = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;

uniform mat4 uLightViewProj;

void main() {
    gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)glsl";

// Empty because the pass needs no colour: the depth of each fragment is written without any shader
// code.
const std::string_view kShadowFragment = R"glsl(
void main() {
}
)glsl";

// No matrix is applied and w is 1, so positions reach the screen without perspective and the
// caller must supply them in clip space.
const std::string_view kSkyVertex = R"glsl(
layout(location = 0) in vec3 aPosition;  // clip coordinates on the far plane
layout(location = 2) in vec4 aColor;

out vec4 vColor;

void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition, 1.0);
}
)glsl";

// Writes the interpolated colour as it is, without the square root of the lit shader, so the
// vertex colours must already be sRGB.
const std::string_view kSkyFragment = R"glsl(
in vec4 vColor;
layout(location = 0) out vec4 oColor;

void main() {
    oColor = vColor;
}
)glsl";

// vParams is flat so that the mode is not blended between corners. The vertices of one quad should
// carry equal params and equal half sizes; only the local x and y vary across it.
const std::string_view kOverlayVertex = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;   // local x, y from the shape's centre; half width, half height
layout(location = 4) in vec4 aParams;  // corner radius, mode, textured (0 or 1), unused

uniform mat4 uMatrix;

out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
flat out vec4 vParams;

void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vParams = aParams;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)glsl";

// The variable box is the signed distance to a rounded rectangle, negative inside. With half size
// 50 by 20 and radius 8, the point (50, 0) gives q = (8, -12) and a distance of 0, so alpha is
// halved exactly on the edge. Dividing by fwidth keeps that edge about one pixel wide at any
// scale. In mode 3 the local coordinates must reach length 1 at the rim; halfway out the fade is
// 0.75 squared, about 0.56. Other modes output the plain vertex colour.
const std::string_view kOverlayFragment = R"glsl(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
flat in vec4 vParams;

uniform sampler2D uTexture;

layout(location = 0) out vec4 oColor;

void main() {
    // Sampled and differentiated before any branch, so derivatives are well defined.
    vec4 texel = texture(uTexture, vUv);
    float radius = vParams.x;
    vec2 q = abs(vShape.xy) - vShape.zw + radius;
    float box = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float boxWidth = max(fwidth(box), 1e-5);
    float sdfWidth = max(fwidth(texel.r), 1e-4) * 0.7;

    int mode = int(vParams.y + 0.5);
    vec4 color = vColor;
    if (mode == 1) {          // rounded rectangle, optionally textured; anti-aliased edge
        color *= mix(vec4(1.0), texel, vParams.z);
        color.a *= clamp(0.5 - box / boxWidth, 0.0, 1.0);
    } else if (mode == 2) {   // signed-distance-field glyph
        color.a *= smoothstep(0.5 - sdfWidth, 0.5 + sdfWidth, texel.r);
    } else if (mode == 3) {   // soft round sprite
        float fade = clamp(1.0 - dot(vShape.xy, vShape.xy), 0.0, 1.0);
        color.a *= fade * fade;
    }
    oColor = color;
}
)glsl";

// --- outlines ---------------------------------------------------------------------------------------

const std::string_view kOutlineVertex = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;  // the grown hull's model matrix
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;    // linear colour, alpha

uniform mat4 uViewProj;

out vec3 vWorld;
out vec4 vColor;

void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = aTint;
    gl_Position = uViewProj * world;
}
)glsl";

// Uses the same fog formula and square root as kLitFragment, so an outline fades at the same rate
// as its mesh; change them together.
const std::string_view kOutlineFragment = R"glsl(
in vec3 vWorld;
in vec4 vColor;

uniform vec3 uCameraPosition;
uniform vec3 uFogColor;  // linear
uniform vec2 uFog;       // start distance, 1 / (end - start); 0 when there is no fog

layout(location = 0) out vec4 oColor;

void main() {
    // Unlit, so the border reads the same in sun and shade; the fog still takes it with its object.
    float fog = clamp((length(uCameraPosition - vWorld) - uFog.x) * uFog.y, 0.0, 1.0);
    vec3 color = mix(vColor.rgb, uFogColor, fog);
    oColor = vec4(sqrt(max(color, vec3(0.0))), vColor.a);  // linear to sRGB, gamma 2
}
)glsl";

}  // namespace engine::render_detail::shaders
