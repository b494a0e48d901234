// The kept draw list against a list made afresh from the same tree, through changes that move,
// grow, shrink and reorder the runs of meshes around kept roots.
#include "platform/render_gles/draw_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "test_support.h"

using namespace sltest;

namespace {

// Fixture that builds trees of roots with sphere meshes under them and reduces a draw list to its
// mesh pointers. Two lists compare equal only when they hold the same mesh objects in the same
// order.
class DrawListTest : public EngineTest {
  protected:
    // A root with `n` meshes under it: past the kept size when n is large.
    sl::GameObject* Root(const char* name, int n) {
        sl::GameObject* root = scene.CreateObject(name);
        for (int i = 0; i < n; ++i)
            AddMesh(*root);
        return root;
    }
    sl::MeshRenderer* AddMesh(sl::GameObject& under) {
        sl::GameObject* o = scene.CreateObject("mesh", &under.transform());
        return o->AddComponent<sl::MeshRenderer>(sl::MeshKind::Sphere);
    }
    static std::vector<const sl::MeshRenderer*> Meshes(sl::DrawList& list) {
        std::vector<const sl::MeshRenderer*> out;
        for (const sl::MeshEntry& e : list.meshes())
            out.push_back(e.mesh);
        return out;
    }
};

// Every step works on the tree the earlier steps left, and one list lives through all of them, so
// an error in carrying a run of meshes forward would show at the step that caused it or at a later
// one.
TEST_F(DrawListTest, KeptListMatchesAFreshOneAfterEveryChange) {
    sl::GameObject* small = Root("small", 2);
    sl::GameObject* fleet = Root("fleet", 100);
    sl::GameObject* empty = Root("empty", 0);
    sl::GameObject* second = Root("second", 80);
    sl::GameObject* tail = Root("tail", 3);
    std::vector<sl::GameObject*> fleetChildren, smallChildren;
    // Children are noted before any step runs, so the indices used below stay fixed however the
    // trees grow: smallChildren holds exactly the two meshes made above, not the one added later.
    for (sl::Transform* c : fleet->transform().children())
        fleetChildren.push_back(&c->gameObject());
    for (sl::Transform* c : small->transform().children())
        smallChildren.push_back(&c->gameObject());
    sl::DrawList kept;
    // Filled once before the steps, so that even the first step is an update of an existing list
    // and not a first build.
    kept.Update(scene);
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a root without meshes gains a child",
         [&] { scene.CreateObject("x", &empty->transform()); }},
        {"the root before the fleet gains a mesh", [&] { AddMesh(*small); }},
        {"the root before the fleet loses two meshes",
         [&] {
             smallChildren[0]->SetActive(false);
             smallChildren[1]->SetActive(false);
         }},
        {"a root without meshes gains one", [&] { AddMesh(*empty); }},
        {"the fleet changes inside", [&] { fleetChildren[5]->SetActive(false); }},
        {"the fleet moves to the end of the roots",
         [&] {
             // Going under another root and back out changes the order of the roots while the
             // fleet's own children stay as they were.
             fleet->transform().SetParent(&tail->transform());
             fleet->transform().SetParent(nullptr);
         }},
        {"the second kept root goes behind the tail",
         [&] {
             second->transform().SetParent(&tail->transform());
             second->transform().SetParent(nullptr);
         }},
        {"a large root is made", [&] { Root("late", 70); }},
        {"the root before all gains many meshes",
         [&] {
             // With 90 more, a root that began with 2 meshes becomes a large one, ahead of the
             // others.
             for (int i = 0; i < 90; ++i)
                 AddMesh(*small);
         }},
        {"a kept root is switched off", [&] { second->SetActive(false); }},
        {"and on again", [&] { second->SetActive(true); }},
        {"the tail is removed",
         [&] {
             // This has to stay the last step, since earlier ones use the tail as a temporary
             // parent. Fleet and second have left it by now, so they are not among its children.
             scene.Destroy(tail);
             scene.ProcessDestroys();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        kept.Update(scene);
        // A new list has no earlier state to reuse, which makes it the reference for the kept one.
        sl::DrawList fresh;
        fresh.Update(scene);
        EXPECT_EQ(Meshes(kept), Meshes(fresh));
        // A frame without changes keeps the same list.
        EXPECT_FALSE(kept.Update(scene));
        // Compared again because the update that reports no change must also leave the entries as
        // they were.
        EXPECT_EQ(Meshes(kept), Meshes(fresh));
    }
}

}  // namespace
