/*
 * Moves scene objects by coroutine, writing a position and then waiting for the next frame. The
 * timed moves run through TimedMove, which works out each point from the elapsed time, so a change
 * made elsewhere between frames is overwritten. MoveWithSpeed steps from the position it reads
 * back instead. Writes go through WritePosition, which looks the object up anew each time, because
 * it may be destroyed during a wait.
 */
#include "framework/helpers/movement/MoveObjectUtils.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tasks/Awaitables.h"

namespace Orvelt::Utils {

namespace {

using Engine::Vector3;

constexpr float NegligibleDistance = 0.00001f;

// A null from TryGet covers both an empty handle and a destroyed object; IsEmpty picks the
// message. Don't keep the reference across a co_await.
Engine::GameObject& Require(const MoveObjectUtils::ObjectHandle& go) {
    Engine::GameObject* object = go.TryGet();
    if (object == nullptr) {
        throw Engine::Exception(go.IsEmpty() ? "Can't move a missing object."
                                             : "Can't move an object that has been destroyed.");
    }
    return *object;
}

void WritePosition(const MoveObjectUtils::ObjectHandle& go, Vector3 position, bool local) {
    Engine::Transform& transform = Require(go).GetTransform();
    if (local) {
        transform.SetLocalPosition(position);
    } else {
        transform.SetPosition(position);
    }
}

float Dot(Vector3 a, Vector3 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

Vector3 Lerp(Vector3 from, Vector3 to, float t) { return from + (to - from) * t; }

float DeltaTime() { return Engine::Runtime::Current().Loop().DeltaTime(); }

}  // namespace

// From (0,0,0) to (4,0,0) the midpoint is (2,0,0), so the control point is (2,1,0). The same move
// starting at (10,0,0) gets (12,6,0): the rise depends on where the move lies, not on its length.
Vector3 MoveObjectUtils::BezierControlPoint(Vector3 startPosition, Vector3 endPosition) {
    const Vector3 middle = (startPosition + endPosition) * 0.5f;
    return middle + Vector3{0.0f, 1.0f, 0.0f} * (middle.Length() * 0.5f);
}

Engine::Task<> MoveObjectUtils::Move(ObjectHandle go, Vector3 startPosition, Vector3 endPosition, float duration) {
    const Engine::CancellationToken destroyed = Require(go).DestroyToken();
    co_await TimedMove(go, startPosition, endPosition, duration, destroyed, Space::World, Path::Line);
}

Engine::Task<> MoveObjectUtils::Move(ObjectHandle go, Vector3 startPosition, Vector3 endPosition, float duration,
                                     Engine::CancellationToken token) {
    co_await TimedMove(go, startPosition, endPosition, duration, token, Space::World, Path::Line);
}

Engine::Task<> MoveObjectUtils::MoveLocal(ObjectHandle go, Vector3 startPosition, Vector3 endPosition, float duration) {
    co_await TimedMove(go, startPosition, endPosition, duration, {}, Space::Local, Path::Line);
}

Engine::Task<> MoveObjectUtils::MoveBezier(ObjectHandle go, Vector3 startPosition, Vector3 endPosition,
                                           float duration) {
    const Engine::CancellationToken destroyed = Require(go).DestroyToken();
    co_await TimedMove(go, startPosition, endPosition, duration, destroyed, Space::World, Path::Arc);
}

Engine::Task<> MoveObjectUtils::MoveBezier(ObjectHandle go, Vector3 startPosition, Vector3 endPosition, float duration,
                                           Engine::CancellationToken token) {
    co_await TimedMove(go, startPosition, endPosition, duration, token, Space::World, Path::Arc);
}

Engine::Task<> MoveObjectUtils::MoveBezierLocal(ObjectHandle go, Vector3 startPosition, Vector3 endPosition,
                                                float duration) {
    co_await TimedMove(go, startPosition, endPosition, duration, {}, Space::Local, Path::Arc);
}

Engine::Task<> MoveObjectUtils::TimedMove(ObjectHandle go, Vector3 start, Vector3 end, float duration,
                                          Engine::CancellationToken token, Space space, Path path) {
    const bool local = space == Space::Local;
    Vector3 control{};
    if (path == Path::Arc) {
        control = BezierControlPoint(start, end);
        // An arc is put on its start before the token or the duration is looked at, so even an
        // already cancelled arc move writes once; a cancelled line of positive duration writes
        // nothing.
        WritePosition(go, start, local);
    }
    float elapsed = 0.0f;
    while (true) {
        // The negated test also catches a NaN duration. Zero, negative and NaN durations put the
        // object on its end at once and never reach the division below.
        if (!(duration - elapsed > 0.0f)) {
            WritePosition(go, end, local);
            co_return;
        }
        if (!go || token.IsCancellationRequested()) co_return;
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        if (path == Path::Line) {
            WritePosition(go, Lerp(start, end, t), local);
        } else {
            // For (0,0,0) to (4,0,0) with control (2,1,0), t = 0.5 gives p1 = (1,0.5,0) and p2 =
            // (3,0.5,0), so (2,0.5,0) is written.
            const Vector3 p1 = Lerp(start, control, t);
            const Vector3 p2 = Lerp(control, end, t);
            WritePosition(go, Lerp(p1, p2, t), local);
        }
        elapsed += DeltaTime();
        co_await Engine::NextFrame();
    }
}

Engine::Task<> MoveObjectUtils::MoveWithSpeed(ObjectHandle go, Vector3 startPosition, Vector3 endPosition, float speed,
                                              Engine::CancellationToken token) {
    WritePosition(go, startPosition, false);
    Vector3 remaining = endPosition - startPosition;
    Vector3 previous = remaining;
    const float distance = remaining.Length();
    const Vector3 direction = distance > NegligibleDistance ? remaining / distance : Vector3{};
    // Such a move would never arrive (no direction, or moving away): it would run until the
    // object died. Arriving at once is what every caller waits for.
    const bool stuck = distance > 0.0f && (distance <= NegligibleDistance || !(speed > 0.0f) || !std::isfinite(speed));
    // Equal start and end positions don't count as stuck: the loop's first dot product is then 0,
    // so the move ends without a warning.
    if (stuck) {
        Engine::Log::Warning("MoveWithSpeed: speed " + std::to_string(speed) + " over a distance of " +
                             std::to_string(distance) + " can't arrive; the object is put on its end at once.");
    } else {
        // The dot product stays positive while the end lies ahead and drops to 0 or below once it
        // is reached or passed. Over a distance of 1 with steps of 0.75, the remainders are 1,
        // 0.25 and -0.5; the last product is -0.125, and the final write takes the object back
        // from 1.5 to 1.
        while (Dot(remaining, previous) > 0.0f && go && !token.IsCancellationRequested()) {
            const Vector3 position = go->GetTransform().Position();
            const Vector3 next = position + direction * DeltaTime() * speed;
            WritePosition(go, next, false);
            previous = remaining;
            remaining = endPosition - next;
            co_await Engine::NextFrame();
        }
    }
    WritePosition(go, endPosition, false);
}

}  // namespace Orvelt::Utils
