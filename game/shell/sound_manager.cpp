/*
 * Plays and pauses the shared sounds through references that may be empty, in which case the call
 * does nothing. The duck calls are an endless task, and duckCalls_ holds the handle by which it is
 * replaced, stopped or asked about.
 */
#include "game/shell/sound_manager.h"

#include "engine/core/world.h"
#include "game/shell/prefs_keys.h"
#include "game/shell/services.h"

namespace game {

void SoundManager::describe(engine::TypeBuilder<SoundManager>& t) {
    t.field("buttonClickSound", &SoundManager::buttonClickSound)
        .field("menuMusic", &SoundManager::menuMusic)
        .field("gameplayMusic", &SoundManager::gameplayMusic)
        .field("duckSound", &SoundManager::duckSound)
        .field("birdsSound", &SoundManager::birdsSound)
        .field("waterSplashSound", &SoundManager::waterSplashSound)
        .method("ButtonClickSound", &SoundManager::ButtonClickSound);
}

SoundManager* SoundManager::Instance(engine::World& world) { return instance.findIn(world); }

void SoundManager::start() { world().dontDestroyOnLoad(gameObject()); }

void SoundManager::ButtonClickSound() {
    // The preference is read at each click, so a changed setting counts from the next one.
    if (prefs(*this).getInt(keys::kSound) != 1) return;
    if (auto* s = buttonClickSound.get()) s->play();
}

void SoundManager::MenuMusic(bool isMusicOn) {
    if (auto* s = menuMusic.get()) isMusicOn ? s->play() : s->pause();
}

void SoundManager::GameMusic(bool isMusicOn) {
    if (auto* s = gameplayMusic.get()) isMusicOn ? s->play() : s->pause();
}

engine::Task SoundManager::PlayDuckSound() {
    for (;;) {
        // A whole number of seconds from 5 to 10: the integer range [5, 11).
        randomSoundTime = world().random().range(5, 11);
        co_await engine::WaitForSeconds{static_cast<float>(randomSoundTime)};
        // The reference is resolved again after each wait, since the source may be gone by then. A
        // drawn wait of 7 gives calls at 7.0 and 7.5 s, and the next draw at 8.5 s.
        if (auto* s = duckSound.get()) s->play();
        co_await engine::WaitForSeconds{0.5f};
        if (auto* s = duckSound.get()) s->play();
        co_await engine::WaitForSeconds{1.0f};
    }
}

void SoundManager::StartDuckCalls() {
    // Overwriting the handle of a running loop would leave that loop with no way to stop it.
    StopDuckCalls();
    duckCalls_ = startTask(PlayDuckSound(), "PlayDuckSound");
}

void SoundManager::StopDuckCalls() {
    stopTask(duckCalls_);
    duckCalls_ = {};
}

bool SoundManager::duckCallsRunning() const { return world().tasks().isRunning(duckCalls_); }

} // namespace game
