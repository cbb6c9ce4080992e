/*
 * Lets fields of three enumeration types be read from JSON by name and copied between objects.
 * Each codec hands its own table of names to the shared Detail::ReadNamedEnum, so the codecs
 * differ only in their tables. A source that uses these codecs must include this header first,
 * since a specialization has to be declared before its first use.
 */
#pragma once

// Field kinds of the animation and tween components: enumerations by name.

#include "engine/animation/AnimatorState.h"
#include "engine/render/NamedEnumCodec.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/tweens/Ease.h"
#include "engine/tweens/TweenAnimation.h"

namespace Engine {

template <>
struct FieldCodec<ClipMode> {
    static void Read(ClipMode& target, const Json::Value& json, FieldReadContext& context) {
        // The strings are the spelling used in data, so changing one breaks data that holds it. A
        // new mode needs a row here before it can be read by name.
        static constexpr std::pair<std::string_view, ClipMode> names[] = {
            {"Loop", ClipMode::Loop}, {"Once", ClipMode::Once}, {"Hold", ClipMode::Hold}};
        Detail::ReadNamedEnum(target, json, context, names);
    }
    // An enumeration value refers to no other object, so the copy context is not needed.
    static void Copy(const ClipMode& source, ClipMode& target, CopyContext&) { target = source; }
};

template <>
struct FieldCodec<Ease> {
    static void Read(Ease& target, const Json::Value& json, FieldReadContext& context) {
        // Keyed by name, so the order of the rows need not follow the enumeration.
        static constexpr std::pair<std::string_view, Ease> names[] = {
            {"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},   {"OutQuad", Ease::OutQuad},
            {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic},
            {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine},   {"OutSine", Ease::OutSine},
            {"InOutSine", Ease::InOutSine},   {"OutBack", Ease::OutBack}};
        Detail::ReadNamedEnum(target, json, context, names);
    }
    static void Copy(const Ease& source, Ease& target, CopyContext&) { target = source; }
};

template <>
struct FieldCodec<TweenAnimationKind> {
    static void Read(TweenAnimationKind& target, const Json::Value& json, FieldReadContext& context) {
        static constexpr std::pair<std::string_view, TweenAnimationKind> names[] = {
            {"Move", TweenAnimationKind::Move},
            {"Scale", TweenAnimationKind::Scale},
            {"Fade", TweenAnimationKind::Fade}};
        Detail::ReadNamedEnum(target, json, context, names);
    }
    static void Copy(const TweenAnimationKind& source, TweenAnimationKind& target, CopyContext&) { target = source; }
};

}  // namespace Engine
