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

// A 2D affine map: (x, y) -> (A x + C y + Tx, B x + D y + Ty).
struct Affine {
    float A = 1.0f, B = 0.0f, C = 0.0f, D = 1.0f, Tx = 0.0f, Ty = 0.0f;

    static Affine From(float x, float y, float degrees, float scaleX, float scaleY) {
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        const float cos = std::cos(radians);
        const float sin = std::sin(radians);
        return {cos * scaleX, sin * scaleX, -sin * scaleY, cos * scaleY, x, y};
    }
    Affine operator*(const Affine& o) const {
        return {A * o.A + C * o.B, B * o.A + D * o.B,        A * o.C + C * o.D,
                B * o.C + D * o.D, A * o.Tx + C * o.Ty + Tx, B * o.Tx + D * o.Ty + Ty};
    }
    float Rotation() const { return std::atan2(B, A) * 180.0f / std::numbers::pi_v<float>; }
    Vector2 Scale() const {
        const float x = std::sqrt(A * A + B * B);
        return {x, x > 0.0f ? (A * D - B * C) / x : 0.0f};
    }
};

}  // namespace

SkeletonAnimator::SkeletonAnimator(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    if (!_data) throw Exception("A skeleton animator needs skeleton data.");
}

void SkeletonAnimator::Play(std::string_view name, float normalizedTime) {
    const int clip = _data->FindClip(name);
    if (clip < 0) throw Exception("The skeleton has no animation \"" + std::string(name) + "\".");
    _clip = clip;
    _time = std::max(0.0f, normalizedTime) * _data->Clips[static_cast<std::size_t>(clip)].Length;
    Advance(0.0f);
}

void SkeletonAnimator::Advance(float seconds) {
    if (_clip < 0) return;
    const SkeletonClip& clip = _data->Clips[static_cast<std::size_t>(_clip)];
    _time += seconds;
    if (clip.Loop) {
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
    auto animator =
        std::make_unique<SkeletonAnimator>(std::make_shared<const SkeletonData>(SkeletonData::Parse(*text, Data)));
    if (!DefaultAnimation.empty()) animator->Play(DefaultAnimation);
    _animator = std::move(animator);
    runtime.Service<Tweens>().AddTicker(*this);
}

void SkeletonAnimation::Tick(float deltaTime) {
    if (_animator && IsActiveAndEnabled()) _animator->Advance(deltaTime);
}

std::vector<SkeletonAnimation::PartPlacement> SkeletonAnimation::PlaceParts() const {
    std::vector<PartPlacement> placed;
    if (!_animator) return placed;
    const SkeletonData& data = _animator->Data();
    const std::vector<BonePose> pose = _animator->Pose();
    const Transform& transform = GetTransform();
    const Vector3 origin = transform.Position();
    const Vector3 scale = transform.LossyScale();
    const Affine root = Affine::From(origin.X, origin.Y, transform.Rotation(), scale.X, scale.Y);
    std::vector<Affine> world(data.Bones.size());
    for (std::size_t i = 0; i < data.Bones.size(); ++i) {
        const BonePose& p = pose[i];
        const Affine local = Affine::From(p.X, p.Y, p.Rotation, p.ScaleX, p.ScaleY);
        const int parent = data.Bones[i].Parent;
        world[i] = (parent < 0 ? root : world[static_cast<std::size_t>(parent)]) * local;
    }
    placed.reserve(data.Parts.size());
    for (const SkeletonPart& part : data.Parts) {
        const Affine at =
            world[static_cast<std::size_t>(part.Bone)] * Affine::From(part.X, part.Y, part.Rotation, 1.0f, 1.0f);
        placed.push_back({&part, {at.Tx, at.Ty, origin.Z}, at.Rotation(), at.Scale()});
    }
    return placed;
}

void SkeletonAnimation::Draw(RenderContext& context) {
    for (const PartPlacement& placed : PlaceParts()) {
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
