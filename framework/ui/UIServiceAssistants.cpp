/*
 * Places each widget's layout on the stage and keeps the single background fader behind the right
 * dialogue. The root assistant routes every hook to the assistant of the widget's kind; screens,
 * tooltips and dialogues go under their layer, embedded widgets under their own mount point.
 * Dialogues alone carry state here: a list of references in mounting order, searched from its end
 * after a dialogue hides or closes to find who gets the fader next. Mounting must come before the
 * opening hook, because the fader is positioned from the dialogue's sibling index.
 */
#include "framework/ui/UIServiceAssistants.h"

#include <algorithm>
#include <memory>

#include "engine/types/TypeName.h"
#include "framework/ui/UIBehaviourOptions.h"

namespace Orvelt::UISystem {

namespace {

// Null when the dialogue has no options or options of another type; both count as not asking for
// the fader.
const DialogueBehaviourOptions* DialogueOptions(const IUIWidget& dialogue) {
    return dynamic_cast<const DialogueBehaviourOptions*>(dialogue.Options().get());
}

bool AsksForFader(const IUIWidget& dialogue) {
    const DialogueBehaviourOptions* options = DialogueOptions(dialogue);
    return options != nullptr && options->FadeBackground;
}

// A dialogue that is on its way in or fully in keeps the fader; one going away does not.
bool HoldsFader(UIWidgetState state) {
    return state == UIWidgetState::Open || state == UIWidgetState::Opening || state == UIWidgetState::Showing;
}

}  // namespace

void UIService::ScreenAssistant::Mount(IScreen* widget) { widget->Mount(&_canvasHolder->LayerScreen().GetTransform()); }

void UIService::TooltipAssistant::Mount(ITooltip* widget) {
    widget->Mount(&_canvasHolder->LayerTooltip().GetTransform());
}

void UIService::EmbeddedWidgetAssistant::Mount(IEmbeddedWidget* widget) {
    if (Engine::Transform* mountPoint = widget->MountPoint().TryGet()) widget->Mount(mountPoint);
}

void UIService::DialogueAssistant::Mount(IDialogue* dialogue) {
    dialogue->Mount(&_canvasHolder->LayerDialogue().GetTransform());
    const UIReference& reference = dialogue->Reference();
    // Mounting a dialogue again keeps its first place in the list instead of making it the newest.
    if (std::find(_dialogues.begin(), _dialogues.end(), reference) == _dialogues.end()) _dialogues.push_back(reference);
}

void UIService::DialogueAssistant::AssistPreOpening(IDialogue* dialogue) { ShowFaderIfAsked(*dialogue); }

void UIService::DialogueAssistant::AssistPreShowing(IDialogue* dialogue) { ShowFaderIfAsked(*dialogue); }

void UIService::DialogueAssistant::AssistAfterHiding(IDialogue*) { ShowFaderOnLastAvailable(); }

void UIService::DialogueAssistant::AssistAfterClosing(IDialogue* dialogue) {
    std::erase(_dialogues, dialogue->Reference());
    ShowFaderOnLastAvailable();
}

// The state is not checked, since this runs for a dialogue about to appear; one that does not ask
// leaves the fader where it is.
void UIService::DialogueAssistant::ShowFaderIfAsked(IDialogue& dialogue) {
    if (AsksForFader(dialogue)) ShowFader(dialogue);
}

void UIService::DialogueAssistant::ShowFader(IDialogue& dialogue) {
    UIBackgroundFader& fader = _canvasHolder->BackgroundFader();
    Engine::Transform& faderTransform = fader.GetTransform();
    const int dialogueIndex = dialogue.SiblingIndex();
    // Moving the fader out of its place shifts the dialogue down by one when the fader stood
    // before it; either way the fader lands directly below the dialogue.
    const bool faderBefore = faderTransform.Parent() == dialogue.Layout()->GetTransform().Parent() &&
                             static_cast<int>(faderTransform.GetSiblingIndex()) < dialogueIndex;
    // With the fader at 1 and the dialogue at 3, lifting the fader out drops the dialogue to 2, so
    // the fader goes to 2. With the fader at 5, index 3 is used unchanged.
    const int index = std::max(0, faderBefore ? dialogueIndex - 1 : dialogueIndex);
    faderTransform.SetSiblingIndex(static_cast<std::size_t>(index));
    // Both callers have checked AsksForFader, so the options are not null here.
    fader.SetTransparency(DialogueOptions(dialogue)->BackgroundTransparency);
    fader.SetBlockRayCaster(true);
}

// If A and then B were mounted, both open and asking, closing B moves the fader under A.
void UIService::DialogueAssistant::ShowFaderOnLastAvailable() {
    std::erase_if(_dialogues, [](const UIReference& reference) { return reference.Widget() == nullptr; });
    for (auto at = _dialogues.rbegin(); at != _dialogues.rend(); ++at) {
        const std::shared_ptr<IUIWidget> widget = at->Widget();
        auto* dialogue = dynamic_cast<IDialogue*>(widget.get());
        if (dialogue != nullptr && HoldsFader(dialogue->State()) && AsksForFader(*dialogue)) {
            ShowFader(*dialogue);
            return;
        }
    }
    HideFader();
}

// The fader is not deactivated, so ray blocking has to be switched off separately from its
// transparency.
void UIService::DialogueAssistant::HideFader() {
    UIBackgroundFader& fader = _canvasHolder->BackgroundFader();
    fader.GetTransform().SetSiblingIndex(0);
    fader.SetTransparency(0.0f);
    fader.SetBlockRayCaster(false);
}

UIService::RootAssistant::RootAssistant(UICanvasHolder& canvasHolder)
    : _dialogueAssistant(canvasHolder), _screenAssistant(canvasHolder), _tooltipAssistant(canvasHolder) {}

// KindAssistant repeats the same cast, so the chosen assistant's hooks receive a non-null pointer.
UIService::Assistant& UIService::RootAssistant::ChoseAssistant(IUIWidget& widget) {
    if (dynamic_cast<IDialogue*>(&widget) != nullptr) return _dialogueAssistant;
    if (dynamic_cast<IEmbeddedWidget*>(&widget) != nullptr) return _embeddedWidgetAssistant;
    if (dynamic_cast<IScreen*>(&widget) != nullptr) return _screenAssistant;
    if (dynamic_cast<ITooltip*>(&widget) != nullptr) return _tooltipAssistant;
    throw NotImplementedException("The widget " + Engine::DottedTypeName(typeid(widget)) +
                                  " is none of screen, dialogue, tooltip or embedded widget.");
}

}  // namespace Orvelt::UISystem
