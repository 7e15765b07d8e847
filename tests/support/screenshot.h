#pragma once
// Screenshots the program saved (--screenshot FILE), read back for tests that
// check what a player sees: a frame's pixels, looked up at points or counted
// over a widget's rect, and the program run the way those tests start it.
//   ASSERT_EQ(test_support::runProgram("--headless --frames 60 --screenshot '" + shot + "'"), 0);
//   const test_support::Pixels px = test_support::loadPng(shot);
//   EXPECT_GT(px.count(box, [](glm::ivec3 c) { return c.r > 200; }), 100);
// Callers must not: read pixels of an image that failed to load (w and h are
// 0; check them first), or hand runProgram arguments a shell must not see
// unquoted (it runs a shell command: quote paths as the examples do).
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <stb_image.h>

#include "engine/ui/ui_rect.h"

namespace test_support {

// A widget's rect in pixels of the shot.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    static Box of(const engine::UiRect& r) { return {r.min.x, r.min.y, r.size().x, r.size().y}; }
};

struct Pixels {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // The colour at a point, clamped into the picture.
    glm::ivec3 at(glm::vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(static_cast<int>(p.y), 0, h - 1);
        const unsigned char* c = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        return {c[0], c[1], c[2]};
    }
    // How many pixels of the rect match `test`.
    int count(const Box& r, const std::function<bool(glm::ivec3)>& test) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) n += test(at({x, y}));
        return n;
    }
};

// The PNG's pixels as RGBA; an empty picture (0 by 0) when it cannot be read.
inline Pixels loadPng(const std::string& path) {
    Pixels p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (data) {
        p.rgba.assign(data, data + static_cast<std::size_t>(p.w) * p.h * 4);
        stbi_image_free(data);
    } else {
        p.w = p.h = 0;
    }
    return p;
}

// The game's program with `args` (as a shell would split them), drawing
// offscreen and silent, its output discarded; its exit status.
inline int runProgram(const std::string& args) {
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '") + REEDWATER_BINARY + "' " +
                            args + " >/dev/null 2>&1 </dev/null";
    return std::system(cmd.c_str());
}

} // namespace test_support
