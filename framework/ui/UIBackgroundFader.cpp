/*
 * Forwards the fader's opacity and ray blocking straight to its canvas group and keeps no copy of
 * either, so a change made on the group elsewhere shows up in the getters. Each access goes
 * through Required, which checks the part again.
 */
#include "framework/ui/UIBackgroundFader.h"

#include "engine/core/Exception.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"

namespace Orvelt::UISystem {

namespace {

template <class T>
T& Required(const Engine::ObjectRef<T>& part, const Engine::Component& owner, std::string_view name) {
    // Nothing is cached: a part destroyed later throws just like one left unset, for example "The
    // UIBackgroundFader on 'Backdrop' has no CanvasGroup."
    if (T* found = part.TryGet()) return *found;
    throw Engine::Exception("The UIBackgroundFader on '" + owner.GetGameObject().Name() + "' has no " +
                            std::string(name) + ".");
}

}  // namespace

void UIBackgroundFader::DescribeFields(Engine::FieldTable<UIBackgroundFader> fields) {
    fields.Add("ClickPanel", &UIBackgroundFader::_clickPanel).Add("CanvasGroup", &UIBackgroundFader::_canvasGroup);
}

UIClickPanel& UIBackgroundFader::ClickPanel() const { return Required(_clickPanel, *this, "ClickPanel"); }

Engine::UI::CanvasGroup& UIBackgroundFader::Group() const { return Required(_canvasGroup, *this, "CanvasGroup"); }

float UIBackgroundFader::Transparency() const { return Group().Alpha(); }

void UIBackgroundFader::SetTransparency(float transparency) { Group().SetAlpha(transparency); }

bool UIBackgroundFader::BlockRayCaster() const { return Group().BlocksRaycasts(); }

void UIBackgroundFader::SetBlockRayCaster(bool block) { Group().SetBlocksRaycasts(block); }

}  // namespace Orvelt::UISystem
