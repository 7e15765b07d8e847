/*
 * Opens an OpenAL device, either here or ahead on another thread, and runs clips, sources and a
 * pool of one-shot voices on it. An opening passes from openDevice through DeviceOpening to the
 * AudioSystem constructor, which makes its context current and records itself as the process's
 * device holder. When any of that fails, the system stays without a device and its clips get no
 * buffers, while update still advances the clock, the sources and the pooled voices. The
 * destructor takes things down in dependency order.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <string>
#include <vector>

#include "engine/audio/source.h"
#include "engine/audio/system_impl.h"
#include "engine/log/log.h"

namespace engine::audio {

namespace {
// The one audio system holding the device. OpenAL's current context is
// process-wide, so a second system must not open its own.
AudioSystem::Impl* g_deviceHolder = nullptr;

void silently(const std::string& why) { engine::logLine("audio: " + why + ", playing silently"); }
} // namespace

namespace {
// A device and its context, or why there are none. Opened on any thread; made
// current (process-wide) only by the system that takes it.
struct Opened {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string failure; // set when either is missing
    // The context goes before the device it was made on. Clearing both pointers makes a second
    // call harmless.
    void close() {
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }
};

// An empty failure in the result means both device and context are set; the constructor relies on
// that.
Opened openDevice(const std::string& deviceName) {
    Opened o;
    const std::string what = deviceName.empty() ? "the default device" : "\"" + deviceName + "\"";
    o.device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!o.device) {
        o.failure = "no audio device (cannot open " + what + ")";
        return o;
    }
    o.context = alcCreateContext(o.device, nullptr);
    if (!o.context) {
        // Closes the device that did open, since the caller gets only a failure to report.
        o.close();
        o.failure = "no audio device (cannot start " + what + ")";
    }
    return o;
}
} // namespace

class DeviceOpening {
public:
    // std::launch::async starts the opening at once on its own thread; the default policy could
    // put it off until get().
    explicit DeviceOpening(std::string deviceName)
        : opening_(std::async(std::launch::async, [name = std::move(deviceName)] { return openDevice(name); })) {}
    // Waits for the opening thread to finish, then closes whatever it opened. After take() the
    // future is no longer valid and nothing is closed here.
    ~DeviceOpening() {
        if (opening_.valid()) opening_.get().close(); // given to no system
    }
    Opened take() {
        // get() blocks until the device is open and empties the future, so a second take() falls
        // through to the failure below.
        if (opening_.valid()) return opening_.get();
        Opened none;
        none.failure = "no audio device (its opening was taken by another audio system)";
        return none;
    }

private:
    std::future<Opened> opening_;
};

std::shared_ptr<DeviceOpening> openDeviceAhead(const AudioOptions& options) {
    if (!options.openDevice) return nullptr;
    return std::make_shared<DeviceOpening>(options.deviceName);
}

// When the device is disabled or already held, an opening passed in is not taken, and it closes
// itself once its last holder lets go.
AudioSystem::AudioSystem(const AudioOptions& options, std::shared_ptr<DeviceOpening> ahead)
    : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    if (!options.openDevice) {
        silently("device disabled");
    } else if (g_deviceHolder) {
        silently("another audio system holds the device");
    } else {
        Opened opened = ahead ? ahead->take() : openDevice(options.deviceName);
        if (!opened.failure.empty()) {
            silently(opened.failure);
        } else {
            ALCdevice* dev = opened.device;
            ALCcontext* ctx = opened.context;
            if (alcMakeContextCurrent(ctx) != ALC_TRUE) {
                opened.close();
                silently("no audio device (cannot make its context current)");
            } else {
                s.device = dev;
                s.context = ctx;
                const ALCchar* name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
                // alcGetString can return null, which a std::string must not be built from.
                s.deviceName = name ? name : "";
                // Turns off OpenAL's own distance attenuation and Doppler shift, so neither alters
                // the gain or pitch given to a voice.
                alDistanceModel(AL_NONE);
                alDopplerFactor(0.0f);
                // Extension queries need a current context, so this comes after
                // alcMakeContextCurrent.
                s.floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
                g_deviceHolder = &s;
            }
        }
    }
    // Clamped to 1..64, so 0 gives one voice and 200 gives 64. The pool exists without a device
    // too, for silent one-shots.
    s.pool.resize(static_cast<size_t>(std::clamp(options.oneShotVoices, 1, 64)));
    for (PooledVoice& p : s.pool) s.createVoice(p.voice, "one-shots");
}

AudioSystem::~AudioSystem() {
    Impl& s = *impl_;
    // Sources still alive become inert rather than dangling.
    const std::vector<Source*> left = s.sources;
    for (Source* src : left) src->detach();
    // Voices go before the clips' buffers: OpenAL refuses to delete a buffer that is still
    // attached to a source.
    for (PooledVoice& p : s.pool) s.deleteVoice(p.voice);
    if (s.live()) {
        for (const auto& clip : s.clips) {
            ALuint b = clip->buffer_;
            if (b != 0) alDeleteBuffers(1, &b);
        }
        if (!s.leaveDevice) {
            // A context must not be current when it is destroyed, so it is released first.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(s.context);
            alcCloseDevice(s.device);
        }
        // Reached only by a system that has the device; a silent one must not clear another
        // system's claim.
        g_deviceHolder = nullptr;
    }
}

void AudioSystem::leaveDeviceToProcessEnd() { impl_->leaveDevice = true; }

bool AudioSystem::hasDevice() const { return impl_->live(); }
std::string_view AudioSystem::deviceName() const { return impl_->deviceName; }
Listener& AudioSystem::listener() { return impl_->listener; }
const Listener& AudioSystem::listener() const { return impl_->listener; }
double AudioSystem::clock() const { return impl_->clock; }
void AudioSystem::setObserver(AudioObserver* observer) { impl_->observer = observer; }
int AudioSystem::oneShotVoices() const { return static_cast<int>(impl_->pool.size()); }

int AudioSystem::oneShotsPlaying() const {
    int n = 0;
    for (const PooledVoice& p : impl_->pool) {
        // An owned voice that is paused is not counted.
        if (p.owner && impl_->state(p.voice) == PlayState::Playing) ++n;
    }
    return n;
}

// A clip takes its id and joins the list only after every check and upload has succeeded, so a
// refusal uses up no id. The system owns the clip and the caller gets a plain pointer.
const Clip* AudioSystem::createClip(std::string name, const synth::Pcm& pcm, synth::SampleFormat format) {
    Impl& s = *impl_;
    const auto refuse = [&](const std::string& why) -> const Clip* {
        engine::logLine("audio: clip \"" + name + "\": " + why);
        return nullptr;
    };
    if (pcm.samples.empty()) return refuse("no samples");
    if (pcm.sampleRate != 44100 && pcm.sampleRate != 48000) {
        return refuse("sample rate " + std::to_string(pcm.sampleRate) + " (expected 44100 or 48000)");
    }
    // At 44100 Hz the limit is 44100 * 600 = 26,460,000 samples; exactly that many still pass.
    if (pcm.samples.size() > static_cast<size_t>(pcm.sampleRate) * 600) return refuse("longer than 10 minutes");
    std::unique_ptr<Clip> clip(new Clip(ClipId{s.nextClipId}, std::move(name), pcm.sampleRate, pcm.samples.size(), &s));
    if (s.live()) {
        // Clears any error left by earlier calls, so the check below reports only on alGenBuffers.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return refuse("the device has no buffer for it");
        const ALsizei rate = pcm.sampleRate;
        // Float samples are uploaded only when asked for and supported; otherwise the clip falls
        // back to 16-bit.
        if (format == synth::SampleFormat::Float32 && s.floatBuffers) {
            alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, pcm.samples.data(),
                         static_cast<ALsizei>(pcm.samples.size() * sizeof(float)), rate);
        } else {
            // Made ahead by a library's worker, or now.
            const bool ahead = pcm.samples16.size() == pcm.samples.size();
            std::vector<std::int16_t> made;
            if (!ahead) made = synth::toInt16(pcm.samples);
            const std::vector<std::int16_t>& pcm16 = ahead ? pcm.samples16 : made;
            // The size is in bytes, two per sample: one second at 44100 Hz is 88,200.
            alBufferData(buffer, AL_FORMAT_MONO16, pcm16.data(), static_cast<ALsizei>(pcm16.size() * 2), rate);
        }
        if (alGetError() != AL_NO_ERROR) {
            // The clip does not hold the buffer yet, so nothing else would delete it.
            alDeleteBuffers(1, &buffer);
            return refuse("the device refused its samples");
        }
        clip->buffer_ = buffer;
    }
    ++s.nextClipId;
    // The list holds unique_ptrs, so the returned pointer stays valid when the vector grows.
    s.clips.push_back(std::move(clip));
    return s.clips.back().get();
}

void AudioSystem::update(double dt) {
    Impl& s = *impl_;
    // A NaN, infinite or negative step counts as zero, so the clock never runs backwards or
    // becomes unusable.
    if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
    s.clock += dt;
    // Goes by index and reads the size again each round, so a list that changes during a tick
    // invalidates no iterator.
    for (size_t i = 0; i < s.sources.size(); ++i) s.sources[i]->tick(dt);
    for (PooledVoice& p : s.pool) {
        if (!p.owner) continue;
        s.advance(p.voice, dt);
        // A finished voice loses its owner and is free again; a paused one keeps it.
        if (s.state(p.voice) == PlayState::Stopped) p.owner = nullptr;
    }
}

} // namespace engine::audio
