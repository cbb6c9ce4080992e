#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/tasks/CompletionSource.h"
#include "engine/tasks/Task.h"
#include "framework/ui/AnimationProvider.h"
#include "framework/ui/IUIAnimation.h"
#include "framework/ui/UILayout.h"

namespace UITesting {

using Orvelt::UISystem::AnimationCategory;

// One line per thing that happened, shared by every probe of a test.
using Journal = std::vector<std::string>;

// An animation completed by hand: each play logs "<name> forwards" or "<name> backwards" and
// waits until Finish (or Fail) ends it.
class ManualAnimation final : public Orvelt::UISystem::IUIAnimation {
public:
    ManualAnimation(Journal& journal, std::string name, AnimationCategory category, std::string id = {})
        : _journal(&journal), _name(std::move(name)), _category(category), _id(std::move(id)) {}

    AnimationCategory Category() const override { return _category; }
    const std::string& Id() const override { return _id; }
    Engine::Task<> Play() override { return Start("forwards"); }
    Engine::Task<> PlayBackwards() override { return Start("backwards"); }

    // Plays end at once from now on (and the ones waiting end now).
    void FinishAtOnce() {
        _atOnce = true;
        Finish();
    }
    // Ends every play waiting.
    void Finish() {
        auto waiting = std::move(_waiting);
        for (auto& source : waiting) source.TrySetResult();
    }
    void Fail(const std::string& message) {
        auto waiting = std::move(_waiting);
        for (auto& source : waiting) source.TrySetException(std::make_exception_ptr(Engine::Exception(message)));
    }
    std::size_t Waiting() const { return _waiting.size(); }

private:
    Engine::Task<> Start(const char* direction) {
        _journal->push_back(_name + " " + direction);
        if (_atOnce) return Done();
        _waiting.emplace_back();
        return _waiting.back().Task();
    }
    static Engine::Task<> Done() { co_return; }

    Journal* _journal;
    std::string _name;
    AnimationCategory _category;
    std::string _id;
    bool _atOnce = false;
    std::vector<Engine::CompletionSource<>> _waiting;
};

// A provider over a list set in code.
class ListedAnimations final : public Orvelt::UISystem::AnimationProvider {
public:
    std::vector<std::shared_ptr<Orvelt::UISystem::IUIAnimation>> List;
    std::vector<std::shared_ptr<Orvelt::UISystem::IUIAnimation>> Animations() override { return List; }
};

// The plainest UI layout; logs its hooks when given a journal.
class ProbeLayout : public Orvelt::UISystem::UILayout {
public:
    Journal* Log = nullptr;
    std::string Name = "layout";

protected:
    void HandleInitializedInternal() override {
        if (Log) Log->push_back(Name + " layout initialised");
    }
    void HandleMountedInternal() override {
        if (Log) Log->push_back(Name + " layout mounted");
    }
};

}  // namespace UITesting
