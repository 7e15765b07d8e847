#pragma once
// Test fixture: a yard 20 m square with a thin wall across the middle
// (x = 0, z from -4 to 4), a NavMeshSurface, in a world of its own with
// physics and navigation; the mesh cache lives in a scratch folder.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_system.h"

namespace navtest {

struct Yard {
    explicit Yard(const std::vector<std::string>& cacheDirs, float wallX = 0.0f,
                  std::function<void()> beforeBake = {});
    engine::NavMeshAgent& agent(const std::string& name, glm::vec3 at);
    void frames(int n, float dt = 1.0f / 50);

    engine::World world;
    engine::NavSystem* nav = nullptr;
    engine::Scene* scene = nullptr;
};

class NavTest : public testing::Test {
protected:
    NavTest();
    ~NavTest() override;
    std::filesystem::path cache;
};

} // namespace navtest
