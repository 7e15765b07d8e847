#include "engine/render/shader_prelude.h"

#include <string>

namespace engine::render::detail {

namespace {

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

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_colour;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;

// Every vertex shader calls this so a camera's clip plane (the water mirror's)
// works whatever is drawn.
void rw_clip(vec3 world) {
    gl_ClipDistance[0] = dot(vec4(world, 1.0), u_clipPlane);
}
)";

constexpr const char* kFragment = R"(
uniform sampler2DShadow u_shadowMap;
out vec4 o_colour;

// Light reaching a point from the directional light: 1 lit, 0 fully shadowed
// (scaled by the light's shadow strength), fading out towards the shadow distance.
float rw_shadow(vec3 world, vec3 normal) {
    if (u_shadowParams.x < 0.5) return 1.0;
    float dist = length(world - u_cameraPosition.xyz);
    float fade = clamp((dist - u_shadowParams.z) / max(u_shadowParams.w - u_shadowParams.z, 0.001), 0.0, 1.0);
    if (fade >= 1.0) return 1.0;
    vec4 s = u_shadowMatrix * vec4(world + normal * u_shadowFilter.z, 1.0);
    vec3 c = s.xyz / s.w;
    if (c.x < 0.0 || c.y < 0.0 || c.x > 1.0 || c.y > 1.0 || c.z > 1.0) return 1.0;
    c.z -= u_shadowFilter.y;
    float lit;
    if (u_shadowFilter.x > 1.5) {
        float t = u_shadowParams.y;
        lit = 0.25 * (texture(u_shadowMap, c + vec3(-t, -t, 0.0)) + texture(u_shadowMap, c + vec3(t, -t, 0.0)) +
                      texture(u_shadowMap, c + vec3(-t, t, 0.0)) + texture(u_shadowMap, c + vec3(t, t, 0.0)));
    } else {
        lit = texture(u_shadowMap, c);
    }
    lit = mix(lit, 1.0, fade);
    return mix(1.0, lit, u_lightColor.w);
}

// Ambient light from the sky above and the ground below.
vec3 rw_ambient(vec3 n) {
    return mix(u_ambientGround.rgb, u_ambientSky.rgb, n.y * 0.5 + 0.5);
}

vec3 rw_fog(vec3 colour, vec3 world) {
    int mode = int(u_fogParams.x + 0.5);
    if (mode == 0) return colour;
    float d = length(world - u_cameraPosition.xyz);
    float f;
    if (mode == 1) {
        f = (u_fogParams.w - d) / max(u_fogParams.w - u_fogParams.z, 0.0001);
    } else {
        float k = u_fogParams.y * max(d - u_fogParams.z, 0.0);
        f = mode == 2 ? exp(-k) : exp(-k * k);
    }
    return mix(u_fogColor.rgb, colour, clamp(f, 0.0, 1.0));
}
)";

} // namespace

const char* vertexPrelude() {
    static const std::string text = std::string(kFrameBlock) + kVertex;
    return text.c_str();
}

const char* fragmentPrelude() {
    static const std::string text = std::string(kFrameBlock) + kFragment;
    return text.c_str();
}

} // namespace engine::render::detail
