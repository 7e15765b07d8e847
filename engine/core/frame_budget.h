#pragma once
// One frame's share of the work spread over many frames. A scene load's
// slices and the shaders made behind a splash ask the same budget, so no
// frame runs a long load slice and compiles a shader program as well (each
// alone is a few milliseconds; the two together made the longest frames of
// the menu's load).
//
// It owns only the count of the frame in progress, keyed by the world's
// frame number: a new number starts afresh. Work is counted while it runs
// (open() ... close(), one at a time) or after it (spend()). Callers must not
// leave a slice open across frames, nor ask it for a frame other than the
// one running. A run on a fixed time step opens nothing, so what it does
// never depends on the clock.
#include <chrono>
#include <cstdint>

namespace engine {

class FrameBudget {
public:
    using Clock = std::chrono::steady_clock;
    // A third of the menu's frame.
    static constexpr Clock::duration kPerFrame = std::chrono::microseconds(2000);
    // Work of a few milliseconds in one piece (a shader program) starts only
    // while this little of the frame's budget is spent.
    static constexpr Clock::duration kRoomForOnePiece = kPerFrame / 4;

    // Time counted for `frame` so far, an open slice's included.
    Clock::duration spent(std::uint64_t frame) const {
        if (frame != frame_) return Clock::duration::zero();
        return open_ ? spent_ + (Clock::now() - openedAt_) : spent_;
    }
    Clock::duration left(std::uint64_t frame) const {
        const Clock::duration s = spent(frame);
        return s >= kPerFrame ? Clock::duration::zero() : kPerFrame - s;
    }
    // Whether a piece of work that cannot be split may start in `frame`.
    bool roomForOnePiece(std::uint64_t frame) const { return spent(frame) < kRoomForOnePiece; }

    void spend(std::uint64_t frame, Clock::duration d) {
        use(frame);
        spent_ += d;
    }
    // A slice measured as it runs: work it calls (a component's prepare())
    // sees its time so far in spent().
    void open(std::uint64_t frame) {
        use(frame);
        open_ = true;
        openedAt_ = Clock::now();
    }
    void close() {
        if (!open_) return;
        spent_ += Clock::now() - openedAt_;
        open_ = false;
    }
    bool sliceOpen() const { return open_; }

private:
    void use(std::uint64_t frame) {
        if (frame == frame_) return;
        frame_ = frame;
        spent_ = Clock::duration::zero();
    }
    std::uint64_t frame_ = ~std::uint64_t{0};
    Clock::duration spent_{};
    Clock::time_point openedAt_{};
    bool open_ = false;
};

} // namespace engine
