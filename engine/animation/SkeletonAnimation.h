#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Affine2D.h"
#include "engine/animation/SkeletonData.h"
#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/render/TextureNeeds.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/tweens/Tweens.h"

namespace Engine {

// Plays the animations of one skeleton by name.
class SkeletonAnimator {
public:
    explicit SkeletonAnimator(std::shared_ptr<const SkeletonData> data);

    // Plays `name` from `normalizedTime` (0 start, 1 end). Throws Engine::Exception for an
    // animation the skeleton does not have.
    void Play(std::string_view name, float normalizedTime = 0.0f);
    // Advances by `seconds`; looping animations wrap, others hold their last pose.
    void Advance(float seconds);

    // Empty before the first Play.
    const std::string& CurrentAnimation() const;
    float Time() const { return _time; }
    // Each bone's local pose now.
    std::vector<BonePose> Pose() const;
    void Pose(std::vector<BonePose>& poses) const { _data->Sample(_clip, _time, poses); }
    const SkeletonData& Data() const { return *_data; }

private:
    std::shared_ptr<const SkeletonData> _data;
    int _clip = -1;
    float _time = 0.0f;
};

// Draws and animates a skeleton read from a JSON file under resources/ (see SkeletonData).
// The file is read when the object starts; only then is Animator() available.
class SkeletonAnimation : public Component, public IDrawable, public ITicked, public ITextureUser {
public:
    static constexpr std::string_view SerializedName = "Engine.SkeletonAnimation";

    // The skeleton file, a resource path.
    std::string Data;
    // Played at start (empty: the setup pose until asked).
    std::string DefaultAnimation;
    int SortingOrder = 0;
    Engine::Color Tint = Engine::Color::White();

    static void DescribeFields(FieldTable<SkeletonAnimation> fields);

    // Null until the object has started.
    SkeletonAnimator* Animator() const { return _animator.get(); }

    // Where each part is in the world now, in drawing order.
    struct PartPlacement {
        const SkeletonPart* Part;
        Vector3 Center;
        float Rotation;  // degrees counter-clockwise
        Vector2 Scale;
    };
    std::vector<PartPlacement> PlaceParts() const;

    void Tick(float deltaTime) override;
    void Draw(RenderContext& context) override;
    // Each part's sprite at its size in the setup pose (reads the file when not started yet).
    void NameTextures(TextureNeeds& needs) const override;

protected:
    void OnEnable() override;
    void Start() override;

private:
    void PlaceParts(std::vector<PartPlacement>& placed, std::vector<BonePose>& pose,
                    std::vector<Affine2D>& world) const;

    std::unique_ptr<SkeletonAnimator> _animator;
    // The drawing's working lists, kept for their room: a skeleton is placed on every drawn frame.
    std::vector<PartPlacement> _placed;
    std::vector<BonePose> _pose;
    std::vector<Affine2D> _world;
};

}  // namespace Engine
