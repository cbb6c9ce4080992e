/*
 * Defines the shared call list, the field tables of the test components and their registration. A
 * field table links each name used in JSON to a member, and the same list decides what a copied
 * component takes over.
 */
#include "ProbeComponents.h"

#include "engine/scene/FieldCodecs.h"

namespace SceneTest {

// The list is created on the first call and lives until the program ends, so tests clear it
// themselves.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void Probe::DescribeFields(Engine::FieldTable<Probe> fields) {
    fields.Add("Number", &Probe::Number).Add("Label", &Probe::Label);
}

void Waypoint::DescribeFields(Engine::FieldTable<Waypoint> fields) {
    fields.Add("Name", &Waypoint::Name).Add("Position", &Waypoint::Position).Add("Marker", &Waypoint::Marker);
}

// NotAField is left out deliberately: the tests rely on copies not receiving it.
void Rich::DescribeFields(Engine::FieldTable<Rich> fields) {
    fields.Add("Count", &Rich::Count)
        .Add("Speed", &Rich::Speed)
        .Add("Flag", &Rich::Flag)
        .Add("Text", &Rich::Text)
        .Add("Size", &Rich::Size)
        .Add("Offset", &Rich::Offset)
        .Add("Tint", &Rich::Tint)
        .Add("Numbers", &Rich::Numbers)
        .Add("Path", &Rich::Path)
        .Add("Target", &Rich::Target)
        .Add("ProbeRef", &Rich::ProbeRef)
        .Add("Anchor", &Rich::Anchor)
        .Add("Others", &Rich::Others);
}

void RicherStill::DescribeFields(Engine::FieldTable<RicherStill> fields) {
    Rich::DescribeFields(fields);
    fields.Add("Extra", &RicherStill::Extra);
}

void RegisterTestComponents() {
    Engine::RegisterComponent<Probe>();
    Engine::RegisterComponent<Rich>();
    Engine::RegisterComponent<RicherStill>();
}

}  // namespace SceneTest
