#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"

namespace SceneTest {

// Every hook of every Probe, as "<object>.<Hook>", in call order.
std::vector<std::string>& Calls();

// Records its lifecycle into Calls().
class Probe : public Engine::Component {
public:
    static constexpr std::string_view SerializedName = "Test.Probe";

    int Number = 0;
    std::string Label;
    static void DescribeFields(Engine::FieldTable<Probe> fields);

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* hook) { Calls().push_back(GetGameObject().Name() + "." + hook); }
};

struct Waypoint {
    std::string Name;
    Engine::Vector3 Position;
    Engine::ObjectRef<Engine::GameObject> Marker;
    static void DescribeFields(Engine::FieldTable<Waypoint> fields);
};

// A component with one field of every kind the engine reads.
class Rich : public Engine::Component {
public:
    static constexpr std::string_view SerializedName = "Test.Rich";

    int Count = 0;
    float Speed = 1.0f;
    bool Flag = false;
    std::string Text;
    Engine::Vector2 Size;
    Engine::Vector3 Offset;
    Engine::Color Tint;
    std::vector<int> Numbers;
    std::vector<Waypoint> Path;
    Engine::ObjectRef<Engine::GameObject> Target;
    Engine::ObjectRef<Probe> ProbeRef;
    Engine::ObjectRef<Engine::Transform> Anchor;
    std::vector<Engine::ObjectRef<Engine::GameObject>> Others;
    int NotAField = 7;  // runtime state: copies start from the default

    static void DescribeFields(Engine::FieldTable<Rich> fields);
};

// Inherits Rich's fields and adds one.
class RicherStill : public Rich {
public:
    static constexpr std::string_view SerializedName = "Test.RicherStill";
    int Extra = 0;
    static void DescribeFields(Engine::FieldTable<RicherStill> fields);
};

void RegisterTestComponents();

}  // namespace SceneTest
