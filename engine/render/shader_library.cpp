#include "engine/render/shader_library.h"

#include <algorithm>

#include <vector>

#include "engine/core/log.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/texture.h"

namespace engine::render {

namespace {

// ---------------------------------------------------------------- lit / unlit
// The vertex stage runs on the thread that submits the draws, for every pass
// (view, mirror), and every input it hands on is set up for each triangle on
// that thread too: it hands on what the pixels need and no more (15 values,
// four slots), and what is the same for the whole draw (the material's
// colour and texture repeat) is applied here, where a vertex pays for the
// read instead of every pixel.
constexpr const char* kLitVertex = R"(
uniform vec4 _Color;
uniform float _TexScale;
uniform float _Sway;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
out vec3 v_shadow;
void main() {
    vec3 world = (u_model * vec4(a_position, 1.0)).xyz;
    // Bend grows with the square of the height above the model's base, so
    // roots stay put; the phase differs per object and along the ground. No
    // condition on _Sway: the software rasteriser works out both sides of a
    // condition anyway, so a still material pays for the bend all the same.
    float h = max(a_position.y, 0.0);
    float phase = dot(u_model[3].xz, vec2(0.37, 0.71));
    vec2 bend = rw_sin(vec2(u_cameraPosition.w * 1.3 + phase + world.x * 0.35,
                            u_cameraPosition.w * 0.9 + phase * 1.7 + world.z * 0.35 + 1.5707963));
    world.xz += bend * (_Sway * h * h);
    v_world = world;
    vec3 n = rw_worldNormal(a_normal);
    v_normal = n;
    // The point arrives in the shadow map already pushed along the normal of
    // its side that faces the light, the only side whose shadow is looked up,
    // whichever face of a two-sided sheet the camera sees. The light looks
    // down the map's depth, so a push that goes deeper is turned round. Made
    // in the world, the push goes through the one product with the map's matrix.
    vec3 push = n * u_shadowFilter.z;
    vec3 deeper = vec3(u_shadowMatrix[0].z, u_shadowMatrix[1].z, u_shadowMatrix[2].z);
    v_shadow = rw_shadowCoord(world + (dot(push, deeper) > 0.0 ? -push : push));
    v_uv = a_uv * _TexScale;
    v_colour = _Color * a_colour;
    rw_clip(world);
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kLitFragment = R"(
uniform sampler2D _MainTex;
uniform float _Wrap;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
in vec3 v_shadow;
void main() {
    // The normal made unit length and turned towards the viewer on back faces.
    vec3 n = v_normal * ((gl_FrontFacing ? 1.0 : -1.0) * inversesqrt(dot(v_normal, v_normal)));
    vec4 albedo = v_colour * texture(_MainTex, v_uv);
    float ndl = max((dot(n, u_lightDirection.xyz) + _Wrap) / (1.0 + _Wrap), 0.0) * u_lightDirection.w;
    float shadow = ndl > 0.0 ? rw_shadowAt(v_shadow, v_world) : 1.0;
    vec3 colour = albedo.rgb * (rw_ambient(n) + u_lightColor.rgb * (ndl * shadow));
    o_colour = vec4(rw_fog(colour, v_world), albedo.a);
}
)";

// The lit vertex stage without sway, normals or shadow coordinates. The world position is still
// handed on because the fragment stage needs it for fog.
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

// No light or shadow terms: tint, vertex colour and texture are multiplied together, alpha
// included, and then only the colour is fogged.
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
// Per-pixel transcendental functions are what a software rasteriser pays
// most for, so the sky works out its constants per corner and shapes its
// curves with multiplications. Its colours reach the pixels as flat inputs:
// the rasteriser bounds-checks every uniform component a pixel reads.
constexpr const char* kSkyVertex = R"(
uniform vec4 _HorizonColor;
uniform vec4 _ZenithColor;
uniform vec4 _GroundColor;
uniform vec4 _SunColor;
uniform float _SunSize;
uniform float _SunGlow;
uniform float _Exponent;
out vec3 v_ray;
out float v_sunDot; // the ray's dot with the light's direction: linear too
// Gradient bend; cosine of the sun disc's outer edge and the inverse of the
// span to its inner one (the disc's smooth step without its division).
flat out vec3 v_shape;
flat out vec3 v_horizon;
flat out vec3 v_zenith;
flat out vec3 v_ground;
flat out vec3 v_disc; // the sun's colour, black while the light is off
flat out vec3 v_glow; // the same times the halo's strength
void main() {
    // One triangle covering the screen, at the far plane. The view ray is
    // linear across the screen, so it is found per corner.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = u_skyInverse * vec4(p, 1.0, 1.0);
    v_ray = far.xyz / far.w;
    v_sunDot = dot(v_ray, u_lightDirection.xyz);
    float size = radians(max(_SunSize, 0.01));
    float outer = cos(size);
    v_shape = vec3(exp2(max(_Exponent, 0.01)) - 1.0, outer, 1.0 / (cos(size * 0.6) - outer));
    v_horizon = _HorizonColor.rgb;
    v_zenith = _ZenithColor.rgb;
    v_ground = _GroundColor.rgb;
    float on = u_lightDirection.w > 0.5 ? 1.0 : 0.0;
    v_disc = _SunColor.rgb * on;
    v_glow = _SunColor.rgb * (_SunGlow * on);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 v_ray;
in float v_sunDot;
flat in vec3 v_shape;
flat in vec3 v_horizon;
flat in vec3 v_zenith;
flat in vec3 v_ground;
flat in vec3 v_disc;
flat in vec3 v_glow;
void main() {
    // Only the unit ray's height and its dot with the light are needed: one
    // inverse square root scales both.
    float scale = inversesqrt(dot(v_ray, v_ray));
    float y = v_ray.y * scale;
    vec3 colour;
    if (y >= 0.0) {
        // Like pow(y, _Exponent) (equal at 0, 1/2 and 1) for the price of a division.
        float t = y / (y + v_shape.x * (1.0 - y));
        colour = mix(v_horizon, v_zenith, t);
    } else {
        colour = mix(v_horizon, v_ground, clamp(sqrt(-y * 3.0), 0.0, 1.0));
    }
    // Away from the sun (d at 0) both the disc and the glow are nothing.
    float d = max(v_sunDot * scale, 0.0);
    float e = clamp((d - v_shape.y) * v_shape.z, 0.0, 1.0);
    float disc = e * e * (3.0 - 2.0 * e);
    float d2 = d * d, d4 = d2 * d2, d8 = d4 * d4, d16 = d8 * d8;
    float d128 = d16 * d16;
    d128 = d128 * d128;
    d128 = d128 * d128;
    colour += v_disc * disc + v_glow * (0.35 * d8 * d4 + 0.65 * d128);
    o_colour = vec4(colour, 1.0);
}
)";

// ---------------------------------------------------------------- water
// The water covers much of the screen with a few dozen vertices, so what is
// the same at every pixel of a draw is worked out per vertex and handed on
// flat: the software rasteriser reads a uniform at every pixel, with a bounds
// check per component, where a flat input costs it next to nothing. What is
// affine in the point (the eye's offset, the ripples' coordinates, the place
// in the reflection) is per vertex too, and interpolates exactly.
constexpr const char* kWaterVertex = R"(
uniform mat4 _ProjMatrix;
uniform vec4 _Color;
uniform vec4 _HorizonColor;
uniform vec4 _ZenithColor;
uniform float _WaveScale;
uniform float _WaveStrength;
uniform float _WaveSpeed;
uniform float _Specular;
uniform float _Distortion;
uniform float _Alpha;
out vec3 v_toEye;
out vec4 v_ripple; // the ripple layers' coordinates, drifting different ways
out vec4 v_reflection;
#if DETAIL
out vec3 v_world;
out vec3 v_shadow;
#endif
flat out vec3 v_body;    // the deep water in the ambient light
flat out vec3 v_bodySun; // what the sun adds to it where nothing shadows it
flat out vec3 v_glint;   // the sun glint's colour and strength
flat out vec3 v_light;   // towards the light
flat out vec3 v_wave;    // slope strength, reflection distortion, alpha
#if !REFLECTION
flat out vec3 v_horizon;
flat out vec3 v_zenith;
#endif
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_toEye = u_cameraPosition.xyz - world.xyz;
    float t = u_cameraPosition.w * _WaveSpeed;
    vec2 uv = world.xz * _WaveScale;
    v_ripple = vec4(uv + vec2(0.021, 0.013) * t, uv * vec2(-0.61, 0.57) + vec2(-0.017, 0.026) * t);
#if DETAIL
    v_world = world.xyz;
    v_shadow = rw_shadowCoord(world.xyz) + rw_shadowNormal(vec3(0.0, 1.0, 0.0));
    v_wave.x = _WaveStrength;
#else
    // One layer raised to the spread of two.
    v_wave.x = _WaveStrength * 1.41421;
#endif
    v_wave.yz = vec2(_Distortion, _Alpha);
    float sunUp = max(u_lightDirection.y, 0.0) * u_lightDirection.w;
    v_body = _Color.rgb * u_ambientSky.rgb; // the surface faces straight up: all sky
    v_bodySun = _Color.rgb * u_lightColor.rgb * (sunUp * 0.4);
    v_glint = u_lightColor.rgb * (_Specular * u_lightDirection.w);
    v_light = u_lightDirection.xyz;
#if !REFLECTION
    v_horizon = _HorizonColor.rgb;
    v_zenith = _ZenithColor.rgb;
#endif
    rw_passFog();
    // Where the point falls in the reflection, before the division by w: a
    // projective product is linear in the point, so it interpolates exactly
    // and each pixel pays for the division alone. The mirror hands
    // _ProjMatrix with the water's scale divided out, so the point carries it.
    vec3 scaled = world.xyz * vec3(length(u_model[0].xyz), length(u_model[1].xyz), length(u_model[2].xyz));
    v_reflection = _ProjMatrix * vec4(scaled, 1.0);
    rw_clip(world.xyz);
    gl_Position = u_viewProjection * world;
}
)";

constexpr const char* kWaterFragment = R"(
uniform sampler2D _WaveTex;
uniform sampler2D _ReflectionTex;
in vec3 v_toEye;
in vec4 v_ripple;
in vec4 v_reflection;
#if DETAIL
in vec3 v_world;
in vec3 v_shadow;
#endif
flat in vec3 v_body;
flat in vec3 v_bodySun;
flat in vec3 v_glint;
flat in vec3 v_light;
flat in vec3 v_wave;
#if !REFLECTION
flat in vec3 v_horizon;
flat in vec3 v_zenith;
#endif

void main() {
    // One inverse square root gives both the view direction and the distance.
    float d2 = max(dot(v_toEye, v_toEye), 1e-8);
    float inverseDistance = inversesqrt(d2);
    vec3 v = v_toEye * inverseDistance;
    float dist = d2 * inverseDistance;
    // Two layers of the ripple texture; mipmapping calms them with distance,
    // so the far water reads as a mirror. The low quality levels fetch one.
#if DETAIL
    vec2 g = texture(_WaveTex, v_ripple.xy).rg + texture(_WaveTex, v_ripple.zw).rg - 1.0;
#else
    vec2 g = texture(_WaveTex, v_ripple.xy).rg - 0.5;
#endif
    g *= v_wave.x;
    vec3 n = normalize(vec3(-g.x, 1.0, -g.y));
    float facing = max(dot(n, v), 0.0);
    float grazing = 1.0 - facing, g2 = grazing * grazing;
    float fresnel = 0.03 + 0.97 * g2 * g2;
#if REFLECTION
    vec3 reflected = texture(_ReflectionTex, v_reflection.xy / v_reflection.w + n.xz * v_wave.y).rgb;
#else
    vec3 r = reflect(-v, n);
    vec3 reflected = mix(v_horizon, v_zenith, sqrt(clamp(r.y, 0.0, 1.0)));
#endif
#if DETAIL
    float shadow = rw_shadowAt(v_shadow, v_world);
#else
    float shadow = 1.0;
#endif
    vec3 colour = mix(v_body + v_bodySun * shadow, reflected, fresnel);
    // Sun glint: a tight highlight, raised to the 256th power by squaring.
    float s = max(dot(n, normalize(v_light + v)), 0.0);
    s *= s; s *= s; s *= s; s *= s; s *= s; s *= s; s *= s; s *= s;
    colour += v_glint * (s * shadow);
    float alpha = 1.0;
#if TRANSPARENT
    alpha = mix(v_wave.z, 1.0, fresnel);
#endif
    o_colour = vec4(rw_fogAt(colour, dist), alpha);
}
)";

// ---------------------------------------------------------------- shadow caster
constexpr const char* kShadowVertex = R"(
void main() {
    gl_Position = u_lightViewProjection * (u_model * vec4(a_position, 1.0));
}
)";

// Writes no colour; depth is still written by the fixed part of the pipeline, which is all this
// pass produces.
constexpr const char* kShadowFragment = R"(
void main() {}
)";

// A Float default travels in the x of the shared vec4; the other components stay 0.
PropertyDecl f(const char* name, float v) { return {name, PropertyType::Float, glm::vec4(v, 0, 0, 0)}; }
PropertyDecl c(const char* name, glm::vec4 v) { return {name, PropertyType::Color, v}; }
// The fallback colour fills a 1x1 texture only when no texture is given. White, the default,
// leaves a product such as _Color * texture unchanged.
PropertyDecl tex(const char* name, glm::vec4 fallback = glm::vec4(1.0f), std::shared_ptr<Texture> texture = nullptr) {
    return {name, PropertyType::Texture, fallback, glm::mat4(1.0f), std::move(texture)};
}
// The default matrix is the identity, from PropertyDecl's own initialiser.
PropertyDecl mat(const char* name) { return {name, PropertyType::Matrix}; }

} // namespace

namespace {

// The opaque levels of detail twice: the plain look below quality 2 (one
// ripple layer, no shadows on the water: the water covers much of the
// screen, and a software rasteriser pays for every pixel of it), the full
// look from there. The blended ones (a see-through lake is rare) come in the
// full look only, so there are fewer programs to build while the game loads.
std::vector<ShaderVariant> waterVariants() {
    std::vector<ShaderVariant> out;
    for (int lod : {100, 150, 200, 250}) {
        const bool reflection = lod >= 200, transparent = lod % 100 == 50;
        for (int detail : {0, 1}) {
            if (transparent && !detail) continue;
            const bool full = detail && !transparent;
            // The full look is drawn from quality 2, where every level filters
            // shadows with four taps: straight code for four (shader_prelude.cpp).
            out.push_back({lod,
                           std::string("#define RW_FLAT_FOG\n#define REFLECTION ") + (reflection ? "1" : "0") +
                               "\n#define TRANSPARENT " +
                               (transparent ? "1" : "0") + "\n#define DETAIL " + (detail ? "1" : "0") + "\n" +
                               (full ? "#define RW_SHADOW_TAPS 4\n" : ""),
                           transparent, full ? 2 : 0});
        }
    }
    return out;
}

// The built-ins in the order they are built: what a scene needs first comes first.
std::vector<ShaderSource> builtinSources() {
    const glm::vec4 white(1.0f);
    return {
        {"lit", kLitVertex, kLitFragment,
         {c("_Color", white), tex("_MainTex"), f("_TexScale", 1.0f), f("_Sway", 0.0f), f("_Wrap", 0.0f)},
         // Quality 2 up filters shadows with four taps (quality.cpp), below with one.
         {{100, "#define RW_SHADOW_TAPS 1\n", false, 0}, {100, "#define RW_SHADOW_TAPS 4\n", false, 2}}},
        {"sky", kSkyVertex, kSkyFragment,
         {c("_HorizonColor", {0.85f, 0.75f, 0.65f, 1}), c("_ZenithColor", {0.25f, 0.4f, 0.7f, 1}),
          c("_GroundColor", {0.3f, 0.3f, 0.3f, 1}), c("_SunColor", {1.0f, 0.85f, 0.6f, 1}), f("_SunSize", 2.0f),
          f("_SunGlow", 0.5f), f("_Exponent", 0.5f)},
         {}},
        {"water", kWaterVertex, kWaterFragment,
         {c("_Color", {0.05f, 0.12f, 0.14f, 1}), c("_HorizonColor", {0.8f, 0.7f, 0.6f, 1}),
          c("_ZenithColor", {0.3f, 0.4f, 0.6f, 1}), tex("_WaveTex", {0.5f, 0.5f, 1, 1}),
          f("_WaveScale", 0.25f), f("_WaveStrength", 0.25f), f("_WaveSpeed", 1.0f), f("_Specular", 2.0f),
          f("_Distortion", 0.02f), f("_Alpha", 1.0f), tex("_ReflectionTex"), mat("_ProjMatrix")},
         waterVariants()},
        {"unlit", kUnlitVertex, kUnlitFragment, {c("_Color", white), tex("_MainTex"), f("_TexScale", 1.0f)}, {}},
        {"shadow caster", kShadowVertex, kShadowFragment, {}, {}},
    };
}

} // namespace

// Starting from an empty library also drops shaders that callers put in with add(). The loop ends
// either when the index passes the last entry or at the first failure.
bool ShaderLibrary::createBuiltins() {
    clear();
    while (!builtinsReady())
        if (!buildNextBuiltin()) return false;
    return true;
}

size_t ShaderLibrary::builtinCount() {
    // Counted once and kept, because builtinsReady() asks for it on every call and building the
    // table copies all the source strings.
    static const size_t count = builtinSources().size();
    return count;
}

size_t ShaderLibrary::builtinBuildSteps() {
    static const size_t count = [] {
        size_t n = 0;
        for (const ShaderSource& s : builtinSources())
            n += std::max<size_t>(s.variants.size(), 1) + (s.name == "water" ? 1 : 0);
        return n;
    }();
    return count;
}

bool ShaderLibrary::buildNextBuiltin() {
    if (builtinsReady()) return true;
    if (!building_) {
        std::vector<ShaderSource> sources = builtinSources();
        ShaderSource& s = sources[nextBuiltin_];
        const bool water = s.name == "water";
        if (water) {
            // Water ripples out of the box; a scene may set its own _WaveTex.
            // Painting them is a step of its own (3.7 ms, as long as a program).
            for (PropertyDecl& p : s.properties)
                if (p.name == "_WaveTex") p.texture = Texture::create(makeRippleSlopes(128, 8, 1), "water ripples");
        }
        building_ = Shader::begin(s);
        if (water) return true;
    }
    // One variant a call: the water's six programs took a frame of three
    // menu frames when they were compiled and warmed together.
    const size_t variant = building_->variantCount();
    if (!building_->buildNextVariant()) {
        clear();
        return false;
    }
    // Warmed for the plain state now, so the first frame that draws with it
    // does not wait for the driver's code generation.
    building_->warmUp(RenderState{}, variant);
    if (!building_->complete()) return true;
    std::shared_ptr<Shader> shader = std::move(building_);
    if (shader->name() == "shadow caster") {
        shadowCaster_ = std::move(shader);
    } else {
        // Water shows the sky colours until a mirror provides a reflection
        // texture and raises the level of detail.
        if (shader->name() == "water") shader->setMaximumLod(100);
        add(std::move(shader));
    }
    ++nextBuiltin_;
    return true;
}

void ShaderLibrary::clear() {
    building_.reset();
    shaders_.clear();
    shadowCaster_.reset();
    nextBuiltin_ = 0;
}

// The map's std::less<> lets a string_view be looked up without making a string first. A miss
// writes a log line each time, so this is a poor way to test repeatedly whether a shader exists.
std::shared_ptr<Shader> ShaderLibrary::find(std::string_view name) const {
    auto it = shaders_.find(name);
    if (it != shaders_.end()) return it->second;
    std::string known;
    for (const auto& [n, s] : shaders_) known += (known.empty() ? "" : ", ") + n;
    logLine("shaders: no shader named '" + std::string(name) + "' (known: " + (known.empty() ? "none" : known) + ")");
    return nullptr;
}

void ShaderLibrary::add(std::shared_ptr<Shader> shader) {
    if (!shader) return;
    shader->setQuality(quality_);
    shaders_[shader->name()] = std::move(shader);
}

void ShaderLibrary::setQuality(int level) {
    quality_ = level;
    for (auto& [name, shader] : shaders_) shader->setQuality(level);
}

} // namespace engine::render
