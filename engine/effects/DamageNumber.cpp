/*
 * Keeps a list of live numbers that age, rise and fade until their lifetime is over. Spawn appends
 * one and gets the component ticking; Tick ages the numbers, removes the expired ones and goes
 * idle when none are left. Draw makes a text command for each, with position and opacity worked
 * out from its age at that moment instead of being stored.
 */
#include "engine/effects/DamageNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Transform.h"
#include "engine/tweens/Ease.h"

namespace Engine {

void DamageNumber::DescribeFields(FieldTable<DamageNumber> fields) {
    fields.Add("FontSize", &DamageNumber::FontSize)
        .Add("Color", &DamageNumber::TextColor)
        .Add("Lifetime", &DamageNumber::Lifetime)
        .Add("RiseDistance", &DamageNumber::RiseDistance)
        .Add("SortingOrder", &DamageNumber::SortingOrder);
}

std::string DamageNumber::Format(float number) {
    if (!std::isfinite(number)) return "0";
    // 12.34 becomes 12.3 and keeps its decimal, while 19.96 becomes 20.0, counts as whole and
    // prints "20". A tiny negative such as -0.04 passes through the integer branch and prints "0",
    // without a sign.
    const double rounded = std::round(static_cast<double>(number) * 10.0) / 10.0;
    char buffer[64];
    const bool whole = rounded == std::floor(rounded);
    const auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(rounded))
                              : std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

void DamageNumber::Spawn(Vector3 position, float number, Transform* follow) {
    // Built in its place: a burst of hits spawns a number per hit.
    Number& spawned = _numbers.emplace_back();
    try {
        // The negated equality is also true for the NaN that _lastNumber starts with, so the first
        // number gets formatted. The text is stored before the number: if Format throws, the old
        // pair still matches.
        if (!(number == _lastNumber)) {
            _lastText = Format(number);
            _lastNumber = number;
        }
        spawned.Text = _lastText;
        spawned.Follow = ObjectRef<Transform>(follow);
        spawned.Position = follow != nullptr ? position - follow->Position() : position;
    } catch (...) {
        // Without this a half-filled entry would stay in the list and be drawn.
        _numbers.pop_back();
        throw;
    }
    if (!ResumeTicks()) Runtime::Current().Service<Tweens>().AddTicker(*this);
}

Vector3 DamageNumber::CurrentPosition(const Number& number) const {
    Vector3 base = number.Position;
    if (const Transform* follow = number.Follow.TryGet()) base = follow->Position() + number.Position;
    // A lifetime of zero or less counts as already over, which also avoids dividing by zero.
    const float life = Lifetime > 0.0f ? std::clamp(number.Age / Lifetime, 0.0f, 1.0f) : 1.0f;
    return base + Vector3(0.0f, RiseDistance * Evaluate(Ease::OutQuad, life), 0.0f);
}

// At three quarters of the lifetime this gives 1 - 0.25 * 2 = 0.5, and it reaches 0 at the end.
float DamageNumber::CurrentAlpha(const Number& number) const {
    const float life = Lifetime > 0.0f ? std::clamp(number.Age / Lifetime, 0.0f, 1.0f) : 1.0f;
    // Fully visible for the first half, then fading.
    return life < 0.5f ? 1.0f : 1.0f - (life - 0.5f) * 2.0f;
}

void DamageNumber::Tick(float deltaTime) {
    for (Number& number : _numbers) number.Age += deltaTime;
    std::erase_if(_numbers, [this](const Number& number) { return number.Age >= Lifetime; });
    // Until the next Spawn adds it again.
    if (_numbers.empty()) IdleUntilAdded();
}

void DamageNumber::Draw(RenderContext& context) {
    for (const Number& number : _numbers) {
        const Vector2 at = context.WorldToRenderer(CurrentPosition(number));
        TextCommand text;
        text.Text = number.Text;
        text.X = at.X;
        text.Y = at.Y;
        text.FontSize = FontSize * context.PixelsPerUnit();
        text.Tint = TextColor;
        // Multiplied, not assigned, so a translucent TextColor stays translucent while it fades.
        text.Tint.A *= CurrentAlpha(number);
        text.SortingOrder = SortingOrder;
        context.Renderer().DrawText(text);
    }
}

void DamageNumber::OnEnable() { Runtime::Current().Service<RenderSystem>().AddDrawable(*this); }

}  // namespace Engine
