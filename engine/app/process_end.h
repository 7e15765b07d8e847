#pragma once
// The end of a program whose work is saved: endProcess(code) closes the log
// file, flushes the C and C++ standard streams and ends the process at once.
// The kernel then takes back, in one go, what a program would otherwise take
// apart piece by piece: the window and its GL context with every object in it
// (and the frame the rasteriser's threads hold), the video and sound
// libraries, their threads, and the heap. Closed one by one, these cost about
// as much as the game's whole first frame.
//
// Nothing is lost by it as long as the caller has already done what must
// outlive the process. For the game that is taking its world apart (every
// component's onDestroy runs, the preference store closes: each of its
// writes was on disk when it returned anyway); a
// recording is flushed after every frame it writes and screenshots are
// written when taken.
// Callers must not: call it while another thread is still writing something
// that must be complete (join such threads first), or expect destructors of
// objects still alive (locals of main, statics) to run: leave in them only
// what the operating system reclaims by itself.
namespace engine {

[[noreturn]] void endProcess(int exitCode);

} // namespace engine
