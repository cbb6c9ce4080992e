/*
 * Plays a skeleton's clips over time and draws its parts. Start reads and parses the file into an
 * animator, Tick moves that animator's clock, and Draw samples the pose at the clock and turns it
 * into world placements, one per part. Until Start has succeeded there is no animator, so ticking
 * and drawing do nothing. Draw reuses the component's three working lists, while the public
 * PlaceParts fills fresh ones.
 */
#include "engine/animation/SkeletonAnimation.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteDrawing.h"
#include "engine/resources/Resources.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

const std::string noAnimation;

}  // namespace

// Null is refused here because the other methods dereference the data without checking.
SkeletonAnimator::SkeletonAnimator(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    if (!_data) throw Exception("A skeleton animator needs skeleton data.");
}

// An unknown name throws before anything changes, so the current clip and its time carry on.
void SkeletonAnimator::Play(std::string_view name, float normalizedTime) {
    const int clip = _data->FindClip(name);
    if (clip < 0) throw Exception("The skeleton has no animation \"" + std::string(name) + "\".");
    _clip = clip;
    _time = std::max(0.0f, normalizedTime) * _data->Clips[static_cast<std::size_t>(clip)].Length;
    // A zero step brings the start time into range. In a clip of length 2, a normalized 1.25 gives
    // 2.5, which wraps to 0.5 when looping and stops at 2 otherwise.
    Advance(0.0f);
}

void SkeletonAnimator::Advance(float seconds) {
    if (_clip < 0) return;
    const SkeletonClip& clip = _data->Clips[static_cast<std::size_t>(_clip)];
    _time += seconds;
    if (clip.Loop) {
        // SkeletonData::Parse refuses lengths not above 0, which keeps the divisor valid. A time
        // exactly at the length wraps to 0.
        if (_time >= clip.Length) _time = std::fmod(_time, clip.Length);
    } else {
        _time = std::min(_time, clip.Length);
    }
}

const std::string& SkeletonAnimator::CurrentAnimation() const {
    return _clip < 0 ? noAnimation : _data->Clips[static_cast<std::size_t>(_clip)].Name;
}

std::vector<BonePose> SkeletonAnimator::Pose() const { return _data->Sample(_clip, _time); }

void SkeletonAnimation::DescribeFields(FieldTable<SkeletonAnimation> fields) {
    fields.Add("Data", &SkeletonAnimation::Data)
        .Add("DefaultAnimation", &SkeletonAnimation::DefaultAnimation)
        .Add("SortingOrder", &SkeletonAnimation::SortingOrder)
        .Add("Color", &SkeletonAnimation::Tint);
}

// Before Start the file is parsed into the local `read`, which must outlive `data` pointing into
// it. A file that is not found names no textures here, whereas Start throws for it.
void SkeletonAnimation::NameTextures(TextureNeeds& needs) const {
    std::optional<SkeletonData> read;
    const SkeletonData* data = _animator ? &_animator->Data() : nullptr;
    if (data == nullptr) {
        const std::optional<std::string> text = Runtime::Current().Service<Resources>().ReadText(Data);
        if (!text) return;
        data = &read.emplace(SkeletonData::Parse(*text, Data));
    }
    const Vector3 scale = GetTransform().LossyScale();
    for (const SkeletonPart& part : data->Parts) needs.Add(part.Sprite, {part.Size.X * scale.X, part.Size.Y * scale.Y});
}

void SkeletonAnimation::OnEnable() { Runtime::Current().Service<RenderSystem>().AddDrawable(*this); }

void SkeletonAnimation::Start() {
    Runtime& runtime = Runtime::Current();
    const std::optional<std::string> text = runtime.Service<Resources>().ReadText(Data);
    if (!text) throw Exception("The skeleton file \"" + Data + "\" was not found.");
    // The animator is stored and the ticker added only after parsing and the default Play succeed.
    // A throw from either leaves Animator() null.
    auto animator =
        std::make_unique<SkeletonAnimator>(std::make_shared<const SkeletonData>(SkeletonData::Parse(*text, Data)));
    if (!DefaultAnimation.empty()) animator->Play(DefaultAnimation);
    _animator = std::move(animator);
    runtime.Service<Tweens>().AddTicker(*this);
}

void SkeletonAnimation::Tick(float deltaTime) {
    // A disabled or inactive component keeps its time, so the animation resumes where it stopped.
    if (_animator && IsActiveAndEnabled()) _animator->Advance(deltaTime);
}

std::vector<SkeletonAnimation::PartPlacement> SkeletonAnimation::PlaceParts() const {
    std::vector<PartPlacement> placed;
    std::vector<BonePose> pose;
    std::vector<Affine2D> world;
    PlaceParts(placed, pose, world);
    return placed;
}

void SkeletonAnimation::PlaceParts(std::vector<PartPlacement>& placed, std::vector<BonePose>& pose,
                                   std::vector<Affine2D>& world) const {
    placed.clear();
    if (!_animator) return;
    const SkeletonData& data = _animator->Data();
    _animator->Pose(pose);
    const Transform& transform = GetTransform();
    const Vector3 origin = transform.Position();
    const Vector3 scale = transform.LossyScale();
    const Affine2D root = Affine2D::From(origin.X, origin.Y, transform.Rotation(), scale.X, scale.Y);
    world.assign(data.Bones.size(), Affine2D{});
    // One forward pass is enough because a parent's index is always lower than its child's. With
    // an unrotated, unscaled root at (10, 0), a bone at (1, 0) lands at (11, 0) and its child at
    // (0, 2) lands at (11, 2).
    for (std::size_t i = 0; i < data.Bones.size(); ++i) {
        const BonePose& p = pose[i];
        const Affine2D local = Affine2D::From(p.X, p.Y, p.Rotation, p.ScaleX, p.ScaleY);
        const int parent = data.Bones[i].Parent;
        world[i] = (parent < 0 ? root : world[static_cast<std::size_t>(parent)]) * local;
    }
    placed.reserve(data.Parts.size());
    for (const SkeletonPart& part : data.Parts) {
        const Affine2D at =
            world[static_cast<std::size_t>(part.Bone)] * Affine2D::From(part.X, part.Y, part.Rotation, 1.0f, 1.0f);
        // The part pointer refers into the skeleton data, so a placement must not outlive it.
        // Depth is the object's own for every part.
        placed.push_back({&part, {at.Tx, at.Ty, origin.Z}, at.Rotation(), at.Scale()});
    }
}

void SkeletonAnimation::Draw(RenderContext& context) {
    // Parts share one sorting order and depth, so they are submitted in the data's order,
    // ascending by Order.
    PlaceParts(_placed, _pose, _world);
    for (const PartPlacement& placed : _placed) {
        const TextureHandle texture = context.Texture(placed.Part->Sprite);
        if (!texture.Valid()) continue;
        SpritePlacement sprite;
        sprite.Texture = texture;
        sprite.LocalSize = placed.Part->Size;
        sprite.Tint = Tint;
        sprite.SortingOrder = SortingOrder;
        DrawSpriteAt(context, placed.Center, placed.Rotation, placed.Scale, sprite);
    }
}

}  // namespace Engine
