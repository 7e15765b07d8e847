/*
 * Supplies the GLSL text that goes ahead of a shader's own source, one string per stage, both
 * opening with the same per-frame uniform block. The vertex helpers work out world normals, shadow
 * map positions and clip distances; the shader hands the results on, and the fragment helpers turn
 * them into shadow, ambient and fog factors. RW_SHADOW_TAPS and RW_FLAT_FOG are tested by the
 * preprocessor inside this text, so they must be defined ahead of it, and RW_FLAT_FOG in both
 * stages alike, since one declares the flat fog outputs and the other the matching inputs.
 */
#include "engine/render/shader_prelude.h"

#include <string>

namespace engine::render::detail {

namespace {

// Only mat4 and vec4 members, so std140 adds no padding: six matrices fill bytes 0 to 383, ten
// vectors bytes 384 to 543. Whatever fills the buffer must keep this order. Spare components carry
// values of their own: u_lightColor.w is the shadow strength, u_shadowParams.y the tap offset in
// map coordinates, z and w the distances where shadows start and finish fading; u_shadowFilter
// holds tap count, depth bias and normal push.
constexpr const char* kFrameBlock = R"(
layout(std140) uniform Frame {
    mat4 u_view;
    mat4 u_projection;
    mat4 u_viewProjection;
    mat4 u_skyInverse;
    mat4 u_shadowMatrix;
    mat4 u_lightViewProjection;
    vec4 u_cameraPosition;
    vec4 u_lightDirection;
    vec4 u_lightColor;
    vec4 u_ambientSky;
    vec4 u_ambientGround;
    vec4 u_fogColor;
    vec4 u_fogParams;
    vec4 u_shadowParams;
    vec4 u_shadowFilter;
    vec4 u_clipPlane;
};
)";

// The mat4 attribute takes four locations, 4 to 7, so a further attribute starts at 8. In rw_sin,
// x = pi/6 gives u = 1/12 and p = 0.5556, which the last line bends to 0.5. A negative clip
// distance cuts the point away once that plane is enabled, so an all-zero plane cuts nothing.
// rw_shadowNormal drops the matrix's translation because it yields an offset to add to
// rw_shadowCoord's result, not a place in the map.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_colour;
// The model matrix is a vertex attribute: one value for a single draw, one
// per copy for an instanced draw (copies of one mesh in one material drawn by
// one call). Shaders use the name below either way.
layout(location = 4) in mat4 a_model;
#define u_model a_model

// A normal turned into the world, unit length. Its direction is the normal
// matrix's (the inverse transpose of the model's 3x3), found without reading
// that matrix: every vertex fetches each matrix column it reads, so three
// cross products cost less. They make the cofactor matrix, the inverse
// transpose times the determinant, whose sign keeps the normals of a
// mirrored copy pointing out (and which, unlike the inverse, is still there
// for a model flattened to a sheet).
vec3 rw_worldNormal(vec3 normal) {
    mat3 m = mat3(u_model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    return normalize(cofactor * (dot(m[0], cofactor[0]) < 0.0 ? -normal : normal));
}

// sin(x) for two angles at once, to within 0.1%: a parabola through each
// half period, bent towards the sine. The built-ins cost the vertex stage
// about twice as much (measured on the wind's bend), and the wind needs no more.
vec2 rw_sin(vec2 x) {
    vec2 u = fract(x * 0.15915494 + 0.5) - 0.5; // x / 2 pi, in -1/2..1/2
    vec2 p = u * (8.0 - 16.0 * abs(u));
    return p + 0.225 * p * (abs(p) - 1.0);
}

// Every vertex shader calls this so a camera's clip plane (the water mirror's)
// works whatever is drawn.
void rw_clip(vec3 world) {
    gl_ClipDistance[0] = dot(vec4(world, 1.0), u_clipPlane);
}

// Where a world point falls in the shadow map (u, v, depth), and how far one
// unit of normal moves it there. The light's projection is orthographic, so
// both are affine in the point: worked out per vertex, they interpolate to
// exactly what a per-pixel product would give, for a fraction of the price.
vec3 rw_shadowCoord(vec3 world) {
    return (u_shadowMatrix * vec4(world, 1.0)).xyz;
}
vec3 rw_shadowNormal(vec3 normal) {
    return mat3(u_shadowMatrix) * normal * u_shadowFilter.z;
}

// The software rasteriser reads a uniform at every pixel with a bounds check
// for each of its components, while a flat input costs it next to nothing. A
// shader with few vertices and many pixels (the water) defines RW_FLAT_FOG
// and calls rw_passFog() in its vertex stage: its fragment stage then takes
// the fog's constants from flat inputs instead of the frame's block.
#ifdef RW_FLAT_FOG
flat out vec4 rw_fogParams;
flat out vec3 rw_fogColor;
void rw_passFog() {
    rw_fogParams = u_fogParams;
    rw_fogColor = u_fogColor.rgb;
}
#endif
)";

// Both versions of rw_shadowAt test the map's bounds before subtracting the depth bias, and points
// outside count as lit. With a fade from 40 to 50, a fully shadowed point at 45 gets lit = 0.5,
// and a strength of 0.8 makes that 0.6. Fog mode 0 is none, 1 linear, 3 squared exponential, any
// other plain exponential. Linear fog from 10 to 50 leaves a point at 20 with (50 - 20) / 40 =
// 0.75 of its own colour.
constexpr const char* kFragment = R"(
uniform sampler2DShadow u_shadowMap;
out vec4 o_colour;

// Light reaching a point from the directional light: 1 lit, 0 fully shadowed
// (scaled by the light's shadow strength), fading out towards the shadow
// distance. `coord` is the point's place in the map, already pushed along its
// normal (rw_shadowCoord and rw_shadowNormal, from the vertex stage).
// The software rasteriser runs both sides of a branch, and every pass of a
// loop with a count it only learns at run time costs it about as much as
// five lookups. A shader that defines RW_SHADOW_TAPS (1 or 4) gets straight
// code with that many taps; u_shadowFilter.x, the frame's count, then only
// says whether there are shadows at all (0: none). A shader that does not
// define it reads the count from the frame, in a loop.
#ifdef RW_SHADOW_TAPS
float rw_shadowAt(vec3 coord, vec3 world) {
    float dist = length(world - u_cameraPosition.xyz);
    float fade = clamp((dist - u_shadowParams.z) / max(u_shadowParams.w - u_shadowParams.z, 0.001), 0.0, 1.0);
    vec3 c = coord;
    bool outside = u_shadowFilter.x < 0.5 || c.x < 0.0 || c.y < 0.0 || c.x > 1.0 || c.y > 1.0 || c.z > 1.0;
    c.z -= u_shadowFilter.y;
#if RW_SHADOW_TAPS == 4
    float t = u_shadowParams.y;
    float lit = 0.25 * (texture(u_shadowMap, c + vec3(-t, -t, 0.0)) + texture(u_shadowMap, c + vec3(t, -t, 0.0)) +
                        texture(u_shadowMap, c + vec3(-t, t, 0.0)) + texture(u_shadowMap, c + vec3(t, t, 0.0)));
#else
    float lit = texture(u_shadowMap, c);
#endif
    lit = outside ? 1.0 : mix(lit, 1.0, fade);
    return mix(1.0, lit, u_lightColor.w);
}
#else
float rw_shadowAt(vec3 coord, vec3 world) {
    int taps = int(u_shadowFilter.x + 0.5);
    float dist = length(world - u_cameraPosition.xyz);
    float fade = clamp((dist - u_shadowParams.z) / max(u_shadowParams.w - u_shadowParams.z, 0.001), 0.0, 1.0);
    vec3 c = coord;
    if (fade >= 1.0 || c.x < 0.0 || c.y < 0.0 || c.x > 1.0 || c.y > 1.0 || c.z > 1.0) taps = 0;
    c.z -= u_shadowFilter.y;
    float t = taps > 1 ? u_shadowParams.y : 0.0;
    float sum = 0.0;
    for (int i = 0; i < taps; ++i) {
        vec2 o = vec2((i & 1) == 0 ? -t : t, i < 2 ? -t : t);
        sum += texture(u_shadowMap, c + vec3(o, 0.0));
    }
    float lit = taps > 0 ? sum / float(taps) : 1.0;
    lit = mix(lit, 1.0, fade);
    return mix(1.0, lit, u_lightColor.w);
}
#endif

// Ambient light from the sky above and the ground below.
vec3 rw_ambient(vec3 n) {
    return mix(u_ambientGround.rgb, u_ambientSky.rgb, n.y * 0.5 + 0.5);
}

// Both sides of every branch are paid for (see rw_shadowAt), so the three
// fog curves share one exponential, and no fog is a factor of 1. rw_fogAt
// takes the point's distance from the eye, for a shader that has it already.
#ifdef RW_FLAT_FOG
flat in vec4 rw_fogParams; // see rw_passFog
flat in vec3 rw_fogColor;
#else
#define rw_fogParams u_fogParams
#define rw_fogColor u_fogColor.rgb
#endif
vec3 rw_fogAt(vec3 colour, float d) {
    int mode = int(rw_fogParams.x + 0.5);
    float k = rw_fogParams.y * max(d - rw_fogParams.z, 0.0);
    float e = exp(-(mode == 3 ? k * k : k));
    float f = mode == 1 ? (rw_fogParams.w - d) / max(rw_fogParams.w - rw_fogParams.z, 0.0001) : e;
    return mode == 0 ? colour : mix(rw_fogColor, colour, clamp(f, 0.0, 1.0));
}
vec3 rw_fog(vec3 colour, vec3 world) {
    return rw_fogAt(colour, length(world - u_cameraPosition.xyz));
}
)";

} // namespace

const char* vertexPrelude() {
    // Joined once, on the first call; being static, the string outlives the call, so the returned
    // pointer stays valid and the caller must not free it. The frame block comes first because
    // GLSL needs u_clipPlane and the others declared before the helpers that read them.
    static const std::string text = std::string(kFrameBlock) + kVertex;
    return text.c_str();
}

const char* fragmentPrelude() {
    // Reuses the very same block text as the vertex stage: a program links only if both stages
    // declare Frame identically.
    static const std::string text = std::string(kFrameBlock) + kFragment;
    return text.c_str();
}

} // namespace engine::render::detail
