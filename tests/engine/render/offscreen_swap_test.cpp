// An offscreen window's frames end their GL work at the swap, as a real
// window's do: the software rasteriser then lets go of what each frame's
// draws read. Without it a headless run kept every frame's vertex buffers
// (the interface re-sends its vertices every frame), about 30 MB a round of
// the menu, until something read pixels back.
#include <malloc.h>

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <vector>

#include "engine/app/window.h"

namespace {

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

size_t heapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

TEST(OffscreenWindow, FramesThatReSendTheirVerticesDoNotPileUpInTheHeap) {
    engine::Window window;
    ASSERT_TRUE(window.open(engine::WindowOptions::offscreenOf({960, 540}, "offscreen swap test")));
    ASSERT_TRUE(window.isOffscreen());

    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, "#version 330 core\nlayout(location = 0) in vec2 p;\n"
                                                      "void main() { gl_Position = vec4(p, 0, 1); }\n"));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1); }\n"));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    GLuint vao = 0, buffer = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUseProgram(program);

    // Each frame draws 48 lists over the whole window, the way a GUI backend
    // does (new storage for the list's vertices, then a draw that reads them),
    // and swaps.
    const std::vector<float> vertices = {-1, -1, 3, -1, -1, 3};
    const auto frame = [&] {
        for (int list = 0; list < 48; ++list) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        window.swap();
    };
    for (int i = 0; i < 20; ++i) frame(); // the driver's own start-up allocations
    const size_t before = heapInUse();
    constexpr int kFrames = 120;
    for (int i = 0; i < kFrames; ++i) frame();
    const size_t after = heapInUse();
    EXPECT_LT(after, before + 4u * 1024 * 1024) << "the heap grew by " << (after - before) / 1024 << " KiB over "
                                                << kFrames << " frames";

    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    window.close();
}

} // namespace
