#include "engine/audio/audio_service.h"

#include "engine/core/main_thread_queue.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/listener.h"

namespace engine {

AudioService::AudioService(const std::string& soundsDir, const audio::AudioOptions& options, audio::HandBack handBack,
                           std::shared_ptr<audio::DeviceOpening> ahead)
    : system_(options, std::move(ahead)), library_(system_, soundsDir, std::move(handBack)) {}

AudioService& AudioService::install(World& world, const std::string& soundsDir, const audio::AudioOptions& options,
                                    std::shared_ptr<audio::DeviceOpening> ahead) {
    // Rendered sounds come back through the main-thread queue, which the
    // hand-back keeps alive as long as the library's worker may post to it.
    audio::HandBack handBack = [queue = world.sharedMainQueue()](std::function<void()> work) {
        queue->post(std::move(work));
    };
    AudioService& s =
        world.provide(std::make_shared<AudioService>(soundsDir, options, std::move(handBack), std::move(ahead)));
    World* w = &world;
    // Sources that wake before the first frame is on the screen (the
    // splash's) queue their renders; they start in the second frame, so the
    // first one is drawn without a second of synthesis beside it, and a run
    // that ends there has no render to stop.
    s.library().holdRenders();
    // After the late updates that moved sources and the listener, before drawing.
    world.addSystem(FramePhase::SceneLoad, [&s, w] {
        if (w->time().frameCount > 1) s.library().startRenders();
        s.system().update(w->time().unscaledDeltaTime);
    });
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
