/*
 * Turns skeleton JSON into bones, parts and clips, and samples a clip into one local pose per
 * bone. Parse reads bones first, then parts and animations, since both of these refer to bones by
 * name and are stored with the bone's index. The checks made while parsing are what later code
 * relies on: parents precede children, clip lengths are above 0, and tracks have at least one key
 * in time order. Sample starts from the setup pose and overwrites only the channels that the
 * clip's keys give.
 */
#include "engine/animation/SkeletonData.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Exception.h"
#include "engine/json/Value.h"

namespace Engine {

namespace {

// Reads the skeleton's JSON tree; every failure names the file. Objects that give a key twice
// are refused: which of the two a reader took would be a guess.
class Reader {
public:
    // Keeps a reference, so the source string must outlive the reader.
    explicit Reader(const std::string& source) : _source(source) {}

    [[noreturn]] void Fail(const std::string& message) const {
        throw Exception("Skeleton \"" + _source + "\": " + message + ".");
    }

    static bool IsObject(const Json::Value& value) { return value.GetKind() == Json::Kind::Object; }
    static bool IsArray(const Json::Value& value) { return value.GetKind() == Json::Kind::Array; }

    void RefuseRepeatedKeys(const Json::Value& object, const std::string& where) const {
        if (const std::string* repeated = Json::FindRepeatedKey(object))
            Fail(where + " gives \"" + *repeated + "\" twice");
    }

    // `object`'s member `name`, or null; fails when `object` repeats a key.
    const Json::Value* Find(const Json::Value& object, const char* name, const std::string& where) const {
        RefuseRepeatedKeys(object, where);
        return object.Find(name);
    }

    // A value that is not an object is reported as lacking the member. Parse reads "name" this way
    // first from each bone, part and animation, so the later Find and Number calls on it, which
    // don't check the kind, already have an object.
    const Json::Value& Member(const Json::Value& object, const char* name, const std::string& where) const {
        const Json::Value* value = IsObject(object) ? Find(object, name, where) : nullptr;
        if (value == nullptr) Fail(where + " has no \"" + name + "\"");
        return *value;
    }

    std::string String(const Json::Value& object, const char* name, const std::string& where) const {
        const Json::Value& value = Member(object, name, where);
        if (value.GetKind() != Json::Kind::String) Fail(where + ": \"" + name + "\" must be a string");
        return value.Text();
    }

    // A missing member gives `fallback` and sets `present` to false. A member of the wrong kind
    // fails instead of falling back.
    float Number(const Json::Value& object, const char* name, float fallback, const std::string& where,
                 bool* present = nullptr) const {
        if (present != nullptr) *present = false;
        const Json::Value* value = Find(object, name, where);
        if (value == nullptr) return fallback;
        if (value->GetKind() != Json::Kind::Number) Fail(where + ": \"" + name + "\" must be a number");
        const std::string& text = value->Text();
        double number = 0.0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must be consumed and the value must still be finite as a float: 1e39 fits
        // a double but is refused here.
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(static_cast<float>(number))) {
            Fail(where + ": \"" + name + "\" is out of range");
        }
        if (present != nullptr) *present = true;
        return static_cast<float>(number);
    }

private:
    const std::string& _source;
};

// Rotations go through this as plain numbers, not the shortest way round: halfway from 350 to 10
// is 180.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// Returns the first match. During Parse it sees only the bones read so far, which is how a parent
// is held to be an earlier bone.
int SkeletonData::FindBone(std::string_view name) const {
    for (std::size_t i = 0; i < Bones.size(); ++i) {
        if (Bones[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

int SkeletonData::FindClip(std::string_view name) const {
    for (std::size_t i = 0; i < Clips.size(); ++i) {
        if (Clips[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

SkeletonData SkeletonData::Parse(std::string_view json, const std::string& source) {
    Reader reader(source);
    Json::Value document;
    if (const auto error = Json::TryParse(json, document)) {
        reader.Fail("not JSON (" + error->Message + " at offset " + std::to_string(error->Offset) + ")");
    }
    if (!Reader::IsObject(document)) reader.Fail("the top level must be an object");
    SkeletonData data;

    const Json::Value& bones = reader.Member(document, "bones", "the skeleton");
    if (!Reader::IsArray(bones) || bones.Items().empty()) reader.Fail("\"bones\" must be a non-empty array");
    for (const auto& bone : bones.Items()) {
        const std::string where = "bone " + std::to_string(data.Bones.size());
        SkeletonBone made;
        made.Name = reader.String(bone, "name", where);
        // Lookups by name stop at the first match, so a second bone of the same name could never
        // be referred to.
        if (data.FindBone(made.Name) >= 0) reader.Fail("bone \"" + made.Name + "\" is defined twice");
        // Without "parent" the bone stays a root at -1. A bone naming itself fails too, as it is
        // not in the list yet.
        if (reader.Find(bone, "parent", where) != nullptr) {
            const std::string parent = reader.String(bone, "parent", where);
            made.Parent = data.FindBone(parent);
            if (made.Parent < 0)
                reader.Fail("bone \"" + made.Name + "\" names the parent \"" + parent +
                            "\", which is not an earlier bone");
        }
        // The values fill BonePose by position, so their order must match its fields. Scales
        // default to 1 and the rest to 0.
        made.Setup = {reader.Number(bone, "x", 0.0f, where), reader.Number(bone, "y", 0.0f, where),
                      reader.Number(bone, "rotation", 0.0f, where), reader.Number(bone, "scaleX", 1.0f, where),
                      reader.Number(bone, "scaleY", 1.0f, where)};
        data.Bones.push_back(std::move(made));
    }

    if (const Json::Value* parts = reader.Find(document, "parts", "the skeleton")) {
        if (!Reader::IsArray(*parts)) reader.Fail("\"parts\" must be an array");
        for (const auto& part : parts->Items()) {
            const std::string where = "part " + std::to_string(data.Parts.size());
            SkeletonPart made;
            made.Name = reader.String(part, "name", where);
            const std::string bone = reader.String(part, "bone", where);
            made.Bone = data.FindBone(bone);
            if (made.Bone < 0) reader.Fail("part \"" + made.Name + "\" is on the unknown bone \"" + bone + "\"");
            made.Sprite = reader.String(part, "sprite", where);
            made.X = reader.Number(part, "x", 0.0f, where);
            made.Y = reader.Number(part, "y", 0.0f, where);
            made.Rotation = reader.Number(part, "rotation", 0.0f, where);
            made.Size = {reader.Number(part, "width", 1.0f, where), reader.Number(part, "height", 1.0f, where)};
            // The fraction is dropped: orders 1.2 and 1.9 both become 1 and count as a tie.
            made.Order = static_cast<int>(reader.Number(part, "order", 0.0f, where));
            data.Parts.push_back(std::move(made));
        }
        // The sort is stable so that parts with equal Order keep their order in the file. Orders
        // 2, 0, 2 become the 0, then the first 2, then the second.
        std::stable_sort(data.Parts.begin(), data.Parts.end(),
                         [](const SkeletonPart& a, const SkeletonPart& b) { return a.Order < b.Order; });
    }

    if (const Json::Value* clips = reader.Find(document, "animations", "the skeleton")) {
        if (!Reader::IsArray(*clips)) reader.Fail("\"animations\" must be an array");
        for (const auto& clip : clips->Items()) {
            SkeletonClip made;
            made.Name = reader.String(clip, "name", "animation " + std::to_string(data.Clips.size()));
            const std::string where = "animation \"" + made.Name + "\"";
            if (data.FindClip(made.Name) >= 0) reader.Fail(where + " is defined twice");
            made.Length = reader.Number(clip, "length", 1.0f, where);
            // SkeletonAnimator wraps looping time with fmod by this length, which has no result
            // for 0.
            if (!(made.Length > 0.0f)) reader.Fail(where + " needs a length above 0");
            if (const Json::Value* loop = reader.Find(clip, "loop", where)) {
                if (loop->GetKind() != Json::Kind::Bool) reader.Fail(where + ": \"loop\" must be true or false");
                made.Loop = loop->AsBool();
            }
            if (const Json::Value* tracks = reader.Find(clip, "bones", where)) {
                if (!Reader::IsObject(*tracks)) reader.Fail(where + ": \"bones\" must be an object of bone tracks");
                // The tracks are walked directly and not looked up through Find, so repeated bone
                // names have to be refused here. Two tracks for one bone would have the later
                // overwrite the earlier in Sample.
                reader.RefuseRepeatedKeys(*tracks, where + ": \"bones\"");
                for (const auto& [boneName, keys] : tracks->Members()) {
                    BoneTrack madeTrack;
                    madeTrack.Bone = data.FindBone(boneName);
                    if (madeTrack.Bone < 0) reader.Fail(where + " animates the unknown bone \"" + boneName + "\"");
                    if (!Reader::IsArray(keys) || keys.Items().empty())
                        reader.Fail(where + ": the track of \"" + boneName + "\" must be a non-empty array");
                    // The bone list is complete by now, so this reference stays valid while the
                    // keys are read.
                    const BonePose& setup = data.Bones[static_cast<std::size_t>(madeTrack.Bone)].Setup;
                    for (const auto& key : keys.Items()) {
                        const std::string keyWhere = where + ", bone \"" + boneName + "\"";
                        if (!Reader::IsObject(key)) reader.Fail(keyWhere + ": keys must be objects");
                        BoneKey k;
                        k.Time = reader.Number(key, "time", 0.0f, keyWhere);
                        // A channel the key leaves out takes the bone's setup value, and its Has
                        // flag stays false so that Sample can tell it from a given one.
                        k.Pose.X = reader.Number(key, "x", setup.X, keyWhere, &k.HasX);
                        k.Pose.Y = reader.Number(key, "y", setup.Y, keyWhere, &k.HasY);
                        k.Pose.Rotation = reader.Number(key, "rotation", setup.Rotation, keyWhere, &k.HasRotation);
                        k.Pose.ScaleX = reader.Number(key, "scaleX", setup.ScaleX, keyWhere, &k.HasScaleX);
                        k.Pose.ScaleY = reader.Number(key, "scaleY", setup.ScaleY, keyWhere, &k.HasScaleY);
                        // Equal times are allowed and make a jump: with two keys at 0.5, sampling
                        // at 0.5 already starts from the second.
                        if (!madeTrack.Keys.empty() && k.Time < madeTrack.Keys.back().Time) {
                            reader.Fail(keyWhere + ": keys must come in time order");
                        }
                        madeTrack.Keys.push_back(k);
                    }
                    made.Tracks.push_back(std::move(madeTrack));
                }
            }
            data.Clips.push_back(std::move(made));
        }
    }
    return data;
}

std::vector<BonePose> SkeletonData::Sample(int clip, float time) const {
    std::vector<BonePose> poses;
    Sample(clip, time, poses);
    return poses;
}

// The output has one pose per bone, in bone order, and bones without a track keep their setup
// pose. A clip index out of range, such as -1 before the first Play, leaves the whole skeleton in
// the setup pose.
void SkeletonData::Sample(int clip, float time, std::vector<BonePose>& poses) const {
    poses.clear();
    poses.reserve(Bones.size());
    for (const SkeletonBone& bone : Bones) poses.push_back(bone.Setup);
    if (clip < 0 || static_cast<std::size_t>(clip) >= Clips.size()) return;
    for (const BoneTrack& track : Clips[static_cast<std::size_t>(clip)].Tracks) {
        const auto& keys = track.Keys;
        // Finds the first key strictly after `time`; the key before it is then the last one at or
        // before `time`. The ascending order that Parse enforces makes this hold.
        auto next = std::find_if(keys.begin(), keys.end(), [&](const BoneKey& key) { return key.Time > time; });
        // Before the first key or after the last, `a` and `b` are the same key, which holds its
        // value. The track must not be empty, or front() and back() would have nothing to return.
        const BoneKey& a = next == keys.begin() ? keys.front() : *(next - 1);
        const BoneKey& b = next == keys.end() ? keys.back() : *next;
        const float span = b.Time - a.Time;
        // The zero span of a single held key must not be divided by, so t is 0 there. With
        // rotation 0 at time 0 and 20 at 0.5, time 0.125 gives t = 0.25 and a rotation of 5.
        const float t = span > 0.0f ? std::clamp((time - a.Time) / span, 0.0f, 1.0f) : 0.0f;
        BonePose& pose = poses[static_cast<std::size_t>(track.Bone)];
        // A channel that one of the two keys leaves out follows the setup value on that side.
        if (a.HasX || b.HasX) pose.X = Lerp(a.Pose.X, b.Pose.X, t);
        // If the setup Y is 1 and only `a` gives Y, as 3, then halfway between the keys Y is 2.
        // When neither key gives it, the setup value written above stays.
        if (a.HasY || b.HasY) pose.Y = Lerp(a.Pose.Y, b.Pose.Y, t);
        if (a.HasRotation || b.HasRotation) pose.Rotation = Lerp(a.Pose.Rotation, b.Pose.Rotation, t);
        if (a.HasScaleX || b.HasScaleX) pose.ScaleX = Lerp(a.Pose.ScaleX, b.Pose.ScaleX, t);
        if (a.HasScaleY || b.HasScaleY) pose.ScaleY = Lerp(a.Pose.ScaleY, b.Pose.ScaleY, t);
    }
}

}  // namespace Engine
