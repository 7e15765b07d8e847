#include "engine/render/shadow_map.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/core/log.h"

namespace engine::render::detail {

ShadowFit fitShadow(const glm::vec3& cameraPosition, float distance, const glm::vec3& lightTravel, int mapSize,
                    float casterReach) {
    ShadowFit fit;
    const int texels = std::max(mapSize, 1);
    const float reach = std::max(distance, 0.1f);
    // The camera may be anywhere inside its step's cell (at most 0.71 of a
    // step from the cell's middle), so the box reaches an eighth further: a
    // step is at most that, in whole texels. The radius is rounded up to half
    // units, so the texel size only changes with the distance or the map.
    const float radius = std::ceil((reach * 1.125f) * 2.0f) * 0.5f;
    const float texel = 2.0f * radius / static_cast<float>(texels);
    const float step = std::max(1.0f, std::floor(reach * 0.125f / texel)) * texel;
    const glm::vec3 l = glm::normalize(lightTravel);
    const glm::vec3 up = std::abs(l.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), l, up); // rotation only
    // The middle of the camera's cell, in light space; depth too, so walking
    // towards the light does not move the box either.
    glm::vec3 lc = glm::vec3(lightView * glm::vec4(cameraPosition, 1.0f));
    lc = (glm::floor(lc / step) + 0.5f) * step;
    const glm::vec3 centre = glm::vec3(glm::inverse(lightView) * glm::vec4(lc, 1.0f));
    const glm::mat4 proj = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                      -lc.z - radius - casterReach, -lc.z + radius);
    fit.lightView = lightView;
    fit.lightViewProjection = proj * lightView;
    const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    fit.shadowMatrix = bias * fit.lightViewProjection;
    fit.centre = centre;
    fit.radius = radius;
    fit.depthRange = 2.0f * radius + casterReach;
    fit.step = step;
    return fit;
}

bool nextStepOf(const ShadowFit& shown, const ShadowFit& next) {
    if (shown.lightView != next.lightView || shown.radius != next.radius || shown.depthRange != next.depthRange ||
        shown.step != next.step)
        return false;
    // Box centres sit in the middles of cells a step wide, in light space.
    const glm::vec3 cells = glm::vec3(shown.lightView * glm::vec4(next.centre - shown.centre, 0.0f)) / shown.step;
    const glm::vec3 apart = glm::abs(glm::round(cells));
    return std::max({apart.x, apart.y, apart.z}) <= 1.0f;
}

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::release() {
    for (Layer* l : {&live_[0], &live_[1], &still_[0], &still_[1]}) {
        if (l->framebuffer) glDeleteFramebuffers(1, &l->framebuffer);
        if (l->texture) glDeleteTextures(1, &l->texture);
        *l = Layer{};
    }
    size_ = 0;
    making_ = 0;
    invalidate();
}

// The names are stored in the layer before the completeness check, so after a failure resize can
// still free them through release.
bool ShadowMap::makeLayer(Layer& layer, int size, bool smooth) {
    glGenTextures(1, &layer.texture);
    glBindTexture(GL_TEXTURE_2D, layer.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a sampler2DShadow lookup return a comparison instead of a depth: 1 where the reference
    // is no farther than the stored depth, which means lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &layer.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, layer.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, layer.texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

bool ShadowMap::resize(int size, bool smooth) { return makeLayers(size, smooth, 4); }

bool ShadowMap::resizeSome(int size, bool smooth) { return makeLayers(size, smooth, 1); }

bool ShadowMap::makeLayers(int size, bool smooth, int most) {
    if (size == size_ && smooth == smooth_ && (size == 0 || live_[0].texture)) return true;
    if (size != making_ || smooth != smooth_) {
        release();
        smooth_ = smooth;
        making_ = size;
    }
    if (size <= 0) return true;
    for (Layer* l : {&live_[0], &live_[1], &still_[0], &still_[1]}) {
        if (l->texture) continue;
        if (most-- <= 0) return true; // the rest in a later call
        if (!makeLayer(*l, size, smooth)) {
            logLine("renderer: shadow map of " + std::to_string(size) + " pixels is not usable; shadows off");
            release();
            return false;
        }
    }
    size_ = size;
    return true;
}

TexelRect casterTexels(glm::vec2 clipCentre, float clipRadius, int mapSize) {
    const float half = 0.5f * static_cast<float>(mapSize);
    const glm::vec2 centre = (clipCentre + 1.0f) * half;
    const float reach = std::max(clipRadius, 0.0f) * half;
    // A texel of slack each side: rasterising covers a pixel whose centre is
    // inside the triangle, never one further out.
    const glm::vec2 lo = glm::floor(centre - reach) - 1.0f;
    const glm::vec2 hi = glm::ceil(centre + reach) + 1.0f;
    const glm::vec2 limit(static_cast<float>(mapSize));
    TexelRect r;
    r.min = glm::ivec2(glm::clamp(lo, glm::vec2(0.0f), limit));
    r.max = glm::ivec2(glm::clamp(hi, glm::vec2(0.0f), limit));
    return r;
}

void ShadowMap::invalidate() {
    stillKey_ = 0;
    build_ = Build{};
    for (LiveState& l : liveState_) l = LiveState{};
}

void ShadowMap::show(int layer, const ShadowFit& fit, std::uint64_t key) {
    shown_ = layer;
    stillFit_ = fit;
    stillKey_ = key;
    build_ = Build{};
    for (LiveState& l : liveState_) l = LiveState{}; // they hold copies of the layer shown before
}

ShadowMap::StillWork ShadowMap::planStill(const ShadowFit& fit, std::uint64_t key, std::uint64_t frame) {
    using Draw = StillWork::Draw;
    if (stillKey_ != 0 && key == stillKey_) {
        build_ = Build{}; // back where the shown layer was drawn: a spare one half drawn is not wanted
        return {};
    }
    if (build_.key == key && build_.next == kStillParts) {
        show(1 - shown_, build_.fit, key);
        return {};
    }
    // A build that keeps starting over (a box that keeps stepping, casters
    // that keep changing) must not leave the shown layer behind for long.
    constexpr std::uint64_t kLongest = 3 * kStillParts;
    const bool late = build_.key != 0 && frame - build_.started >= kLongest;
    const bool stepped = stillKey_ != 0 && fit.lightViewProjection != stillFit_.lightViewProjection &&
                         nextStepOf(stillFit_, fit);
    if (!stepped || late) {
        show(1 - shown_, fit, key);
        return {Draw::Whole, 0, 1};
    }
    if (build_.key != key) {
        const std::uint64_t started = build_.key != 0 ? build_.started : frame;
        build_ = Build{key, fit, 0, started};
    }
    return {Draw::Part, build_.next++, kStillParts};
}

std::pair<std::size_t, std::size_t> partOf(const std::vector<std::size_t>& triangles, int part, int parts) {
    parts = std::max(parts, 1);
    part = std::clamp(part, 0, parts);
    std::size_t total = 0;
    for (std::size_t t : triangles) total += t;
    // Part p covers triangles [total p / parts, total (p + 1) / parts); it
    // starts at the first caster whose middle triangle is at or past that.
    const auto n = static_cast<std::size_t>(parts);
    auto start = [&](int p) {
        if (p >= parts) return triangles.size();
        const std::size_t mark = 2 * total * static_cast<std::size_t>(p);
        std::size_t before = 0, i = 0;
        for (; i < triangles.size(); before += triangles[i++])
            if ((2 * before + triangles[i]) * n >= mark) break;
        return i;
    };
    return {start(part), start(part + 1)};
}

std::uint32_t ShadowMap::lastLive(std::uint64_t frame) const {
    for (int i = 0; i < 2; ++i)
        if (liveState_[i].drawnFor != 0 && liveState_[i].drawnFor + 1 == frame) return live_[i].texture;
    return 0;
}

void ShadowMap::prepareLive(TexelRect drawn, std::uint64_t frame) {
    // The layer not drawn by the frame before; the first one when neither was.
    current_ = liveState_[0].drawnFor != 0 && liveState_[0].drawnFor + 1 == frame ? 1 : 0;
    LiveState& state = liveState_[current_];
    const Layer& live = live_[current_];
    const TexelRect copy = state.copied ? state.dirty : TexelRect{{0, 0}, {size_, size_}};
    state.copied = true;
    state.dirty = drawn;
    state.drawnFor = frame;
    if (copy.empty()) return;
    const glm::ivec2 extent = copy.max - copy.min;
    // A copy of texels, not a blit: Mesa's blitter would compile shaders the
    // first time, a stall in the middle of a frame.
    if (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image")) {
        glCopyImageSubData(stillTexture(), GL_TEXTURE_2D, 0, copy.min.x, copy.min.y, 0, live.texture, GL_TEXTURE_2D, 0,
                           copy.min.x, copy.min.y, 0, extent.x, extent.y, 1);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, live.framebuffer);
    glBlitFramebuffer(copy.min.x, copy.min.y, copy.max.x, copy.max.y, copy.min.x, copy.min.y, copy.max.x, copy.max.y,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace engine::render::detail
