// Playing, pausing, stopping and firing one-shots allocate nothing: the
// voices are made once with the system and the sources. This binary counts
// every operator new (it replaces them all), so it stands alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "audio_test_util.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/play_history.h"
#include "engine/audio/source.h"
#include "engine/log/log.h"

namespace {
std::atomic<long> g_news{0};

void* counted(std::size_t n, std::size_t align = 0) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    if (n == 0) n = 1;
    void* p = align ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n);
    if (!p) throw std::bad_alloc();
    return p;
}
} // namespace

// These replace the global allocation functions, so malloc'd memory freed by
// free() is the match here; inlined at -O1, g++ cannot see that and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return counted(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return counted(n); } catch (...) { return nullptr; }
}
void* operator new(std::size_t n, std::align_val_t a) { return counted(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return counted(n, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace engine::audio;
using engine::audio::testing::Mode;

class NoAllocation : public ::testing::TestWithParam<Mode> {};

TEST_P(NoAllocation, PerPlay) {
    engine::LogCapture log;
    AudioSystem system(engine::audio::testing::optionsFor(GetParam()));
    const Clip* clip = system.createClip("c", engine::audio::testing::tone(5.0));
    Source a(system, "a");
    Source b(system, "b");
    a.setClip(clip);
    b.setSpatialBlend(1.0f);
    const long before = g_news.load();
    for (int i = 0; i < 200; ++i) {
        a.play();
        a.pause();
        a.unpause();
        b.setPosition({static_cast<float>(i), 0.0f, 0.0f});
        b.playOneShot(clip, 0.5f);
        system.update(0.016);
        a.stop();
    }
    EXPECT_EQ(g_news.load() - before, 0);
}

// The counter itself works: a play history copies names on every play.
TEST_P(NoAllocation, CounterSeesAnObserversCopies) {
    engine::LogCapture log;
    AudioSystem system(engine::audio::testing::optionsFor(GetParam()));
    const Clip* clip = system.createClip("c", engine::audio::testing::tone(5.0));
    PlayHistory history;
    system.setObserver(&history);
    Source a(system, "a source with a name too long for any small-string buffer");
    a.setClip(clip);
    const long before = g_news.load();
    a.play();
    EXPECT_GT(g_news.load() - before, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, NoAllocation, ::testing::Values(Mode::NullDevice, Mode::NoDevice),
                         [](const auto& info) { return engine::audio::testing::modeName(info.param); });

} // namespace
