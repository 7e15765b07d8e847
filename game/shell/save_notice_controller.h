#pragma once
// The one notice a player gets when progress cannot be saved: the preference
// file could not be opened (the store runs on a stand-in in memory) or cannot
// be written. It names the file the game tried, shows for a few seconds over
// the game and does not come back while the fault lasts; once the store saves
// again (it tries its file at every scene load) the notice is re-armed for a
// later fault.
//
// Install once, after the preference store and scene manager services:
// installSaveNotice() puts it in the persistent scene and has the scene
// manager make the store retry its file before each scene becomes active, so
// a passing fault costs the run no more than the scenes before it.
// Callers must not: add it to scenes (it must outlive them) or add a second one.
#include <string>

#include "engine/core/component.h"

namespace engine {
class World;
}

namespace game {

class SaveNoticeController : public engine::Component {
public:
    // How long the notice stays up, in real seconds (pausing does not freeze it).
    static constexpr double kShowSeconds = 8.0;

    void lateUpdate() override;
    void onGUI() override;

    bool visible() const { return visible_; }
    // The two lines on view (empty while hidden).
    const std::string& title() const { return title_; }
    const std::string& detail() const { return detail_; }

private:
    bool visible_ = false;
    bool told_ = false; // shown for the fault that lasts now
    double shownAt_ = 0;
    std::string title_, detail_;
};

SaveNoticeController& installSaveNotice(engine::World& world);

} // namespace game
