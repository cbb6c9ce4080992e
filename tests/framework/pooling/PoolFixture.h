#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "framework/pooling/DefaultInstantiationProvider.h"
#include "framework/pooling/GameObjectsPool.h"
#include "framework/pooling/PoolExceptions.h"
#include "tests/support/Failures.h"

namespace PoolTesting {

using Handle = Engine::ObjectRef<Engine::GameObject>;

// A provider over a table of templates that logs what it is asked and can be told to fail.
class FakeProvider : public Orvelt::Pooling::IPrototypeProvider<Engine::GameObject> {
public:
    std::map<std::string, Handle> Table;
    std::vector<std::string> Asked;
    std::vector<std::string> Released;

    Engine::Task<Handle> Get(std::string key) override {
        Asked.push_back(key);
        auto found = Table.find(key);
        if (found == Table.end()) throw Engine::Exception("no template for " + key);
        co_return found->second;
    }
    void Release(std::string key) override { Released.push_back(key); }
};

// The engine's factory, counting what it makes and destroys.
class CountingFactory : public Orvelt::Pooling::DefaultInstantiationProvider {
public:
    int Made = 0;
    int Destroyed = 0;
    Engine::GameObject& Instantiate(const Engine::GameObject& original, Engine::Transform& parent) override {
        ++Made;
        return DefaultInstantiationProvider::Instantiate(original, parent);
    }
    void Destroy(Engine::GameObject& obj) override {
        ++Destroyed;
        DefaultInstantiationProvider::Destroy(obj);
    }
};

// A fresh runtime with a stash, templates "a" and "b" (kept off to the side) and a pool.
struct PoolFixture {
    Engine::Runtime runtime;
    Engine::GameObject& templates = Engine::CurrentScene().CreateObject("templates");
    Engine::GameObject& stashObject = Engine::CurrentScene().CreateObject("stash");
    std::shared_ptr<FakeProvider> provider = std::make_shared<FakeProvider>();
    std::shared_ptr<CountingFactory> factory = std::make_shared<CountingFactory>();
    Orvelt::Pooling::GameObjectsPool pool{provider, factory, stashObject.GetTransform()};

    PoolFixture() {
        templates.SetActive(false);
        AddTemplate("a");
        AddTemplate("b");
    }

    Handle AddTemplate(const std::string& key) {
        auto& object = Engine::CurrentScene().CreateObject("template " + key);
        object.GetTransform().SetParent(&templates.GetTransform());
        provider->Table[key] = Handle(object);
        return Handle(object);
    }

    // Gets an instance that must be ready at once.
    Handle Take(const std::string& key) {
        auto task = pool.Get(key);
        EXPECT_TRUE(task.IsCompleted()) << key;
        return task.Result();
    }

    int Idle(const std::string& key) {
        for (const auto& pair : pool.PoolInfo().AvailableObjectsStatistic)
            if (pair.Key == key) return pair.Capacity;
        return -1;  // no stack
    }
};

using Support::CauseOf;
using Support::Holds;
using Support::MessageOf;

}  // namespace PoolTesting
