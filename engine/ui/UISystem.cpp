/*
 * Lays out, hit-tests, clicks and draws the UI under the registered canvases. Layout walks down
 * from each root canvas and hands every child its parent's local rectangle; hit-testing and
 * drawing then work from the rectangles this leaves in the components. Pointer events are handled
 * in the loop's Input phase, where finding the element under a point lays out first. Drawing
 * starts per canvas, and canvases drawn in the same frame share one layout. Canvases and presses
 * are kept as ObjectRefs, since their objects may be destroyed between frames.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/ScratchVector.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Engine::UI {

namespace {

// The rectangle of an object without a RectTransform: its parent's, seen from its own
// position and scale, so plain holder objects pass their parent's area on.
Rect PassThrough(const Rect& parent, const Transform& transform) {
    const Vector3 local = transform.LocalPosition();
    const Vector3 scale = transform.LocalScale();
    // A zero scale counts as 1 to avoid dividing by it.
    const float sx = scale.X != 0.0f ? scale.X : 1.0f;
    const float sy = scale.Y != 0.0f ? scale.Y : 1.0f;
    // A parent area from -50 with width 100, seen from a holder at 10 with scale 2, starts at -30
    // and is 50 wide.
    return {(parent.X - local.X) / sx, (parent.Y - local.Y) / sy, parent.Width / sx, parent.Height / sy};
}

// Whether `parent` gives a UI rectangle to lay out in: it or an ancestor (through plain holder
// objects) has a RectTransform or a canvas.
bool InsideUI(const Transform* parent) {
    for (const Transform* at = parent; at != nullptr; at = at->Parent()) {
        const GameObject& object = at->GetGameObject();
        if (object.GetComponent<RectTransform>() != nullptr || object.GetComponent<Canvas>() != nullptr) return true;
    }
    return false;
}

// One enabled group that lets raycasts through is enough to open the object. Ancestors are not
// looked at, as the walk down has already stopped at any that do not block.
bool OwnGroupsBlock(const GameObject& object) {
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        if (group->Enabled() && !group->BlocksRaycasts()) return false;
    }
    return true;
}

// Several groups on one object multiply: two of 0.5 give 0.25. The alpha of ancestors is carried
// down by DrawTree.
float OwnGroupsAlpha(const GameObject& object) {
    float alpha = 1.0f;
    object.ForEachComponent<CanvasGroup>([&](const CanvasGroup& group) {
        if (group.Enabled()) alpha *= group.Alpha();
    });
    return alpha;
}

// A nested canvas that draws (and is hit) as a layer of its own.
bool StartsOwnLayer(const GameObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    // A disabled nested canvas does not count, so its content is drawn and hit with the layer
    // around it.
    return canvas != nullptr && canvas->Enabled() && canvas->IsDrawRoot();
}

}  // namespace

UISystem::UISystem(Runtime& runtime) : _runtime(runtime) {
    // Made first so its Input-phase handler, which takes the frame's clicks, runs before ours.
    (void)runtime.Service<Input>();
    // The handler captures `this`, so the destructor has to remove it.
    _inputHandler = runtime.Loop().AddHandler(FramePhase::Input, [this] { OnInputPhase(); });
}

UISystem::~UISystem() { _runtime.Loop().RemoveHandler(_inputHandler); }

UISystem& UISystem::Current() { return Runtime::Current().Service<UISystem>(); }

Vector2 UISystem::ScreenSize() const {
    const RenderSystem& render = _runtime.Service<RenderSystem>();
    return {static_cast<float>(render.ScreenWidth()), static_cast<float>(render.ScreenHeight())};
}

void UISystem::AddCanvas(Canvas& canvas) {
    const ObjectRef<Canvas> ref(canvas);
    if (std::find(_canvases.begin(), _canvases.end(), ref) == _canvases.end()) _canvases.push_back(ref);
}

void UISystem::LiveCanvases(std::vector<Canvas*>& canvases) {
    // Destroyed canvases are removed first, which is what makes the Get below valid for each
    // remaining entry.
    std::erase_if(_canvases, [](const ObjectRef<Canvas>& ref) { return !ref.Exists(); });
    canvases.clear();
    for (const auto& ref : _canvases) canvases.push_back(&ref.Get());
}

// Computes a canvas's rectangle and, in screen space, its scale factor. `moveTransform` is false
// when a RectTransform setter asks for the placing: the rectangle is refreshed and the Transform
// is left to the next layout pass.
void UISystem::PlaceCanvas(Canvas& canvas, bool moveTransform) {
    Transform& transform = canvas.GetTransform();
    RectTransform* rect = canvas.GetComponent<RectTransform>();
    if (canvas.RenderMode == CanvasRenderMode::ScreenSpace) {
        const Vector2 screen = ScreenSize();
        const Vector2 reference = canvas.ReferenceResolution;
        // Without a usable reference resolution, one canvas unit is one screen pixel.
        const float scale = (reference.X > 0.0f && reference.Y > 0.0f)
                                ? CanvasScaleFactor(screen, reference, canvas.MatchWidthOrHeight)
                                : 1.0f;
        if (moveTransform) {
            // World units of the canvas are screen pixels: its scale undoes its parents'.
            const Vector3 parentScale =
                transform.Parent() != nullptr ? transform.Parent()->LossyScale() : Vector3::One();
            const float px = parentScale.X != 0.0f ? parentScale.X : 1.0f;
            const float py = parentScale.Y != 0.0f ? parentScale.Y : 1.0f;
            transform.SetLocalScale({scale / px, scale / py, 1.0f});
            // The canvas is centred on the screen and its rectangle on the canvas: on a 1920 x
            // 1080 screen at scale 2 it sits at (960, 540) and its rectangle runs from (-480,
            // -270) with size 960 x 540.
            transform.SetPosition({screen.X * 0.5f, screen.Y * 0.5f, transform.Position().Z});
        }
        const float width = screen.X / scale;
        const float height = screen.Y / scale;
        canvas._rect = {-width * 0.5f, -height * 0.5f, width, height};
        canvas._scaleFactor = scale;
        // Its RectTransform's own values are left as authored (they size it in world space).
        if (rect != nullptr) rect->_rect = canvas._rect;
    } else if (rect != nullptr) {
        const Vector2 size = rect->_sizeDelta;
        canvas._rect = {-size.X * rect->_pivot.X, -size.Y * rect->_pivot.Y, size.X, size.Y};
        rect->_rect = canvas._rect;
    }
}

// Places one object right after a change, without waiting for a pass. A root canvas sizes itself,
// an object outside any UI follows its Transform, and the rest resolve against the parent. Its
// children are not visited, so they follow at the next layout pass.
void UISystem::PlaceNow(RectTransform& rect) {
    if (Canvas* canvas = rect.GetComponent<Canvas>(); canvas != nullptr && canvas->IsRootCanvas()) {
        PlaceCanvas(*canvas, false);
        return;
    }
    Transform* parent = rect.GetTransform().Parent();
    if (!InsideUI(parent)) {
        rect.PlaceFree(parent);
        return;
    }
    rect.Resolve(LocalRectOf(parent->GetGameObject()), parent);
    // A canvas on the same object answers with the same rectangle.
    if (Canvas* nested = rect.GetComponent<Canvas>()) nested->_rect = rect._rect;
}

// Climbs until it meets a stored rectangle, then converts it on the way back down through each
// plain holder. With nothing above, the result is an empty rectangle.
Rect UISystem::LocalRectOf(const GameObject& object) const {
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->IsRootCanvas()) {
        return canvas->_rect;
    }
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) return rect->_rect;
    const Transform* parent = object.GetTransform().Parent();
    if (parent == nullptr) return {};
    return PassThrough(LocalRectOf(parent->GetGameObject()), object.GetTransform());
}

void UISystem::UpdateLayout() {
    // Laid out on every drawn frame: the list is borrowed, and a copy, as laying out may add a canvas.
    ScratchVector<Canvas*> canvases;
    LiveCanvases(*canvases);
    for (Canvas* canvas : *canvases) {
        // Nested canvases are reached through the tree of their root, so laying them out here
        // would do the work twice.
        if (!canvas->IsRootCanvas()) continue;
        PlaceCanvas(*canvas, true);
        LayoutTree(canvas->GetGameObject(), canvas->_rect);
    }
}

// Goes parent first, because each child needs its parent's finished rectangle. Unlike hit-testing
// and drawing, it does not skip inactive children.
void UISystem::LayoutTree(GameObject& object, const Rect& rect) {
    object.ForEachComponent<Button>([](Button& button) { button.RefreshTint(); });
    if (auto* group = object.GetComponent<VerticalLayoutGroup>(); group != nullptr && group->Enabled()) {
        // Has to come before the children are resolved: the values a group drives into them are
        // used up by that Resolve.
        group->Arrange(object, rect);
    }
    for (GameObject& child : object.Children()) {
        Rect childRect;
        if (RectTransform* childTransform = child.GetComponent<RectTransform>()) {
            childTransform->Resolve(rect, &object.GetTransform());
            childRect = childTransform->_rect;
        } else {
            childRect = PassThrough(rect, child.GetTransform());
        }
        if (Canvas* nested = child.GetComponent<Canvas>()) nested->_rect = childRect;
        LayoutTree(child, childRect);
    }
}

HitNode UISystem::BuildHitNode(GameObject& object, bool layerRoot, std::vector<GameObject*>& objects) const {
    HitNode node;
    // The id is the object's index in `objects`, so it is read before the object is added; Raycast
    // uses it to get back to the object.
    node.Id = objects.size();
    objects.push_back(&object);
    // A layer's root also answers to the groups of the canvas it sits in.
    node.BlocksRaycasts = layerRoot ? CanvasGroup::BlocksRaycastsInHierarchy(object) : OwnGroupsBlock(object);
    // Returning here leaves out the whole subtree, including children whose own groups would
    // block.
    if (!node.BlocksRaycasts) return node;
    // An object without a RectTransform has no bounds and cannot be hit itself, but its children
    // are still visited.
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
        for (const Graphic* graphic : object.GetComponents<Graphic>()) {
            if (graphic->Enabled() && graphic->RaycastTarget()) node.RaycastTarget = true;
        }
        if (node.RaycastTarget) node.Bounds = rect->WorldRect();
    }
    for (GameObject& child : object.Children()) {
        // A canvas with its own layer is added by Raycast with its own sort order; taking it in
        // here as well would list it twice.
        if (!child.ActiveInHierarchy() || StartsOwnLayer(child)) continue;
        node.Children.push_back(BuildHitNode(child, false, objects));
    }
    return node;
}

GameObject* UISystem::Raycast(Vector2 screenPoint) {
    std::vector<HitLayer> layers;
    // One list serves all layers, so the ids stay distinct across canvases.
    std::vector<GameObject*> objects;
    std::vector<Canvas*> canvases;
    LiveCanvases(canvases);
    for (Canvas* canvas : canvases) {
        // Only screen-space layers take part; a point on the screen is not tested against
        // world-space canvases.
        if (!canvas->IsActiveAndEnabled() || !canvas->IsDrawRoot() || canvas->IsWorldSpace()) continue;
        layers.push_back({canvas->SortOrder, BuildHitNode(canvas->GetGameObject(), true, objects)});
    }
    const auto hit = FindTopmostHit(layers, screenPoint);
    return hit ? objects[*hit] : nullptr;
}

GameObject* UISystem::ElementAt(Vector2 screenPoint, GameObject** hit) {
    // Objects may have moved since the last pass, and the hit test reads stored rectangles.
    UpdateLayout();
    GameObject* target = Raycast(screenPoint);
    if (hit != nullptr) *hit = target;
    // Climbs from the hit graphic to the nearest object with an active click handler, so a label
    // inside a button leads to the button. `hit` still receives the graphic itself, even when
    // nothing above it takes clicks.
    for (Transform* at = target != nullptr ? &target->GetTransform() : nullptr; at != nullptr; at = at->Parent()) {
        GameObject& object = at->GetGameObject();
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            const Component& component = object.ComponentAt(i);
            if (dynamic_cast<const IPointerClickHandler*>(&component) != nullptr && component.IsActiveAndEnabled()) {
                return &object;
            }
        }
    }
    return nullptr;
}

void UISystem::DeliverClick(GameObject& element, const PointerEventData& eventData) {
    // The handlers are collected as references before the first call, since a click may add or
    // remove components of the element being walked.
    std::vector<ObjectRef<Component>> handlers;
    for (std::size_t i = 0; i < element.ComponentCount(); ++i) {
        Component& component = element.ComponentAt(i);
        if (dynamic_cast<IPointerClickHandler*>(&component) != nullptr && component.IsActiveAndEnabled()) {
            handlers.emplace_back(component);
        }
    }
    // Handlers may deactivate or destroy one another: each is checked again before its call.
    for (const auto& ref : handlers) {
        Component* component = ref.TryGet();
        if (component == nullptr || !component->IsActiveAndEnabled()) continue;
        // A handler that throws is logged, and the ones after it still get the click.
        try {
            dynamic_cast<IPointerClickHandler&>(*component).OnPointerClick(eventData);
        } catch (...) {
            Log::Error(component->Describe() +
                       " failed to handle a click: " + DescribeException(std::current_exception()));
        }
    }
}

void UISystem::OnPointer(const PointerEvent& event) {
    const Vector2 point{event.X, event.Y};
    // A press is identified by pointer and button together, so two buttons of one mouse are
    // tracked apart.
    const auto same = [&](const Press& press) {
        return press.Pointer == event.Pointer && press.Button == event.Button;
    };
    switch (event.Phase) {
        case PointerPhase::Press: {
            // A press whose release never came (the window lost it) is dropped, not clicked.
            std::erase_if(_presses, same);
            GameObject* element = ElementAt(point);
            // A press over nothing is stored as well, with an empty reference; its release then
            // finds it and ends without a click.
            _presses.push_back({event.Pointer, event.Button, point,
                                element != nullptr ? ObjectRef<GameObject>(element) : ObjectRef<GameObject>()});
            break;
        }
        case PointerPhase::Move:
            for (Press& press : _presses) {
                // Moves every held button of this pointer. The position only serves the pressed
                // look; a click is judged by where the release happens.
                if (press.Pointer == event.Pointer) press.Position = point;
            }
            break;
        case PointerPhase::Release: {
            const auto found = std::find_if(_presses.begin(), _presses.end(), same);
            if (found == _presses.end()) return;
            GameObject* const pressed = found->Element.TryGet();
            // Removed before the click is delivered, so the press is over whatever the handlers
            // do.
            _presses.erase(found);
            GameObject* hit = nullptr;
            GameObject* element = ElementAt(point, &hit);
            // A click needs press and release on the same element. If the pressed one was
            // destroyed meanwhile, `pressed` is null and matches nothing.
            if (element == nullptr || element != pressed) return;
            DeliverClick(*element, {point, event.Button, ObjectRef<GameObject>(hit)});
            break;
        }
    }
}

// Works out afresh which elements look pressed and compares them with those shown last time.
void UISystem::UpdatePressedLook() {
    std::vector<ObjectRef<GameObject>> shown;
    for (const Press& press : _presses) {
        // Only the primary button presses a button.
        GameObject* element = press.Element.TryGet();
        // Dragging off the element ends its pressed look but not the press, so moving back shows
        // it again.
        if (press.Button != 0 || element == nullptr || ElementAt(press.Position) != element) continue;
        const ObjectRef<GameObject> ref(element);
        // Two pointers may hold the same element; it is listed once.
        if (std::find(shown.begin(), shown.end(), ref) == shown.end()) shown.push_back(ref);
    }
    const auto show = [](const ObjectRef<GameObject>& ref, bool pressed) {
        if (GameObject* object = ref.TryGet()) {
            object->ForEachComponent<Button>([&](Button& button) { button.ShowPressed(pressed); });
        }
    };
    // Only elements that dropped out of the list are released, which avoids a flicker on those
    // still held.
    for (const auto& ref : _shownPressed) {
        if (std::find(shown.begin(), shown.end(), ref) == shown.end()) show(ref, false);
    }
    for (const auto& ref : shown) show(ref, true);
    _shownPressed = std::move(shown);
}

void UISystem::OnInputPhase() {
    // A copy, because click handlers run while the events are being walked.
    const std::vector<PointerEvent> events = _runtime.Service<Input>().PointerEvents();
    for (const PointerEvent& event : events) OnPointer(event);
    // The second condition covers the frame in which the last press ended: its element still has
    // to lose the pressed look.
    if (!_presses.empty() || !_shownPressed.empty()) UpdatePressedLook();
}

void UISystem::DrawCanvas(Canvas& canvas, RenderContext& context) {
    if (!canvas.IsDrawRoot()) return;
    const FrameLoop& loop = _runtime.Loop();
    // The first canvas drawn in a frame lays out all of them and the others reuse that. Outside a
    // frame there is no count to go by, so each call lays out again.
    if (!loop.InFrame() || _laidOutForFrame != loop.FrameCount()) {
        UpdateLayout();
        _laidOutForFrame = loop.InFrame() ? loop.FrameCount() : 0;
    }
    DrawTree(canvas.GetGameObject(), true, 1.0f, context, canvas.IsWorldSpace(), canvas.RendererSortingOrder());
}

void UISystem::DrawTree(GameObject& object, bool layerRoot, float alpha, RenderContext& context, bool worldSpace,
                        int sortingOrder) {
    // A layer's root starts from 1 and takes in the groups above it; objects below multiply their
    // own groups into the value passed down, so a 0.5 group inside another is drawn at 0.25.
    alpha *= layerRoot ? CanvasGroup::AlphaInHierarchy(object) : OwnGroupsAlpha(object);
    // Nothing below a fully transparent object can show, so the subtree is skipped.
    if (alpha <= 0.0f) return;
    const UIDrawContext drawContext{context, worldSpace, alpha, sortingOrder};
    object.ForEachComponent<Graphic>([&](Graphic& graphic) {
        if (!graphic.Enabled()) return;
        // One failing graphic is logged, and the rest of the canvas is still drawn.
        try {
            graphic.DrawGraphic(drawContext);
        } catch (...) {
            Log::Error(graphic.Describe() + " failed to draw: " + DescribeException(std::current_exception()));
        }
    });
    // Children come after the object's own graphics, so they are handed to the renderer later than
    // their parent.
    for (GameObject& child : object.Children()) {
        if (!child.ActiveInHierarchy() || StartsOwnLayer(child)) continue;
        DrawTree(child, false, alpha, context, worldSpace, sortingOrder);
    }
}

}  // namespace Engine::UI
