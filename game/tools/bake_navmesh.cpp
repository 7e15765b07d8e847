// bake_navmesh: bakes the navigation meshes of scenes at build time, into
// <content>/navmesh/<scene>-<hash>.navmesh, where the game reads them instead
// of baking on first use. A surface in a branch the scene file leaves hidden
// (a map shown only when chosen) is baked as that branch stands when shown: the
// branch is shown first, since only what is shown is baked. A scene whose mesh is already there for its current
// content is left alone (the hash names the inputs), so running it again is cheap.
//
//   bake_navmesh [--content DIR] SCENE...
//
// Prints progress while baking. Exit code 0 when every scene named has its
// mesh (or has no NavMeshSurface), 1 otherwise, 2 on a usage error.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/scene_manager.h"
#include "game/world_setup.h"

int main(int argc, char** argv) {
    std::string content = REEDWATER_CONTENT_DIR;
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) content = argv[++i];
        else if (a == "--help" || a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: bake_navmesh [--content DIR] SCENE...\n");
            return a == "--help" ? 0 : 2;
        } else scenes.push_back(a);
    }
    if (scenes.empty()) {
        std::fprintf(stderr, "usage: bake_navmesh [--content DIR] SCENE...\n");
        return 2;
    }
    int failures = 0;
    for (const std::string& name : scenes) {
        engine::World world;
        game::WorldSetup setup;
        setup.engine.contentDir = content;
        setup.engine.audio = false;
        game::WorldServices services = game::setUpWorld(world, std::move(setup));
        if (!services.scenes->loadScene(name)) {
            std::fprintf(stderr, "bake_navmesh: scene \"%s\" cannot be loaded (see the log above)\n", name.c_str());
            ++failures;
            game::shutDownWorld(services);
            continue;
        }
        engine::NavSystem& nav = *services.navigation;
        for (engine::GameObject* o : world.objectsOf(*world.activeScene()))
            if (o->getComponent<engine::NavMeshSurface>()) {
                for (engine::Transform* t = &o->transform(); t; t = t->parent()) t->gameObject().setActive(true);
                break;
            }
        std::string error;
        int shown = -1;
        const bool ok = nav.prepareNow(*world.activeScene(), error, [&](float f) {
            const int percent = static_cast<int>(f * 100);
            if (percent / 10 != shown / 10) {
                shown = percent;
                std::printf("bake_navmesh: %s %d%%\n", name.c_str(), percent);
                std::fflush(stdout);
            }
        });
        if (ok) {
            std::printf("bake_navmesh: %s %s (%s)\n", name.c_str(), nav.cachePath(*world.activeScene()).c_str(),
                        nav.source(*world.activeScene()) == engine::NavMeshSource::Cache ? "up to date" : "baked");
        } else if (error == "the scene has no NavMeshSurface") {
            std::printf("bake_navmesh: %s has no NavMeshSurface, nothing to bake\n", name.c_str());
        } else {
            std::fprintf(stderr, "bake_navmesh: %s: %s\n", name.c_str(), error.c_str());
            ++failures;
        }
        game::shutDownWorld(services);
    }
    return failures ? 1 : 0;
}
