#pragma once
// ClipLibrary: the world's animation data, read from the content folder's
// anims/ directory (every *.json file there) the first time anything asks,
// then shared by every Animation and Animator of every scene.
//
// Install once per world before scenes load (the world set-up does); the
// components find it through World::service<ClipLibrary>(). A file with an
// error is logged once and left out; the others load. An unknown name is
// logged once per name and answered with nullptr.
//
// Owns: the parsed clips and controllers. Main thread only.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/anim/anim_file.h"

namespace engine {
class World;
}

namespace engine::anim {

class ClipLibrary {
public:
    static ClipLibrary& install(World& world, std::string animsDir);

    explicit ClipLibrary(std::string animsDir) : dir_(std::move(animsDir)) {}

    std::shared_ptr<const AnimClip> clip(std::string_view name);
    std::shared_ptr<const AnimatorController> controller(std::string_view name);

    // Adds parsed data directly (tests, tools); later names replace earlier ones.
    void add(const AnimFileData& data);
    // Reads the files now, if nothing has asked yet: the components' prepare()
    // does, behind a loading bar, so the scene's first frame does not read them.
    void load() { loadOnce(); }

private:
    void loadOnce();
    void missing(std::string_view kind, std::string_view name);

    std::string dir_;
    bool loaded_ = false;
    std::map<std::string, std::shared_ptr<const AnimClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::set<std::string, std::less<>> reported_;
};

} // namespace engine::anim
