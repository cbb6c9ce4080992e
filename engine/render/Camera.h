#pragma once

#include <string_view>

#include "engine/math/Vector3.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"

namespace Engine {

// An orthographic camera looking down the z axis from its object's world position (its
// rotation is not used). Screen space is the logical screen in pixels, origin at the
// bottom-left corner, y up; screen z is the depth in front of the camera (world z minus the
// camera's z).
class Camera : public Component {
public:
    static constexpr std::string_view SerializedName = "Engine.Camera";

    // Half the height of the view in world units.
    float OrthographicSize = 5.0f;
    // The colour the frame is cleared to.
    Color BackgroundColor = Color::Black();

    static void DescribeFields(FieldTable<Camera> fields);

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // Screen pixels per world unit (0 for a size that is not above 0).
    float PixelsPerUnit() const;

protected:
    void OnEnable() override;
};

}  // namespace Engine
