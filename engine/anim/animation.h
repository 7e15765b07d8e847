#pragma once
// Animation: the clip player of one scene object, by clip name. It plays the
// clips listed in `clips` (names in the world's ClipLibrary) on the object
// and its children, cross-fades between them, and lays higher layers over
// lower ones (engine/anim/clip_mixer.h has the blending rules).
//
// The clock is the frame's scaled time: at time scale 0 clips hold still.
// Tracks bind to the object's children the first time a clip is played or
// advanced, so children built after this component are found.
//
// A name that is not in `clips` (or not in the library) is refused: play and
// crossFade return false with one log line per name, length() is 0.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip_mixer.h"
#include "engine/core/component_type.h"

namespace engine {

class Animation : public Component {
public:
    std::vector<std::string> clips; // clip names this object can play
    std::string clip;               // the default clip
    bool playAutomatically = true;  // play `clip` before the first frame

    static void describe(TypeBuilder<Animation>& t);
    void prepare() override; // the clip library's files read ahead
    void start() override;
    void update() override;

    bool play(std::string_view name);
    bool play() { return play(clip); }
    bool crossFade(std::string_view name, float fadeSeconds = 0.3f);
    void stop();
    void stop(std::string_view name);
    bool isPlaying(std::string_view name) const;
    bool isPlaying() const; // any clip
    float length(std::string_view name) const;
    void setSpeed(std::string_view name, float speed);
    void setLayer(std::string_view name, int layer);
    void setWrap(std::string_view name, anim::WrapMode wrap);
    float time(std::string_view name) const;
    float weight(std::string_view name) const;

    // Adds a clip made in code (tests, tools) as if it were listed in `clips`.
    void addClip(std::shared_ptr<const anim::AnimClip> clip);

private:
    anim::ClipMixer& mixer() const;
    bool known(std::string_view name) const;

    mutable std::unique_ptr<anim::ClipMixer> mixer_;
    mutable std::set<std::string, std::less<>> refused_;
};

} // namespace engine
