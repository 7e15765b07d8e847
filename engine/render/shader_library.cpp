#include "engine/render/shader_library.h"

#include "engine/core/log.h"

namespace engine::render {

namespace {

// ---------------------------------------------------------------- lit / unlit
constexpr const char* kLitVertex = R"(
uniform float _Sway;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    if (_Sway > 0.0) {
        // Bend grows with the square of the height above the model's base, so
        // roots stay put; the phase differs per object and along the ground.
        float h = max(a_position.y, 0.0);
        float t = u_cameraPosition.w;
        float phase = dot(u_model[3].xz, vec2(0.37, 0.71));
        vec2 bend = vec2(sin(t * 1.3 + phase + world.x * 0.35), cos(t * 0.9 + phase * 1.7 + world.z * 0.35));
        world.xz += bend * (_Sway * h * h);
    }
    v_world = world.xyz;
    v_normal = u_normalMatrix * a_normal;
    v_uv = a_uv;
    v_colour = a_colour;
    rw_clip(world.xyz);
    gl_Position = u_viewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _TexScale;
uniform float _Wrap;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
void main() {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec4 albedo = _Color * v_colour * texture(_MainTex, v_uv * _TexScale);
    float ndl = max((dot(n, u_lightDirection.xyz) + _Wrap) / (1.0 + _Wrap), 0.0) * u_lightDirection.w;
    float shadow = ndl > 0.0 ? rw_shadow(v_world, n) : 1.0;
    vec3 colour = albedo.rgb * (rw_ambient(n) + u_lightColor.rgb * (ndl * shadow));
    o_colour = vec4(rw_fog(colour, v_world), albedo.a);
}
)";

constexpr const char* kUnlitVertex = R"(
out vec3 v_world;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_uv = a_uv;
    v_colour = a_colour;
    rw_clip(world.xyz);
    gl_Position = u_viewProjection * world;
}
)";

constexpr const char* kUnlitFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _TexScale;
in vec3 v_world;
in vec2 v_uv;
in vec4 v_colour;
void main() {
    vec4 c = _Color * v_colour * texture(_MainTex, v_uv * _TexScale);
    o_colour = vec4(rw_fog(c.rgb, v_world), c.a);
}
)";

// ---------------------------------------------------------------- sky
constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    // One triangle covering the screen, at the far plane.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
uniform vec4 _HorizonColor;
uniform vec4 _ZenithColor;
uniform vec4 _GroundColor;
uniform vec4 _SunColor;
uniform float _SunSize;
uniform float _SunGlow;
uniform float _Exponent;
in vec2 v_ndc;
void main() {
    vec4 a = u_skyInverse * vec4(v_ndc, 1.0, 1.0);
    vec4 b = u_skyInverse * vec4(v_ndc, -1.0, 1.0);
    vec3 dir = normalize(a.xyz / a.w - b.xyz / b.w);
    vec3 colour;
    if (dir.y >= 0.0) {
        colour = mix(_HorizonColor.rgb, _ZenithColor.rgb, pow(dir.y, max(_Exponent, 0.01)));
    } else {
        colour = mix(_HorizonColor.rgb, _GroundColor.rgb, clamp(sqrt(-dir.y * 3.0), 0.0, 1.0));
    }
    if (u_lightDirection.w > 0.5) {
        float d = dot(dir, u_lightDirection.xyz);
        float size = radians(max(_SunSize, 0.01));
        float disc = smoothstep(cos(size), cos(size * 0.6), d);
        float glow = _SunGlow * (0.35 * pow(max(d, 0.0), 12.0) + 0.65 * pow(max(d, 0.0), 180.0));
        colour += _SunColor.rgb * (disc + glow);
    }
    o_colour = vec4(colour, 1.0);
}
)";

// ---------------------------------------------------------------- water
constexpr const char* kWaterVertex = R"(
out vec3 v_world;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    rw_clip(world.xyz);
    gl_Position = u_viewProjection * world;
}
)";

constexpr const char* kWaterFragment = R"(
uniform vec4 _Color;
uniform vec4 _HorizonColor;
uniform vec4 _ZenithColor;
uniform float _WaveScale;
uniform float _WaveStrength;
uniform float _WaveSpeed;
uniform float _Specular;
uniform float _Distortion;
uniform float _Alpha;
uniform sampler2D _ReflectionTex;
uniform mat4 _ProjMatrix;
in vec3 v_world;

// Slope of travelling sine waves in scattered directions with unrelated
// frequencies, so no single stripe pattern shows; the finer ones fade out
// with distance, where they would only shimmer.
vec2 wave(vec2 p, float t, float dist) {
    const vec2 d0 = vec2(0.96, 0.28), d1 = vec2(-0.53, 0.85), d2 = vec2(0.31, -0.95);
    const vec2 d3 = vec2(-0.88, -0.47), d4 = vec2(0.71, 0.70), d5 = vec2(-0.17, 0.99);
    float s = _WaveScale;
    vec2 g = d0 * cos(dot(d0, p) * s * 0.61 + t * 0.71) * 0.45;
    g += d1 * cos(dot(d1, p) * s * 0.97 + t * 1.13) * 0.40;
    g += d2 * cos(dot(d2, p) * s * 1.43 + t * 1.37) * 0.33;
    float fine = clamp(1.0 - dist / 45.0, 0.0, 1.0);
    g += d3 * cos(dot(d3, p) * s * 2.29 + t * 1.91) * 0.27 * fine;
    g += d4 * cos(dot(d4, p) * s * 3.71 + t * 2.53) * 0.20 * fine;
    g += d5 * cos(dot(d5, p) * s * 5.87 + t * 3.17) * 0.14 * fine;
    return g;
}

void main() {
    vec3 toEye = u_cameraPosition.xyz - v_world;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 0.0001);
    float t = u_cameraPosition.w * _WaveSpeed;
    // Ripples flatten with distance so the far water reads as a calm mirror.
    float strength = _WaveStrength / (1.0 + dist * 0.04);
    vec2 g = wave(v_world.xz, t, dist) * strength;
    vec3 n = normalize(vec3(-g.x, 1.0, -g.y));
    float facing = max(dot(n, v), 0.0);
    float fresnel = 0.03 + 0.97 * pow(1.0 - facing, 4.0);
    vec3 r = reflect(-v, n);
#if REFLECTION
    vec4 pc = _ProjMatrix * vec4(v_world, 1.0);
    vec3 reflected = texture(_ReflectionTex, pc.xy / pc.w + n.xz * _Distortion).rgb;
#else
    vec3 reflected = mix(_HorizonColor.rgb, _ZenithColor.rgb, pow(clamp(r.y, 0.0, 1.0), 0.6));
#endif
    float shadow = rw_shadow(v_world, vec3(0.0, 1.0, 0.0));
    float sunUp = max(u_lightDirection.y, 0.0) * u_lightDirection.w;
    vec3 body = _Color.rgb * (rw_ambient(vec3(0.0, 1.0, 0.0)) + u_lightColor.rgb * (sunUp * 0.4 * shadow));
    vec3 colour = mix(body, reflected, fresnel);
    vec3 h = normalize(u_lightDirection.xyz + v);
    float glint = pow(max(dot(n, h), 0.0), 400.0) * _Specular * shadow * u_lightDirection.w;
    colour += u_lightColor.rgb * glint;
    float alpha = 1.0;
#if TRANSPARENT
    alpha = mix(_Alpha, 1.0, fresnel);
#endif
    o_colour = vec4(rw_fog(colour, v_world), alpha);
}
)";

// ---------------------------------------------------------------- shadow caster
constexpr const char* kShadowVertex = R"(
void main() {
    gl_Position = u_lightViewProjection * (u_model * vec4(a_position, 1.0));
}
)";

constexpr const char* kShadowFragment = R"(
void main() {}
)";

PropertyDecl f(const char* name, float v) { return {name, PropertyType::Float, glm::vec4(v, 0, 0, 0)}; }
PropertyDecl c(const char* name, glm::vec4 v) { return {name, PropertyType::Color, v}; }
PropertyDecl tex(const char* name) { return {name, PropertyType::Texture}; }
PropertyDecl mat(const char* name) { return {name, PropertyType::Matrix}; }

} // namespace

bool ShaderLibrary::createBuiltins() {
    clear();
    const glm::vec4 white(1.0f);
    const ShaderSource sources[] = {
        {"lit", kLitVertex, kLitFragment,
         {c("_Color", white), tex("_MainTex"), f("_TexScale", 1.0f), f("_Sway", 0.0f), f("_Wrap", 0.0f)}, {}},
        {"unlit", kUnlitVertex, kUnlitFragment, {c("_Color", white), tex("_MainTex"), f("_TexScale", 1.0f)}, {}},
        {"sky", kSkyVertex, kSkyFragment,
         {c("_HorizonColor", {0.85f, 0.75f, 0.65f, 1}), c("_ZenithColor", {0.25f, 0.4f, 0.7f, 1}),
          c("_GroundColor", {0.3f, 0.3f, 0.3f, 1}), c("_SunColor", {1.0f, 0.85f, 0.6f, 1}), f("_SunSize", 2.0f),
          f("_SunGlow", 0.5f), f("_Exponent", 0.5f)},
         {}},
        {"water", kWaterVertex, kWaterFragment,
         {c("_Color", {0.05f, 0.12f, 0.14f, 1}), c("_HorizonColor", {0.8f, 0.7f, 0.6f, 1}),
          c("_ZenithColor", {0.3f, 0.4f, 0.6f, 1}), f("_WaveScale", 1.2f), f("_WaveStrength", 0.12f),
          f("_WaveSpeed", 1.0f), f("_Specular", 2.0f), f("_Distortion", 0.02f), f("_Alpha", 1.0f),
          tex("_ReflectionTex"), mat("_ProjMatrix")},
         {{100, "#define REFLECTION 0\n#define TRANSPARENT 0\n", false},
          {150, "#define REFLECTION 0\n#define TRANSPARENT 1\n", true},
          {200, "#define REFLECTION 1\n#define TRANSPARENT 0\n", false},
          {250, "#define REFLECTION 1\n#define TRANSPARENT 1\n", true}}},
    };
    for (const ShaderSource& s : sources) {
        std::shared_ptr<Shader> shader = Shader::create(s);
        if (!shader) {
            clear();
            return false;
        }
        add(std::move(shader));
    }
    // Water shows the sky colours until a mirror provides a reflection texture
    // and raises the level of detail.
    shaders_.at("water")->setMaximumLod(100);
    shadowCaster_ = Shader::create({"shadow caster", kShadowVertex, kShadowFragment, {}, {}});
    if (!shadowCaster_) {
        clear();
        return false;
    }
    return true;
}

void ShaderLibrary::clear() {
    shaders_.clear();
    shadowCaster_.reset();
}

std::shared_ptr<Shader> ShaderLibrary::find(std::string_view name) const {
    auto it = shaders_.find(name);
    if (it != shaders_.end()) return it->second;
    std::string known;
    for (const auto& [n, s] : shaders_) known += (known.empty() ? "" : ", ") + n;
    logLine("shaders: no shader named '" + std::string(name) + "' (known: " + (known.empty() ? "none" : known) + ")");
    return nullptr;
}

void ShaderLibrary::add(std::shared_ptr<Shader> shader) {
    if (shader) shaders_[shader->name()] = std::move(shader);
}

} // namespace engine::render
