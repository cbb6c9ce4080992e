#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {
class RenderContext;
class Runtime;
}  // namespace Engine

namespace Engine::UI {

class Canvas;
class RectTransform;

// The UI layer of one runtime (a Runtime service): lays out the rectangles under every
// canvas, turns the frame's pointer events into clicks on UI handlers (in the Input phase,
// after the Input service has taken the frame's events) and draws canvases for the
// RenderSystem.
//
// A pointer event hits the topmost raycast target under it on a screen-space canvas (see
// FindTopmostHit for the order), skipping inactive objects and subtrees whose canvas group
// does not block rays; its element is the nearest object, from the target up, that has an
// active and enabled IPointerClickHandler. A click is a press and a release of one pointer and
// button on the same element (the pointer may leave it and come back in between); that
// element's handlers all receive it. A release on another element, or on none, cancels the
// press. Each finger is a pointer of its own. While a primary press is held over its element,
// the buttons there look pressed.
class UISystem {
public:
    explicit UISystem(Runtime& runtime);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // The current runtime's UI system.
    static UISystem& Current();

    // The logical screen size the canvases fill (the renderer's, 720 x 1280 without one).
    Vector2 ScreenSize() const;

    // Lays out every canvas now: canvas scale and rectangle, layout groups, every
    // RectTransform below, button tints. The layer also does this before each click and once
    // per drawn frame; call it to read rectangles right after changing them.
    void UpdateLayout();

    // The topmost raycast target under `screenPoint`, or null.
    GameObject* Raycast(Vector2 screenPoint);

    // Called by canvases when enabled: the order canvases of one sort order draw and are hit in.
    void AddCanvas(Canvas& canvas);
    // Draws `canvas`'s own elements (see Canvas).
    void DrawCanvas(Canvas& canvas, RenderContext& context);
    // Places one RectTransform against its parent's last rectangle.
    void PlaceNow(RectTransform& rect);
    // Sizes a root canvas for the screen (or by its RectTransform in the world); with
    // `moveTransform`, a screen-space canvas's Transform also takes the screen's centre and
    // the scale that makes its world units screen pixels (layout passes do this, so a canvas
    // made in code can still be switched to world space before the first pass).
    void PlaceCanvas(Canvas& canvas, bool moveTransform);

private:
    // The canvases still alive, into `canvases` (cleared first); forgets the destroyed ones.
    void LiveCanvases(std::vector<Canvas*>& canvases);
    void LayoutTree(GameObject& object, const Rect& rect);
    Rect LocalRectOf(const GameObject& object) const;
    HitNode BuildHitNode(GameObject& object, bool layerRoot, std::vector<GameObject*>& objects) const;
    void DrawTree(GameObject& object, bool layerRoot, float alpha, RenderContext& context, bool worldSpace,
                  int sortingOrder);
    // A pointer button held down since it was pressed on `Element` (empty: pressed on none).
    struct Press {
        PointerId Pointer = MousePointer;
        int Button = 0;
        Vector2 Position;  // where the pointer is now
        ObjectRef<GameObject> Element;
    };

    // The element (see the class comment) under `screenPoint`, or null; `hit` gets the target.
    GameObject* ElementAt(Vector2 screenPoint, GameObject** hit = nullptr);
    // Raises the click handlers of `element`. A handler that throws is logged; the others still run.
    void DeliverClick(GameObject& element, const PointerEventData& eventData);
    void OnPointer(const PointerEvent& event);
    // Shows as pressed the buttons of the elements a primary press is held over, and no others.
    void UpdatePressedLook();
    void OnInputPhase();

    Runtime& _runtime;
    PhaseHandlerId _inputHandler = 0;
    std::vector<ObjectRef<Canvas>> _canvases;
    std::uint64_t _laidOutForFrame = 0;
    std::vector<Press> _presses;
    std::vector<ObjectRef<GameObject>> _shownPressed;
};

}  // namespace Engine::UI
