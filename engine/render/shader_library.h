#pragma once
// ShaderLibrary: the renderer's shaders by name. The built-in ones are:
//   "lit"    colour x vertex colour x texture, sun + sky/ground ambient, shadows, fog.
//            _Color, _MainTex, _TexScale (UV repeat), _Sway (wind bend per unit
//            of height, for reeds and leaves; 0 still), _Wrap (0..1 light wrap
//            for soft foliage). Variants by quality: one shadow map tap
//            below level 2, four from there.
//   "unlit"  _Color x vertex colour x _MainTex (with _TexScale), fog.
//   "sky"    gradient sky drawn behind everything: _HorizonColor, _ZenithColor,
//            _GroundColor, _Exponent (gradient curve), a sun disc in the light's
//            direction: _SunColor, _SunSize (degrees), _SunGlow (halo strength).
//   "water"  animated ripples, Fresnel reflection of the sky colours (or of a
//            reflection texture), sun glint, fog. _Color (deep water), _HorizonColor,
//            _ZenithColor, _WaveTex (ripple slopes, see makeRippleSlopes; one is
//            built in), _WaveScale (texture repeats per unit), _WaveStrength,
//            _WaveSpeed, _Specular,
//            _Distortion, _Alpha, _ReflectionTex, _ProjMatrix (the world point times the
//            object's scale -> reflection texture coordinates). Variants by level of detail: 100 sky colours,
//            opaque; 150 sky colours, blended by _Alpha; 200 reflection texture,
//            opaque; 250 reflection texture, blended. Its maximum level of
//            detail starts at 100 (no reflection texture yet). Below quality 2
//            the opaque ones are drawn plainer: one ripple layer, no shadows on
//            the water.
// Owns: shared pointers to the shaders; the internal shadow-caster program.
// Callers must not: use it before createBuiltins() succeeded, or before
// buildNextBuiltin() has made the shader asked for (find() then returns null
// with a log line).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/shader.h"

namespace engine::render {

class ShaderLibrary {
public:
    // Compiles the built-in shaders; false (logged) when any fails.
    bool createBuiltins();
    // The same a step at a time (one variant of a built-in, compiled and
    // warmed up, or a built-in's default texture), so the work can be spread
    // over frames: a built-in is found only once all its variants are made. False (logged, library cleared)
    // when it fails; true once all are built.
    bool buildNextBuiltin();
    bool builtinsReady() const { return nextBuiltin_ >= builtinCount(); }
    static size_t builtinCount();
    // The calls buildNextBuiltin() takes: every variant of every built-in, and
    // the water's ripple texture.
    static size_t builtinBuildSteps();
    void clear();

    // The named shader, or nullptr with a log line listing the known names.
    std::shared_ptr<Shader> find(std::string_view name) const;
    // Adds or replaces a shader under its own name.
    void add(std::shared_ptr<Shader> shader);

    const Shader* shadowCaster() const { return shadowCaster_.get(); }

    // The quality level every shader here (and every one added later) picks
    // its variants for.
    void setQuality(int level);

private:
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders_;
    std::shared_ptr<Shader> shadowCaster_;
    size_t nextBuiltin_ = 0;
    std::shared_ptr<Shader> building_; // the built-in whose variants are being made
    int quality_ = 3; // the renderer's own until it sets one
};

} // namespace engine::render
