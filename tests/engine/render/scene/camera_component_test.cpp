/*
 * Puts camera components into a bare world with a 200 x 100 screen and checks what they pass to
 * the renderer and how they map points between world and pixels. A test sets fields or transforms
 * first, then reads them back through renderCamera() or a mapping call, so the values are worked
 * out on demand with no frame drawn. The screen size is shared state behind many expected numbers:
 * it gives the aspect of 2 and the centre pixel (100, 50). gtest builds a new fixture for each
 * test, so cameras of one test cannot turn up in another's lookup.
 */
#include "engine/render/scene/camera_component.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/app/screen.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
namespace {

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    // The tolerance bounds the length of the whole difference, not each component. A NaN in either
    // vector makes the comparison false, so it is reported as a failure.
    if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// No GL here: cameras describe views and map points whether or not anything draws.
class CameraComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = &world.provide(std::make_shared<Screen>());
        // Cameras without an aspect override take theirs from this size, so changing it moves the
        // expected aspect, pixels and orthographic corners below.
        screen->setActualSize(200, 100);
    }
    // Each call makes a new object, also when names repeat. The reference points into the
    // fixture's world and must not be kept past the test.
    Camera& make(const char* name = "Cam") { return *world.createObject(name).addComponent<Camera>(); }
    World world;
    Screen* screen = nullptr;
};

TEST_F(CameraComponentTest, BuildsTheRendererCameraFromTheWorldTransformAndFields) {
    struct Case {
        const char* what;
        // Euler angles are in degrees. The local pair belongs to the camera and the parent pair to
        // the rig it hangs from.
        glm::vec3 parentPosition, parentEuler, localPosition, localEuler;
        glm::vec3 wantPosition, wantForward;
    };
    // The last case combines both transforms: the parent's half turn takes the local (0, 0, 2) to
    // (0, 0, -2), its position adds 10 in x to give (10, 0, -2), and the forward axis flips from
    // -Z to +Z.
    const Case cases[] = {
        {"unturned root", {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {1, 2, 3}, {0, 0, -1}},
        {"yawed 90 looks along -X", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 90, 0}, {0, 1, 0}, {-1, 0, 0}},
        {"pitched up 30", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {30, 0, 0}, {0, 0, 0},
         {0, std::sin(glm::radians(30.0f)), -std::cos(glm::radians(30.0f))}},
        {"child of a turned, moved parent", {10, 0, 0}, {0, 180, 0}, {0, 0, 2}, {0, 0, 0}, {10, 0, -2}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& parent = world.createObject("Rig");
        parent.transform().setLocalPosition(c.parentPosition);
        parent.transform().setLocalEulerAngles(c.parentEuler);
        Camera& cam = make();
        // The parent is attached before the local values are written, so these are read relative
        // to the rig whatever attaching did to the old ones.
        cam.transform().setParent(&parent.transform(), false);
        cam.transform().setLocalPosition(c.localPosition);
        cam.transform().setLocalEulerAngles(c.localEuler);
        const render::Camera& rc = cam.renderCamera();
        EXPECT_TRUE(near(rc.position, c.wantPosition));
        EXPECT_TRUE(near(rc.forward(), c.wantForward));
        // Without a view override the eye is the transform's position. The override test below
        // shows eyePosition() following the matrix instead.
        EXPECT_TRUE(near(rc.eyePosition(), c.wantPosition));
    }
}

TEST_F(CameraComponentTest, CopiesLensClearAndMaskFields) {
    struct Case {
        CameraClearFlags flags;
        render::ClearFlags want;
        // The component holds a signed mask and the renderer an unsigned one, and the bits must
        // survive the conversion: -1 becomes 0xffffffff, which is every layer.
        int mask;
        std::uint32_t wantMask;
    };
    const Case cases[] = {
        {CameraClearFlags::Skybox, render::ClearFlags::Sky, -1, 0xffffffffu},
        {CameraClearFlags::SolidColor, render::ClearFlags::SolidColor, 1 << 5, 1u << 5},
        {CameraClearFlags::Depth, render::ClearFlags::DepthOnly, ~(1 << 4), ~(1u << 4)},
        {CameraClearFlags::Nothing, render::ClearFlags::Nothing, 0, 0u},
    };
    for (const Case& c : cases) {
        Camera& cam = make();
        cam.clearFlags = c.flags;
        cam.cullingMask = c.mask;
        cam.fieldOfView = 42;
        cam.nearClipPlane = 0.5f;
        cam.farClipPlane = 250;
        cam.depth = -3;
        cam.backgroundColor = {0.1f, 0.2f, 0.3f, 1};
        cam.orthographic = true;
        cam.orthographicSize = 7;
        const render::Camera& rc = cam.renderCamera();
        EXPECT_EQ(rc.clearFlags, c.want);
        EXPECT_EQ(rc.cullingMask, c.wantMask);
        EXPECT_FLOAT_EQ(rc.fieldOfView, 42);
        EXPECT_FLOAT_EQ(rc.nearClip, 0.5f);
        EXPECT_FLOAT_EQ(rc.farClip, 250);
        EXPECT_FLOAT_EQ(rc.depth, -3);
        EXPECT_EQ(rc.backgroundColor, glm::vec4(0.1f, 0.2f, 0.3f, 1));
        EXPECT_TRUE(rc.orthographic);
        EXPECT_FLOAT_EQ(rc.orthographicSize, 7);
        // No target texture was assigned to the component, so the renderer's camera must carry
        // none.
        EXPECT_FALSE(rc.target);
    }
}

TEST_F(CameraComponentTest, ClearFlagsOutsideTheFourKindsAreLoggedOnceAndClearToTheSky) {
    LogCapture log;
    GameObject& o = world.createObject("Odd Camera");
    o.setActive(false); // fields are set before it wakes, as a scene file does
    Camera& cam = *o.addComponent<Camera>();
    cam.clearFlags = static_cast<CameraClearFlags>(7);
    // The bad value has to be in the field before this call. It is already replaced when the call
    // returns, as the next line reads Skybox before renderCamera() has run.
    o.setActive(true);
    EXPECT_EQ(cam.clearFlags, CameraClearFlags::Skybox);
    EXPECT_EQ(cam.renderCamera().clearFlags, render::ClearFlags::Sky);
    // Still a single line after renderCamera() has used the flags as well.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("Camera on 'Odd Camera': field clearFlags 7"));
}

TEST_F(CameraComponentTest, OverridesReplaceTheTransformUntilReset) {
    Camera& cam = make();
    cam.transform().setLocalPosition({1, 2, 3});
    glm::mat4 view(1.0f);
    view[3] = glm::vec4(0, 0, -5, 1); // eye at (0, 0, 5)
    cam.setWorldToCameraMatrix(view);
    // Not a usable lens, just a matrix no field could produce, so getting it back exactly proves
    // it was not rebuilt.
    const glm::mat4 projection = glm::mat4(2.0f);
    cam.setProjectionMatrix(projection);
    // Set after the projection override, which must still come back unchanged: a fixed matrix does
    // not follow the aspect.
    cam.setAspect(2.5f);
    EXPECT_TRUE(near(cam.renderCamera().eyePosition(), {0, 0, 5}));
    EXPECT_EQ(cam.worldToCameraMatrix(), view);
    EXPECT_EQ(cam.projectionMatrix(), projection);
    EXPECT_FLOAT_EQ(cam.aspect(), 2.5f);
    // Each override has its own reset, and all three are needed to return to the transform, the
    // lens fields and the screen.
    cam.resetWorldToCameraMatrix();
    cam.resetProjectionMatrix();
    cam.resetAspect();
    EXPECT_TRUE(near(cam.renderCamera().eyePosition(), {1, 2, 3}));
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f); // the screen's 200 x 100
    EXPECT_NE(cam.projectionMatrix(), projection);
}

TEST_F(CameraComponentTest, ScreenPointsAreTopLeftPixelsAndRoundTrip) {
    Camera& cam = make();
    // Off the origin and turned, so a mapping that ignored the position or the rotation would miss
    // the expected pixels.
    cam.transform().setLocalPosition({0, 1, 0});
    cam.transform().setLocalEulerAngles({0, 30, 0});
    const glm::vec3 forward = cam.transform().forward();

    // The centre pixel looks straight ahead.
    const Ray centre = cam.screenPointToRay({100, 50});
    EXPECT_TRUE(near(centre.direction, forward));
    EXPECT_NEAR(glm::dot(centre.origin - glm::vec3(0, 1, 0), forward), 0.3f, 1e-3f); // starts on the near plane

    // A point above the view axis is nearer the top (smaller y); right of it, larger x.
    const glm::vec3 ahead = glm::vec3(0, 1, 0) + forward * 10.0f;
    const glm::vec3 s = cam.worldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 100, 1e-2f);
    EXPECT_NEAR(s.y, 50, 1e-2f);
    // The z of a screen point is the distance along the view axis in world units, here 10, not a
    // depth buffer value.
    EXPECT_NEAR(s.z, 10, 1e-3f);
    EXPECT_LT(cam.worldToScreenPoint(ahead + glm::vec3(0, 1, 0)).y, 50);
    EXPECT_GT(cam.worldToScreenPoint(ahead + cam.transform().right()).x, 100);
    EXPECT_LT(cam.worldToScreenPoint(glm::vec3(0, 1, 0) - forward * 4.0f).z, 0); // behind

    // x and y are pixels and z is the distance ahead at which screenToWorldPoint() places the
    // point.
    const glm::vec3 pixels[] = {{0, 0, 5}, {199, 99, 20}, {37, 81, 2.5f}};
    for (const glm::vec3& p : pixels) {
        const glm::vec3 w = cam.screenToWorldPoint(p);
        EXPECT_TRUE(near(cam.worldToScreenPoint(w), p, 1e-2f));
        const Ray r = cam.screenPointToRay(glm::vec2(p));
        // The cross product of two unit vectors has the sine of their angle as its length, so zero
        // means the unprojected point lies on the pixel's ray.
        EXPECT_NEAR(glm::length(glm::cross(glm::normalize(w - r.origin), r.direction)), 0.0f, 1e-4f);
    }
    const glm::vec3 v = cam.worldToViewportPoint(ahead);
    EXPECT_NEAR(v.x, 0.5f, 1e-4f);
    EXPECT_NEAR(v.y, 0.5f, 1e-4f);
}

TEST_F(CameraComponentTest, OrthographicRaysRunParallel) {
    Camera& cam = make();
    cam.orthographic = true;
    cam.orthographicSize = 5;
    // (200, 100) is the outer corner of the screen, one past the last pixel (199, 99), so the two
    // rays span the full view.
    const Ray a = cam.screenPointToRay({0, 0}), b = cam.screenPointToRay({200, 100});
    EXPECT_TRUE(near(a.direction, {0, 0, -1}));
    EXPECT_TRUE(near(b.direction, {0, 0, -1}));
    // Half height 5, aspect 2: the corners are 10 across and 5 up from the axis.
    EXPECT_TRUE(near(a.origin, {-10, 5, -0.3f}));
    // Pixel y runs downwards, so the bottom corner has y = -5 in the world. Both origins lie on
    // the near plane, 0.3 ahead along -Z.
    EXPECT_TRUE(near(b.origin, {10, -5, -0.3f}));
}

TEST_F(CameraComponentTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(world), nullptr);
    // Made before the tagged ones, so a lookup that took the first camera of any tag would return
    // this one and fail.
    Camera& untagged = make("Other");
    Camera& first = make("First");
    first.gameObject().setTag("MainCamera");
    Camera& second = make("Second");
    second.gameObject().setTag("MainCamera");
    (void)untagged;
    EXPECT_EQ(Camera::main(world), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(world), &second);
    // The first camera is still disabled here, so with the second one's object inactive no tagged
    // camera qualifies.
    second.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

} // namespace
} // namespace engine
