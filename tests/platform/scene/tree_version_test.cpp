// The versions a walker keeps its findings by: which changes give the scene, a root's tree and
// the list of roots a new one, and which (moves, looks) leave them alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

using namespace sltest;

namespace {

// Checks version numbers by reading them before and after something happens to a scene. The table
// test builds the same small stand of objects for each case, runs the case's change and compares
// four versions with four flags, so a version that moves needlessly fails just like one that stays
// put. The other two tests gather the versions of several scenes, first one scene after another
// and then on two threads, and check that no number comes up twice. The empty component here gives
// the cases something to add and switch off.
struct Plain : sl::Component {};

// Two roots, each with a child; the case changes something and says what should move on.
struct Stand {
    sl::GameObject* a;
    sl::GameObject* aChild;
    sl::GameObject* b;
    sl::GameObject* bChild;
    // Sits on aChild, not on a itself, so switching it off shows that a change below a root
    // reaches that root's version.
    Plain* aPart;
};

struct Case {
    std::string name;
    std::function<void(sl::Scene&, Stand&)> change;
    // In order: the scene's treeVersion, the subtreeVersion of a, that of b, and rootsVersion.
    // True means the version must differ after the change, false that it must be equal.
    bool tree, rootA, rootB, roots;
};

}  // namespace

class TreeVersionTest : public EngineTest {};

TEST_F(TreeVersionTest, ChangesNameTheRootsTheyTouch) {
    // When b moves under a, a's tree and the list of roots change, but b's own subtreeVersion must
    // stay, as nothing below b changed. When b1 becomes a root, b has lost a child, so b and the
    // list change and a does not.
    const Case cases[] = {
        {"a child is made", [](sl::Scene& s, Stand& t) { s.CreateObject("n", &t.a->transform()); },
         true, true, false, false},
        {"a root is made", [](sl::Scene& s, Stand&) { s.CreateObject("n"); }, true, false, false,
         true},
        {"a child moves to another root",
         [](sl::Scene&, Stand& t) { t.aChild->transform().SetParent(&t.b->transform()); }, true,
         true, true, false},
        {"a child becomes a root",
         [](sl::Scene&, Stand& t) { t.bChild->transform().SetParent(nullptr); }, true, false, true,
         true},
        {"a root becomes a child",
         [](sl::Scene&, Stand& t) { t.b->transform().SetParent(&t.a->transform()); }, true, true,
         false, true},
        {"a child goes last among its siblings",
         [](sl::Scene& s, Stand& t) {
             // a1 is the only child so far, so it needs a sibling to move past.
             s.CreateObject("n", &t.a->transform());
             t.aChild->transform().SetAsLastSibling();
         },
         true, true, false, false},
        {"a child is switched off", [](sl::Scene&, Stand& t) { t.bChild->SetActive(false); }, true,
         false, true, false},
        {"a component is added", [](sl::Scene&, Stand& t) { t.bChild->AddComponent<Plain>(); },
         true, false, true, false},
        {"a copy is made under a child",
         [](sl::Scene& s, Stand& t) {
             // The builder adds two components to the copy, yet the flags match those of a bare
             // new child: the scene and a's tree, nothing else.
             const sl::Template label("label", [](sl::GameObject& o) {
                 o.AddComponent<Plain>();
                 o.AddComponent<Plain>();
             });
             s.Instantiate(label, &t.aChild->transform());
         },
         true, true, false, false},
        {"a copy is made at the top",
         [](sl::Scene& s, Stand&) {
             // With no parent given, the copy is a new root, so the list of roots changes while a
             // and b keep their versions.
             s.Instantiate(
                 sl::Template("spark", [](sl::GameObject& o) { o.AddComponent<Plain>(); }));
         },
         true, false, false, true},
        {"a copy's builder adds to another tree",
         [](sl::Scene& s, Stand& t) {
             // The builder ignores the copy it is given and adds to b1, so a single Instantiate
             // under a1 has to give both roots' trees a new version.
             const sl::Template reach("reach",
                                      [&t](sl::GameObject&) { t.bChild->AddComponent<Plain>(); });
             s.Instantiate(reach, &t.aChild->transform());
         },
         true, true, true, false},
        {"a component is switched off", [](sl::Scene&, Stand& t) { t.aPart->SetEnabled(false); },
         true, true, false, false},
        {"a child is removed",
         [](sl::Scene& s, Stand& t) {
             // Destroy asks for the removal and ProcessDestroys carries it out; the last case of
             // the table stops after asking and expects no version to move.
             s.Destroy(t.aChild);
             s.ProcessDestroys();
         },
         true, true, false, false},
        {"a switched-off child is removed",
         [](sl::Scene& s, Stand& t) {
             t.aChild->SetActive(false);
             s.Destroy(t.aChild);
             s.ProcessDestroys();
         },
         true, true, false, false},
        {"a root without children is removed",
         [](sl::Scene& s, Stand&) {
             sl::GameObject* leaf = s.CreateObject("leaf");
             leaf->AddComponent<Plain>();
             // Read after leaf is made, because making a root already changes this version. The
             // table's flag compares with the value before the whole case and could not tell the
             // removal's change from the creation's.
             const uint64_t roots = s.rootsVersion();
             s.Destroy(leaf);
             s.ProcessDestroys();
             EXPECT_NE(s.rootsVersion(), roots);
             // Only a and b are left.
             EXPECT_EQ(s.RootObjects().size(), 2u);
         },
         true, false, false, true},
        {"a root is removed",
         [](sl::Scene& s, Stand& t) {
             s.Destroy(t.b);
             s.ProcessDestroys();
         },
         true, false, true, true},
        {"objects move and scale",
         [](sl::Scene&, Stand& t) {
             // Position, scale and rotation are each written on a different object, and none of
             // the four versions may move.
             t.aChild->transform().SetPosition({1, 2, 3});
             t.b->transform().SetLocalScale({2, 2, 2});
             t.a->transform().SetLocalEulerAngles({0, 90, 0});
         },
         false, false, false, false},
        {"a removal is only asked for", [](sl::Scene& s, Stand& t) { s.Destroy(t.aChild, 5); },
         false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's scene, so the last stand has to go first; the count of two
        // roots in the leaf case relies on it.
        scene.Clear();
        Stand t;
        t.a = scene.CreateObject("a");
        t.aChild = scene.CreateObject("a1", &t.a->transform());
        t.aPart = t.aChild->AddComponent<Plain>();
        t.b = scene.CreateObject("b");
        t.bChild = scene.CreateObject("b1", &t.b->transform());
        // Taken once the stand is complete, since making objects and adding the component move the
        // versions too.
        const uint64_t tree = scene.treeVersion(), roots = scene.rootsVersion();
        const uint64_t a = t.a->subtreeVersion(), b = t.b->subtreeVersion();
        c.change(scene, t);
        EXPECT_EQ(scene.treeVersion() != tree, c.tree);
        EXPECT_EQ(t.a->subtreeVersion() != a, c.rootA);
        EXPECT_EQ(t.b->subtreeVersion() != b, c.rootB);
        EXPECT_EQ(scene.rootsVersion() != roots, c.roots);
    }
}

// A scene made where another stood starts from versions the other never had.
TEST(TreeVersionAloneTest, AnotherSceneNeverRepeatsAVersion) {
    uint64_t first = 0;
    {
        // The inner scope ends this engine before the next one is built, so the number has to
        // outlive it in a variable outside.
        sl::Engine one;
        first = one.scene().treeVersion();
    }
    sl::Engine two;
    // Being greater is asked for, not just being different: both versions of the new scene must
    // start above the old scene's tree version.
    EXPECT_GT(two.scene().treeVersion(), first);
    EXPECT_GT(two.scene().rootsVersion(), first);
}

// Scenes on two threads never hand out the same version. They take turns: scene objects come
// from pools shared by the process, which only the frame loop's thread uses at a time.
TEST(TreeVersionAloneTest, ScenesOnTwoThreadsNeverShareAVersion) {
    // Each call builds a scene of its own and drops it on return; time, random and screen are
    // declared first so that they outlive the scene that is given them.
    auto changes = [](std::vector<uint64_t>& seen) {
        sl::Time time;
        sl::Random random{1};
        sl::Screen screen;
        sl::Scene scene(time, random, screen);
        sl::GameObject* root = scene.CreateObject("root");
        for (int i = 0; i < 2000; ++i) {
            scene.CreateObject("n", &root->transform());
            seen.push_back(scene.treeVersion());
        }
    };
    std::vector<uint64_t> mine, theirs;
    changes(mine);
    // std::thread copies its arguments, so the vector is passed through std::ref to have the
    // lambda fill this one.
    std::thread other(changes, std::ref(theirs));
    other.join();
    // A second run on the first thread, after the other thread has had its turn: a count kept per
    // thread would go on from its old place and repeat numbers the other was given.
    changes(mine);
    // Both set_intersection and the adjacent_find below need sorted input.
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    std::vector<uint64_t> shared;
    std::set_intersection(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                          std::back_inserter(shared));
    EXPECT_TRUE(shared.empty());
    // Equal numbers are neighbours once sorted, so this covers repeats within a scene and between
    // the two scenes made on this thread, 4000 versions in all.
    EXPECT_TRUE(std::adjacent_find(mine.begin(), mine.end()) == mine.end());
}
