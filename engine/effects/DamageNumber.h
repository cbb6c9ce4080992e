#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/tweens/Tweens.h"

namespace Engine {

class Transform;

// Shows floating damage numbers: each spawned number appears at a world position, rises by
// RiseDistance and fades out over Lifetime, and keeps its offset from the transform it
// follows (if any) while that transform lives.
class DamageNumber : public Component, public IDrawable, public ITicked {
public:
    static constexpr std::string_view SerializedName = "Engine.DamageNumber";

    float FontSize = 0.5f;      // world units
    Engine::Color TextColor = Engine::Color::White();
    float Lifetime = 1.0f;      // seconds
    float RiseDistance = 1.0f;  // world units
    int SortingOrder = 100;

    static void DescribeFields(FieldTable<DamageNumber> fields);

    // Spawns `number` at `position`; `follow` (may be null) is the transform it moves with.
    void Spawn(Vector3 position, float number, Transform* follow = nullptr);

    struct Number {
        std::string Text;
        Vector3 Position;  // where it was spawned, or its offset from the followed transform
        ObjectRef<Transform> Follow;
        float Age = 0.0f;
    };
    const std::vector<Number>& Numbers() const { return _numbers; }
    // Takes every number off at once (a pooled picture that serves a new unit).
    void Clear() { _numbers.clear(); }
    // Where a number shows now (rise included) and its opacity.
    Vector3 CurrentPosition(const Number& number) const;
    float CurrentAlpha(const Number& number) const;

    // Whole numbers show without decimals ("20"), others with one ("12.5").
    static std::string Format(float number);

    void Tick(float deltaTime) override;
    void Draw(RenderContext& context) override;

protected:
    void OnEnable() override;

private:
    std::vector<Number> _numbers;
    // The last number spawned and its text: a burst of equal hits formats once.
    float _lastNumber = std::numeric_limits<float>::quiet_NaN();
    std::string _lastText;
};

}  // namespace Engine
