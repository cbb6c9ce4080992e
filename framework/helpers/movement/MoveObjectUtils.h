#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"

namespace Orvelt::Utils {

// Moves one scene object from a start to an end position, writing its position once per frame
// (the first write happens inside the call, later ones after each next-frame wait). Durations are
// seconds of scaled game time, speeds world units per second. Cancellation never faults a move.
//
// Time-based moves write the point at the time accumulated before the frame's own delta, so
// 1 s at 0.25 s per frame writes t = 0 in the call, then 0.25, 0.5, 0.75, and the exact end in
// the fourth frame. They stop where they are when the object is gone or the token is cancelled.
//
// Writing to an object that has been destroyed fails the move with Engine::Exception; so does a
// missing object, except for Move with a token and MoveLocal, which then end without writing.
class MoveObjectUtils {
public:
    using ObjectHandle = Engine::ObjectRef<Engine::GameObject>;

    // Straight line in world space; ends early when the object is destroyed.
    static Engine::Task<> Move(ObjectHandle go, Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                               float duration);
    // Straight line in world space; ends early when the object is gone or `token` is cancelled.
    static Engine::Task<> Move(ObjectHandle go, Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                               float duration, Engine::CancellationToken token);
    // Straight line in the parent's space; ends early when the object is gone.
    static Engine::Task<> MoveLocal(ObjectHandle go, Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                                    float duration);

    // Quadratic arc in world space through the control point of BezierControlPoint.
    static Engine::Task<> MoveBezier(ObjectHandle go, Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                                     float duration);
    static Engine::Task<> MoveBezier(ObjectHandle go, Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                                     float duration, Engine::CancellationToken token);
    // Quadratic arc in the parent's space (the control point rises from the parent's origin).
    static Engine::Task<> MoveBezierLocal(ObjectHandle go, Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                                          float duration);

    // Straight line in world space at `speed`, re-reading the position every frame; ends on the
    // exact end position in the frame after reaching or passing it, and snaps to the end when the
    // object is gone (which fails, see above) or `token` is cancelled. A speed that is not a finite
    // value above 0, or a distance of at most 0.00001, puts the object on its end at once.
    static Engine::Task<> MoveWithSpeed(ObjectHandle go, Engine::Vector3 startPosition, Engine::Vector3 endPosition,
                                        float speed, Engine::CancellationToken token);

    // The arc's control point: the midpoint m raised by half of |m|, m's distance from the origin.
    static Engine::Vector3 BezierControlPoint(Engine::Vector3 startPosition, Engine::Vector3 endPosition);

private:
    enum class Space { World, Local };
    enum class Path { Line, Arc };

    static Engine::Task<> TimedMove(ObjectHandle go, Engine::Vector3 start, Engine::Vector3 end, float duration,
                                    Engine::CancellationToken token, Space space, Path path);
};

}  // namespace Orvelt::Utils
