#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace Engine {

// A bone's place relative to its parent: offset, rotation (degrees counter-clockwise) and scale.
struct BonePose {
    float X = 0.0f;
    float Y = 0.0f;
    float Rotation = 0.0f;
    float ScaleX = 1.0f;
    float ScaleY = 1.0f;
};

struct SkeletonBone {
    std::string Name;
    int Parent = -1;  // index of an earlier bone, -1 for a root
    BonePose Setup;
};

// A sprite drawn on a bone, placed in the bone's space.
struct SkeletonPart {
    std::string Name;
    int Bone = 0;
    std::string Sprite;
    float X = 0.0f;
    float Y = 0.0f;
    float Rotation = 0.0f;
    Vector2 Size = Vector2::One();
    int Order = 0;
};

// One key of a bone's track. Channels not given in the key keep the setup pose's value.
struct BoneKey {
    float Time = 0.0f;
    bool HasX = false, HasY = false, HasRotation = false, HasScaleX = false, HasScaleY = false;
    BonePose Pose;
};

struct BoneTrack {
    int Bone = 0;
    std::vector<BoneKey> Keys;  // ascending time
};

struct SkeletonClip {
    std::string Name;
    float Length = 1.0f;
    bool Loop = true;
    std::vector<BoneTrack> Tracks;
};

// A 2D skeleton in our own small JSON format:
//   {"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 0.2, "y": 0.5,
//              "rotation": 0, "scaleX": 1, "scaleY": 1}],
//    "parts": [{"name": "arm", "bone": "arm", "sprite": "Sprites/arm.png",
//               "x": 0, "y": 0, "rotation": 0, "width": 0.3, "height": 0.1, "order": 1}],
//    "animations": [{"name": "Idle", "length": 1, "loop": true,
//                    "bones": {"arm": [{"time": 0, "rotation": 0}, {"time": 0.5, "rotation": 20}]}}]}
// Bones come parent first; parts draw in ascending order; keys interpolate linearly and hold
// their first and last values outside their range.
struct SkeletonData {
    std::vector<SkeletonBone> Bones;
    std::vector<SkeletonPart> Parts;  // sorted by Order
    std::vector<SkeletonClip> Clips;

    // Throws Engine::Exception naming `source` and what is wrong.
    static SkeletonData Parse(std::string_view json, const std::string& source);

    // Index of the named bone or clip, or -1.
    int FindBone(std::string_view name) const;
    int FindClip(std::string_view name) const;

    // Each bone's local pose in `clip` (-1: the setup pose) at `time` seconds.
    std::vector<BonePose> Sample(int clip, float time) const;
    // The same, written into `poses` (its room reused).
    void Sample(int clip, float time, std::vector<BonePose>& poses) const;
};

}  // namespace Engine
