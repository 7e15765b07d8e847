#pragma once
// The one owner of the game's non-positional sounds: the button click, the
// menu and gameplay music, the duck calls of a hunt and the bird ambience of
// the first map. It lives in the splash scene, marks itself to survive every
// scene load, and is reached from any screen through Instance().
//
// The click obeys "SOUND" itself; "MUSIC" and when the duck calls run are the
// callers' decisions. The duck-call loop is a frame task that the sound
// manager owns, so a stop request from the level HUD or the main menu always
// reaches the loop that is running, and at most one loop runs at a time.
#include "engine/audio/audio_source.h"
#include "engine/core/class_instance.h"
#include "engine/core/component_type.h"

namespace game {

class SoundManager : public engine::Component {
public:
    engine::Ref<engine::AudioSource> buttonClickSound;
    engine::Ref<engine::AudioSource> menuMusic;
    engine::Ref<engine::AudioSource> gameplayMusic;
    engine::Ref<engine::AudioSource> duckSound;
    engine::Ref<engine::AudioSource> birdsSound;
    engine::Ref<engine::AudioSource> waterSplashSound;

    // The cached manager; when it is missing or destroyed, the first active one
    // in the loaded scenes (possibly none): the findIn rule of engine/core/class_instance.h.
    static SoundManager* Instance(engine::World& world);

    void ButtonClickSound();
    void MenuMusic(bool isMusicOn);
    void GameMusic(bool isMusicOn);
    // The duck-call loop as a frame task, for whoever wants to run it themselves.
    engine::Task PlayDuckSound();
    // Starts the loop on the sound manager (ending one that runs), and stops it.
    void StartDuckCalls();
    void StopDuckCalls();
    bool duckCallsRunning() const;
    int randomSoundTimeForTests() const { return randomSoundTime; }

    void start() override;
    static void describe(engine::TypeBuilder<SoundManager>& t);

private:
    int randomSoundTime = 0; // whole seconds of the current cycle's wait
    engine::TaskHandle duckCalls_;
    static inline engine::ClassInstance<SoundManager> instance;
};

} // namespace game
