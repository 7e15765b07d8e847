#pragma once
// Writes the input of a session as a replay script, frame by frame: every
// event that built a snapshot becomes one line, with "wait N frames" between
// frames, so playing the file back rebuilds the same snapshots in the same
// frames (on the fixed headless step, the same game too).
//
// Keys become hold/release, pointer moves and buttons become mouse lines,
// captured-cursor motion "mouse look", fingers "touch", and every gamepad
// "pad" (a replay has one gamepad). The file is flushed after each frame that
// had input, so a crash keeps what was recorded.
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/input/input.h"

namespace engine {

class ReplayRecorder {
public:
    // Opens (truncating) the file. ok() is false, with one log line, when it cannot.
    ReplayRecorder(Input& input, const std::string& path);
    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }
    std::uint64_t linesWritten() const { return lines_; }

private:
    void observe(const InputSnapshot& s);
    void write(const std::string& line);

    std::string path_;
    std::ofstream out_;
    InputSubscription observer_;
    bool ok_ = false;
    bool started_ = false;
    std::uint64_t lastFrame_ = 0;
    std::uint64_t lines_ = 0;
    glm::vec2 pointer_{0.0f}; // where the pointer was as the events of a frame are written
    bool pointerKnown_ = false;
};

} // namespace engine
