#include "engine/audio/audio_service.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/listener.h"

namespace engine {

AudioService::AudioService(const std::string& soundsDir, const audio::AudioOptions& options)
    : system_(options), library_(system_, soundsDir) {}

AudioService& AudioService::install(World& world, const std::string& soundsDir, const audio::AudioOptions& options) {
    AudioService& s = world.provide(std::make_shared<AudioService>(soundsDir, options));
    World* w = &world;
    // After the late updates that moved sources and the listener, before drawing.
    world.addSystem(FramePhase::SceneLoad, [&s, w] { s.system().update(w->time().unscaledDeltaTime); });
    return s;
}

void registerAudioComponents(ComponentRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.add<AudioListener>("AudioListener");
}

void AudioListener::lateUpdate() {
    AudioService* s = world().service<AudioService>();
    if (!s) return;
    audio::Listener& l = s->system().listener();
    l.setPosition(transform().position());
    l.setOrientation(transform().forward(), transform().up());
}

} // namespace engine
