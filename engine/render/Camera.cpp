/*
 * Converts points between world space and the logical screen with one scale for both axes, taken
 * from the screen height, so a wider screen shows more world rather than stretching it. The screen
 * size and the camera position are read anew on each conversion, and nothing is cached here.
 */
#include "engine/render/Camera.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {
struct Screen {
    float Width;
    float Height;
};

Screen ScreenSize() {
    const RenderSystem& system = Runtime::Current().Service<RenderSystem>();
    return {static_cast<float>(system.ScreenWidth()), static_cast<float>(system.ScreenHeight())};
}
}  // namespace

void Camera::DescribeFields(FieldTable<Camera> fields) {
    fields.Add("OrthographicSize", &Camera::OrthographicSize).Add("BackgroundColor", &Camera::BackgroundColor);
}

float Camera::PixelsPerUnit() const {
    // Written as a negation so that a NaN size gives 0 too.
    if (!(OrthographicSize > 0.0f)) return 0.0f;
    // The view is twice OrthographicSize high: 1000 pixels at size 5 give 1000 / 10 = 100.
    return ScreenSize().Height / (2.0f * OrthographicSize);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Screen screen = ScreenSize();
    const float scale = PixelsPerUnit();
    const Vector3 eye = GetTransform().Position();
    return {screen.Width * 0.5f + (world.X - eye.X) * scale, screen.Height * 0.5f + (world.Y - eye.Y) * scale,
            world.Z - eye.Z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Screen size = ScreenSize();
    const float scale = PixelsPerUnit();
    const Vector3 eye = GetTransform().Position();
    // At scale 0 every world point lands on the screen centre, so the camera's own x and y stand
    // in for a division by zero.
    if (scale == 0.0f) return {eye.X, eye.Y, eye.Z + screen.Z};
    return {eye.X + (screen.X - size.Width * 0.5f) / scale, eye.Y + (screen.Y - size.Height * 0.5f) / scale,
            eye.Z + screen.Z};
}

// Disabled or destroyed cameras are skipped and pruned by the render system itself, so there
// is nothing to undo in OnDisable (which may run while the runtime shuts down).
void Camera::OnEnable() { Runtime::Current().Service<RenderSystem>().AddCamera(*this); }

}  // namespace Engine
