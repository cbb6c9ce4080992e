/*
 * Checks how ObjectRef handles behave while their object lives and after it is destroyed. A handle
 * stands for the identity of one object, not for its address, so it keeps comparing and can still
 * name the object in an error once that object is gone. Destruction happens in a frame step, so
 * the tests queue it and then step the runtime.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "ProbeComponents.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"

using namespace Engine;
using SceneTest::Probe;

namespace {

TEST(ObjectRef, ComparesAndHashesByIdentityAndConvertsToBases) {
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    GameObject& a = scene.CreateObject("A");
    GameObject& b = scene.CreateObject("B");
    Probe& probe = a.AddComponent<Probe>();

    ObjectRef<GameObject> refA(a);
    ObjectRef<GameObject> alsoA(&a);
    ObjectRef<GameObject> refB(b);
    EXPECT_TRUE(refA == alsoA);
    EXPECT_FALSE(refA == refB);
    // refA and alsoA are equal and therefore hash alike, so three handles leave two entries.
    std::unordered_set<ObjectRef<GameObject>> set{refA, alsoA, refB};
    EXPECT_EQ(set.size(), 2u);

    ObjectRef<Probe> probeRef(probe);
    ObjectRef<Component> asComponent = probeRef;
    EXPECT_TRUE(asComponent == probeRef);
    EXPECT_EQ(asComponent.TryGet(), &probe);

    ObjectRef<GameObject> empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty == nullptr);
    EXPECT_FALSE(refA == nullptr);

    scene.Destroy(a);
    runtime.Step(1.0f / 64.0f);
    // Comparison with nullptr asks whether there is a live object, while IsEmpty asks whether the
    // handle was ever given one. After the destroy the two answers differ.
    EXPECT_TRUE(refA == nullptr);
    EXPECT_FALSE(refA.IsEmpty());
    EXPECT_TRUE(refA == alsoA);  // identity outlives the object
    try {
        (void)probeRef->Number;
        FAIL();
    } catch (const Exception& e) {
        // The probe went together with its object, yet the message can still give its type and the
        // object's name.
        EXPECT_STREQ(e.what(), "The component Test.Probe on 'A' has been destroyed but is still being used.");
    }
}

// Objects live in recycled blocks, so the next object is often made where a destroyed one was: a
// handle to the old one must still read as gone, and never reach the new one.
TEST(ObjectRef, StaysGoneWhenANewObjectIsMadeWhereItsObjectWas) {
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    GameObject& first = scene.CreateObject("First");
    Probe& firstProbe = first.AddComponent<Probe>();
    const ObjectRef<GameObject> staleObject(first);
    const ObjectRef<Probe> staleProbe(firstProbe);
    // The addresses are taken while the objects live and are later only compared, never followed.
    const void* objectPlace = &first;
    const void* probePlace = &firstProbe;
    scene.Destroy(first);
    runtime.Step(1.0f / 64.0f);

    GameObject& second = scene.CreateObject("Second");
    Probe& secondProbe = second.AddComponent<Probe>();
    // Without reuse of the block the checks below would prove nothing, so the test stops here if
    // the address differs.
    ASSERT_EQ(&second, objectPlace) << "the new object should take the destroyed one's block";
    ASSERT_EQ(&secondProbe, probePlace) << "the new probe should take the destroyed one's block";
    EXPECT_TRUE(staleObject == nullptr);
    EXPECT_TRUE(staleProbe == nullptr);
    EXPECT_FALSE(staleObject == ObjectRef<GameObject>(second));
    EXPECT_EQ(ObjectRef<Probe>(secondProbe).TryGet(), &secondProbe);
    try {
        (void)staleProbe->Number;
        FAIL();
    } catch (const Exception& e) {
        // The name is that of the destroyed object, although an object called Second now occupies
        // its place.
        EXPECT_STREQ(e.what(), "The component Test.Probe on 'First' has been destroyed but is still being used.");
    }
}

}  // namespace
