// The component life cycle: creation, switch-on, start, steps, switch-off, removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "test_support.h"

using namespace sltest;
using Journal = std::vector<std::string>;

// Runs a check from its removal step.
struct Witness : sl::Component {
    std::function<void()> onDestroy;
    void OnDestroy() override { onDestroy(); }
};

class LifeCycleTest : public EngineTest {
  protected:
    Journal journal;
    Probe* AddProbe(sl::GameObject* obj, const std::string& label) {
        return obj->AddComponent<Probe>(&journal, label);
    }
};

TEST_F(LifeCycleTest, CreationRunsAtOnceAndStartBeforeTheFirstFrame) {
    sl::GameObject* obj = scene.CreateObject("a");
    auto* p = AddProbe(obj, "probe");
    EXPECT_EQ(journal, (Journal{"probe.Awake", "probe.OnEnable"}));
    Frames(1);
    EXPECT_EQ(journal.back(), "probe.Start");
    EXPECT_EQ(p->updates, 1);
    Frames(2);
    EXPECT_EQ(journal.size(), 3u) << "start runs once";
    EXPECT_EQ(p->updates, 3);
}

TEST_F(LifeCycleTest, CreationInsideAnotherStepRunsAtOnce) {
    sl::GameObject* obj = scene.CreateObject("a");
    auto* p = AddProbe(obj, "outer");
    p->onUpdate = [&](Probe& self) {
        if (self.updates != 1) return;
        journal.push_back("before");
        AddProbe(scene.CreateObject("b"), "inner");
        journal.push_back("after");
    };
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal,
              (Journal{"outer.Start", "before", "inner.Awake", "inner.OnEnable", "after"}));
    Frames(1);
    EXPECT_EQ(journal.back(), "inner.Start");
}

TEST_F(LifeCycleTest, BuildDefersCreationUntilTheTreeIsWired) {
    scene.BeginBuild();
    sl::GameObject* obj = scene.CreateObject("a");
    auto* p = AddProbe(obj, "a");
    EXPECT_TRUE(journal.empty());
    int wiredAtAwake = 0;
    int wired = 0;
    p->onAwake = [&](Probe&) { wiredAtAwake = wired; };
    wired = 7;
    EXPECT_TRUE(journal.empty());
    scene.EndBuild();
    EXPECT_EQ(wiredAtAwake, 7);
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable"}));
}

// What waited for a build's end wakes in the order it was added, whether one part waited or
// more; one whose creation step makes a copy sees that copy woken within its step, and one whose
// object was switched off meanwhile waits for it to be switched on.
TEST_F(LifeCycleTest, ABuildsEndWakesWhatWaitedInOrder) {
    struct Case {
        int waiting;
        bool switchedOff;
        Journal expected;
    };
    const Case cases[] = {
        {1, false, {"0.Awake", "inner.Awake", "inner.OnEnable", "made", "0.OnEnable"}},
        {2,
         false,
         {"0.Awake", "inner.Awake", "inner.OnEnable", "made", "0.OnEnable", "1.Awake",
          "1.OnEnable"}},
        {1, true, {}},
        {2, true, {}},
    };
    const sl::Template inner("inner", [&](sl::GameObject& o) { AddProbe(&o, "inner"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.waiting << (c.switchedOff ? " off" : " on"));
        journal.clear();
        scene.BeginBuild();
        sl::GameObject* obj = scene.CreateObject("a");
        for (int i = 0; i < c.waiting; ++i) {
            Probe* p = AddProbe(obj, std::to_string(i));
            if (i == 0) {
                p->onAwake = [&](Probe&) {
                    scene.Instantiate(inner);
                    journal.push_back("made");
                };
            }
        }
        if (c.switchedOff) obj->SetActive(false);
        scene.EndBuild();
        EXPECT_EQ(journal, c.expected);
        if (c.switchedOff) {
            obj->SetActive(true);
            EXPECT_EQ(journal.front(), "0.Awake");
            EXPECT_EQ(journal.back(), std::to_string(c.waiting - 1) + ".OnEnable");
        }
    }
}

// Parts removed and freed while they wait to be woken or started, by a scene load before their
// queue runs or from the step of a part run before them, are neither woken nor started, and
// their memory is not read again (the checked build tells).
TEST_F(LifeCycleTest, PartsFreedWhileTheyWaitAreNeitherWokenNorStarted) {
    struct Case {
        bool waitToWake;  // else to start
        bool fromStep;    // else before the queue runs
        Journal expected;
    };
    const Journal removed{"0.OnDisable", "0.OnDestroy", "1.OnDisable", "1.OnDestroy"};
    Journal woke{"k.Awake", "k.OnEnable", "0.Awake", "0.OnEnable", "1.Awake", "1.OnEnable"};
    Journal removedThenStarted = woke;
    removedThenStarted.insert(removedThenStarted.end(), removed.begin(), removed.end());
    removedThenStarted.push_back("k.Start");
    Journal startedThenRemoved = woke;
    startedThenRemoved.push_back("k.Start");
    startedThenRemoved.insert(startedThenRemoved.end(), removed.begin(), removed.end());
    const Case cases[] = {
        {true, false, {"k.Awake", "k.OnEnable", "k.Start"}},
        {true, true, {"k.Awake", "k.OnEnable", "k.Start"}},
        {false, false, removedThenStarted},
        {false, true, startedThenRemoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.waitToWake ? "wake" : "start")
                                        << (c.fromStep ? " from a step" : " before"));
        journal.clear();
        if (c.waitToWake) scene.BeginBuild();
        // The part that loads is kept through loads, so its own step outlives the load.
        sl::GameObject* keeper = scene.CreateObject("keeper");
        scene.DontDestroyOnLoad(keeper);
        Probe* k = AddProbe(keeper, "k");
        for (const char* label : {"0", "1"})
            AddProbe(scene.CreateObject(label), label);
        const auto load = [&](Probe&) { scene.ClearForSceneLoad(); };
        if (c.fromStep) {
            (c.waitToWake ? k->onAwake : k->onStart) = load;
        } else {
            scene.ClearForSceneLoad();
        }
        if (c.waitToWake) {
            scene.EndBuild();
        } else {
            Frames(1);
        }
        Frames(1);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(scene.FindObject("0"), nullptr);
        EXPECT_EQ(scene.FindObject("1"), nullptr);
    }
}

TEST_F(LifeCycleTest, SwitchedOffObjectsWaitForCreationAndGetNoSteps) {
    sl::GameObject* parent = scene.CreateObject("parent");
    parent->SetActive(false);
    sl::GameObject* child = scene.CreateObject("child", &parent->transform());
    auto* p = AddProbe(child, "child");
    Frames(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(p->updates, 0);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"child.Awake", "child.OnEnable"}));
    Frames(1);
    EXPECT_EQ(journal.back(), "child.Start");
    EXPECT_EQ(p->updates, 1);

    parent->SetActive(false);
    EXPECT_EQ(journal.back(), "child.OnDisable");
    Frames(2);
    EXPECT_EQ(p->updates, 1);
    parent->SetActive(true);
    EXPECT_EQ(journal.back(), "child.OnEnable") << "no second creation step";
}

TEST_F(LifeCycleTest, StartWaitsWhileSwitchedOff) {
    sl::GameObject* obj = scene.CreateObject("a");
    AddProbe(obj, "a");
    obj->SetActive(false);
    Frames(2);
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    obj->SetActive(true);
    Frames(1);
    EXPECT_EQ(journal.back(), "a.Start");
}

TEST_F(LifeCycleTest, DisabledComponentGetsNoStepsButObjectStaysOn) {
    auto* p = AddProbe(scene.CreateObject("a"), "a");
    Frames(1);
    p->SetEnabled(false);
    EXPECT_EQ(journal.back(), "a.OnDisable");
    Frames(2);
    EXPECT_EQ(p->updates, 1);
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(p->updates, 2);
}

TEST_F(LifeCycleTest, PhysicsStepsRunFiftyTimesPerGameSecond) {
    auto* p = AddProbe(scene.CreateObject("a"), "a");
    Frames(60);
    EXPECT_EQ(p->fixedUpdates, 50);
    EXPECT_EQ(p->updates, 60);
    engine.time().SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(p->fixedUpdates, 50) << "time scale 0 stops physics";
}

TEST_F(LifeCycleTest, RemovalAtTheEndOfTheFrameExpiresHandles) {
    sl::GameObject* parent = scene.CreateObject("parent");
    sl::GameObject* child = scene.CreateObject("child", &parent->transform());
    AddProbe(parent, "parent");
    auto* c = AddProbe(child, "child");
    sl::Ref<sl::GameObject> parentRef(parent);
    sl::Ref<Probe> childRef(c);
    bool seenInFrame = false;
    c->onUpdate = [&](Probe&) {
        scene.Destroy(parent);
        seenInFrame = static_cast<bool>(parentRef);
    };
    Frames(1);
    EXPECT_TRUE(seenInFrame) << "removal waits for the end of the frame";
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(scene.objectCount(), 0u);
    // Switch-off for the whole tree comes before any removal step.
    auto first_destroy = std::find(journal.begin(), journal.end(), "parent.OnDestroy");
    auto last_disable = std::find(journal.begin(), journal.end(), "child.OnDisable");
    EXPECT_LT(last_disable, first_destroy);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "child.OnDestroy"), journal.end());
}

// A removal asked for at the frame's end is removed once, whatever takes the object first: its
// parent's removal in the same batch, a scene load, or a removal step that asks for it while
// the batch is about to take it along; one kept through loads waits for the frame's end. Asking
// for many at once does as asking for each in turn.
TEST_F(LifeCycleTest, ARemovalAskedForTheFrameEndRunsOnceWhateverCameFirst) {
    struct Stand {
        sl::GameObject* parent;
        sl::GameObject* child;
        sl::GameObject* other;
    };
    struct Case {
        const char* name;
        std::function<void(sl::Scene&, Stand&)> ask;
        int framesBeforeGone;  // frames run after asking until the child is gone
    };
    const Case cases[] = {
        {"parent then child",
         [](sl::Scene& s, Stand& t) {
             s.Destroy(t.parent);
             s.Destroy(t.child);
         },
         1},
        {"child then parent",
         [](sl::Scene& s, Stand& t) {
             s.Destroy(t.child);
             s.Destroy(t.parent);
         },
         1},
        {"child, parent and child again asked at once, past empty places",
         [](sl::Scene& s, Stand& t) {
             std::vector<sl::GameObject*> many(12, nullptr);
             many[9] = t.child;
             many[10] = t.parent;
             many[11] = t.child;
             s.DestroyAll(many);
         },
         1},
        {"one by one, then at once",
         [](sl::Scene& s, Stand& t) {
             s.Destroy(t.child);
             const std::array<sl::GameObject*, 1> again{t.child};
             s.DestroyAll(again);
         },
         1},
        {"twice for the frame's end",
         [](sl::Scene& s, Stand& t) {
             s.Destroy(t.child);
             s.Destroy(t.child);
         },
         1},
        {"again in the frame after its removal, through the pointer kept",
         [this](sl::Scene& s, Stand& t) {
             s.Destroy(t.child);
             Frames(1);
             s.Destroy(t.child);
         },
         0},
        {"later, then now",
         [](sl::Scene& s, Stand& t) {
             s.Destroy(t.child, 0.05f);
             s.Destroy(t.child);
         },
         1},
        {"now, then a scene load",
         [](sl::Scene& s, Stand& t) {
             s.Destroy(t.child);
             s.ClearForSceneLoad();
         },
         0},
        {"now, kept through a scene load",
         [](sl::Scene& s, Stand& t) {
             s.DontDestroyOnLoad(t.parent);
             s.Destroy(t.child);
             s.ClearForSceneLoad();
         },
         1},
        {"asked by a removal step before the batch takes it with its parent",
         [](sl::Scene& s, Stand& t) {
             t.other->AddComponent<Witness>()->onDestroy = [&s, child = t.child] {
                 s.Destroy(child);
             };
             s.Destroy(t.other);
             s.Destroy(t.parent);
         },
         1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        scene.Clear();
        journal.clear();
        Stand t;
        t.parent = scene.CreateObject("parent");
        t.child = scene.CreateObject("child", &t.parent->transform());
        t.other = scene.CreateObject("other");
        AddProbe(t.child, "child");
        sl::Ref<sl::GameObject> child(t.child);
        Frames(1);
        test.ask(scene, t);
        Frames(test.framesBeforeGone);
        EXPECT_FALSE(child);
        // The batches after it read nothing of the freed objects (the checked build tells).
        RunSeconds(0.2);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.OnDestroy"), 1);
    }
}

TEST_F(LifeCycleTest, RemovalAfterADelayOfGameTime) {
    sl::GameObject* obj = scene.CreateObject("a");
    sl::Ref<sl::GameObject> ref(obj);
    scene.Destroy(obj, 0.5f);
    RunSeconds(0.45);
    EXPECT_TRUE(ref);
    RunSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(LifeCycleTest, FindsTheFirstActiveComponentAndCountsThem) {
    sl::GameObject* a = scene.CreateObject("a");
    sl::GameObject* b = scene.CreateObject("b");
    sl::GameObject* c = scene.CreateObject("c");
    a->AddComponent<Probe>();
    auto* pb = b->AddComponent<Probe>();
    c->AddComponent<Probe>();
    a->SetActive(false);
    EXPECT_EQ(scene.FindObjectOfType<Probe>(), pb);
    EXPECT_EQ(scene.CountObjectsOfType<Probe>(), 2);
    EXPECT_EQ(scene.FindObjectOfType<sl::Component>(), pb);
}

namespace {
struct Plain : sl::Component {};
struct Sealed final : sl::Component {
    int mark = 0;
};
struct Open : sl::Component {};
struct Derived : Open {};
// Looks up a final type while its object is being removed.
struct SealedSeeker : sl::Component {
    int* seen = nullptr;
    void OnDestroy() override {
        const Sealed* s = gameObject().GetComponent<Sealed>();
        *seen = s ? s->mark : -1;
    }
};
}  // namespace

TEST_F(LifeCycleTest, LookupByTypeFindsTheFirstMatchWhetherOrNotTheTypeIsFinal) {
    sl::GameObject* obj = scene.CreateObject("a");
    EXPECT_EQ(obj->GetComponent<Sealed>(), nullptr);
    obj->AddComponent<Plain>();
    auto* derived = obj->AddComponent<Derived>();
    auto* first = obj->AddComponent<Sealed>();
    first->mark = 1;
    auto* seeker = obj->AddComponent<SealedSeeker>();
    obj->AddComponent<Sealed>()->mark = 2;
    // A final type is found by its own type, past components of other types; an open one
    // through whatever derives from it.
    EXPECT_EQ(obj->GetComponent<Sealed>(), first);
    EXPECT_EQ(obj->GetComponent<Open>(), derived);
    EXPECT_EQ(obj->GetComponent<Plain>(), obj->components()[0].get());
    // Removal ends components in list order: one already removed is no longer found, the
    // next of the type is.
    int seen = 0;
    seeker->seen = &seen;
    scene.Destroy(obj);
    Frames(1);
    EXPECT_EQ(seen, 2);
}

TEST_F(LifeCycleTest, ManyRemovalsKeepTheOthersInCreationOrder) {
    // Enough objects that removals leave the scene's lists with holes, and close them up in the
    // last round; the survivors must keep their order for every walk, holes or none.
    constexpr int kObjects = 1200;
    std::vector<sl::GameObject*> objects;
    std::vector<int> stepped;
    for (int i = 0; i < kObjects; ++i) {
        sl::GameObject* o = scene.CreateObject(std::to_string(i));
        o->AddComponent<Probe>()->onUpdate = [&stepped, i](Probe&) { stepped.push_back(i); };
        objects.push_back(o);
    }
    auto survives = [](int i, int rounds) {
        return i % 4 == 0 || (i > 300 && i < 340) || i % 3 >= rounds;
    };
    for (int round = 0; round < 3; ++round) {
        // One round removes from the back, so holes come from both ends.
        for (int k = 0; k < kObjects; ++k) {
            const int i = round == 1 ? kObjects - 1 - k : k;
            if (!survives(i, round + 1) && survives(i, round))
                scene.Destroy(objects[static_cast<size_t>(i)]);
        }
        Frames(1);
        std::vector<int> want, roots;
        for (int i = 0; i < kObjects; ++i) {
            if (survives(i, round + 1)) want.push_back(i);
        }
        for (sl::GameObject* o : scene.RootObjects())
            roots.push_back(std::stoi(o->name()));
        stepped.clear();
        Frames(1);
        EXPECT_EQ(scene.objectCount(), want.size()) << round;
        EXPECT_EQ(roots, want) << round;
        EXPECT_EQ(stepped, want) << round;
        EXPECT_EQ(scene.CountObjectsOfType<Probe>(), static_cast<int>(want.size())) << round;
    }
    EXPECT_EQ(&scene.FindObjectOfType<Probe>()->gameObject(), objects[0]);
    EXPECT_EQ(scene.FindObject("331"), objects[331]);
    EXPECT_EQ(scene.FindObject("2"), nullptr);
    // A late object goes after the survivors.
    scene.CreateObject("late")->AddComponent<Probe>()->onUpdate = [&](Probe&) {
        stepped.push_back(-1);
    };
    stepped.clear();
    Frames(1);
    EXPECT_EQ(stepped.back(), -1);
    EXPECT_EQ(scene.RootObjects().back()->name(), "late");
}

TEST_F(LifeCycleTest, TemplatesBuildAFreshTreeUnderTheParent) {
    int built = 0;
    sl::Template tmpl("Ball", [&](sl::GameObject& root) {
        ++built;
        root.SetTag("Ball");
        auto* p = root.AddComponent<Probe>();
        p->journal = &journal;  // wired before the creation step runs
        p->label = "copy";
        scene.CreateObject("Label", &root.transform());
    });
    sl::GameObject* holder = scene.CreateObject("holder");
    sl::GameObject* a = scene.Instantiate(tmpl, &holder->transform());
    sl::GameObject* b = scene.Instantiate(tmpl, &holder->transform());
    EXPECT_NE(a, b);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(a->name(), "Ball");
    // Tags are shared by name: tagging a copy leaves the objects made without one as they were.
    EXPECT_TRUE(a->CompareTag("Ball"));
    EXPECT_EQ(holder->tag(), "Untagged");
    EXPECT_EQ(a->transform().parent(), &holder->transform());
    EXPECT_EQ(a->transform().childCount(), 1);
    EXPECT_EQ(journal, (Journal{"copy.Awake", "copy.OnEnable", "copy.Awake", "copy.OnEnable"}));
    EXPECT_EQ(holder->transform().GetChild(1), &b->transform());

    // Copies share their template's name, yet each may be renamed on its own.
    sl::Template longName("VFX_SomethingLongerThanAShortString", [](sl::GameObject&) {});
    sl::GameObject* c = scene.Instantiate(longName);
    sl::GameObject* d = scene.Instantiate(longName);
    c->SetName("renamed");
    EXPECT_EQ(c->name(), "renamed");
    EXPECT_EQ(d->name(), "VFX_SomethingLongerThanAShortString");
    EXPECT_EQ(longName.name(), "VFX_SomethingLongerThanAShortString");
    EXPECT_EQ(scene.FindObject("VFX_SomethingLongerThanAShortString"), d);
}

// A component list moves to larger storage as it grows past two and past four entries; its
// components stay in the order they were added, each with its object, and all are removed.
TEST_F(LifeCycleTest, ComponentsKeepTheirOrderAsTheListGrows) {
    for (int count : {1, 2, 3, 4, 5, 9}) {
        SCOPED_TRACE(count);
        sl::GameObject* obj = scene.CreateObject("many");
        std::vector<Probe*> added;
        for (int i = 0; i < count; ++i)
            added.push_back(AddProbe(obj, std::to_string(i)));
        ASSERT_EQ(obj->components().size(), added.size());
        for (size_t i = 0; i < added.size(); ++i) {
            EXPECT_EQ(obj->components()[i].get(), added[i]);
            EXPECT_EQ(&added[i]->gameObject(), obj);
        }
        journal.clear();
        scene.Destroy(obj);
        Frames(1);
        EXPECT_EQ(
            std::count(journal.begin(), journal.end(), std::to_string(count - 1) + ".OnDestroy"),
            1);
    }
}

// The scene calls only the steps a component's type declares, found when it is added; a step
// declared by a base between the component and Component counts as declared.
class CountingBase : public sl::Component {
  public:
    int updates = 0, fixedUpdates = 0;
    void Update() override { ++updates; }
};
class InheritsItsStep : public CountingBase {};
class AddsAPhysicsStep : public CountingBase {
  public:
    void FixedUpdate() override { ++fixedUpdates; }
};

TEST_F(LifeCycleTest, StepsDeclaredByABaseAreCalledToo) {
    sl::GameObject* obj = scene.CreateObject("a");
    auto* inherits = obj->AddComponent<InheritsItsStep>();
    auto* adds = obj->AddComponent<AddsAPhysicsStep>();
    Frames(3, 0.02);
    EXPECT_EQ(inherits->updates, 3);
    EXPECT_EQ(adds->updates, 3);
    EXPECT_EQ(adds->fixedUpdates, 3);
}

// A component answers isActiveAndEnabled() from its own copy of its object's state, which must
// follow every switch of the object or of an ancestor, and hold for components added later.
TEST_F(LifeCycleTest, ActiveAndEnabledFollowsTheObjectAndItsAncestors) {
    sl::GameObject* root = scene.CreateObject("root");
    sl::GameObject* child = scene.CreateObject("child", &root->transform());
    auto* early = child->AddComponent<Probe>();
    struct Step {
        const char* what;
        bool rootOn, childOn, expected;
    };
    const Step steps[] = {
        {"all on", true, true, true},        {"root off", false, true, false},
        {"both off", false, false, false},   {"root back on", true, false, false},
        {"child back on", true, true, true}, {"child off alone", true, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        root->SetActive(step.rootOn);
        child->SetActive(step.childOn);
        auto* late = child->AddComponent<Probe>();
        EXPECT_EQ(early->isActiveAndEnabled(), step.expected);
        EXPECT_EQ(late->isActiveAndEnabled(), step.expected);
        EXPECT_EQ(child->activeInHierarchy(), step.expected);
    }
    early->SetEnabled(false);
    EXPECT_FALSE(early->isActiveAndEnabled());
}

// Components that each declare one life-cycle step, or none, mixed on one copy: each step the
// scene skips for a type must be one the type does not declare, and skipping the others must
// leave the order of the declared ones as it is for components that declare them all.
struct Noted : sl::Component {
    Journal* journal = nullptr;
    std::string label;
    void Note(const char* what) { journal->push_back(label + "." + what); }
};
struct OnlyAwake : Noted {
    void Awake() override { Note("Awake"); }
};
struct OnlyEnable : Noted {
    void OnEnable() override { Note("OnEnable"); }
};
struct OnlyStart : Noted {
    void Start() override { Note("Start"); }
};
struct OnlyDisable : Noted {
    void OnDisable() override { Note("OnDisable"); }
};
struct OnlyDestroy : Noted {
    void OnDestroy() override { Note("OnDestroy"); }
};
struct NoSteps : Noted {};

TEST_F(LifeCycleTest, OnlyTheDeclaredStepsRunInTheirOrder) {
    struct Case {
        const char* what;
        bool offInBuild;  // the builder switches the copy off before the build ends
    };
    for (const Case c : {Case{"switched on", false}, Case{"switched off in the build", true}}) {
        SCOPED_TRACE(c.what);
        journal.clear();
        std::vector<sl::Component*> silent;
        sl::Template tmpl("Mixed", [&](sl::GameObject& root) {
            auto wire = [&](Noted* n, const char* label) {
                n->journal = &journal;  // wired after adding, before any step runs
                n->label = label;
            };
            silent.push_back(root.AddComponent<NoSteps>());
            wire(root.AddComponent<OnlyStart>(), "start");
            wire(root.AddComponent<OnlyAwake>(), "awake");
            silent.push_back(root.AddComponent<NoSteps>());
            wire(root.AddComponent<OnlyEnable>(), "enable");
            wire(root.AddComponent<OnlyDisable>(), "disable");
            wire(root.AddComponent<OnlyDestroy>(), "destroy");
            root.AddComponent<Probe>(&journal, "probe");
            if (c.offInBuild) root.SetActive(false);
        });
        sl::GameObject* copy = scene.Instantiate(tmpl);
        if (c.offInBuild) {
            Frames(1);
            EXPECT_TRUE(journal.empty());
            EXPECT_FALSE(silent[0]->isActiveAndEnabled());
            copy->SetActive(true);
        }
        EXPECT_EQ(journal,
                  (Journal{"awake.Awake", "enable.OnEnable", "probe.Awake", "probe.OnEnable"}));
        for (sl::Component* s : silent)
            EXPECT_TRUE(s->isActiveAndEnabled());
        journal.clear();
        Frames(1);
        EXPECT_EQ(journal, (Journal{"start.Start", "probe.Start"}));
        journal.clear();
        copy->SetActive(false);
        copy->SetActive(true);
        EXPECT_EQ(journal, (Journal{"disable.OnDisable", "probe.OnDisable", "enable.OnEnable",
                                    "probe.OnEnable"}));
        journal.clear();
        sl::Ref<sl::Component> handle(silent[1]);
        scene.Destroy(copy);
        Frames(1);
        EXPECT_EQ(journal, (Journal{"disable.OnDisable", "probe.OnDisable", "destroy.OnDestroy",
                                    "probe.OnDestroy"}));
        EXPECT_FALSE(handle);
    }
}

// A part that declares no step, like a label's rectangle or text, and one that takes frame
// steps but no switch-off or removal step.
struct Quiet : sl::Component {};
sl::Routine WaitLong() {
    co_await sl::WaitForSeconds(10);
}
struct QuietStepper : sl::Component {
    int updates = 0;
    void Update() override { ++updates; }
};

// Removing a leaf whose parts declare no switch-off or removal step calls nothing, and leaves
// the same scene as removing one that does: siblings in order, parts and handles gone, nothing
// found or stepped, its routines ended, wherever the leaf stood and whether it was on.
TEST_F(LifeCycleTest, ALeafThatCallsNothingLeavesAsOneThatDoes) {
    enum class Where { UnderParent, UnderSwitchedOffParent, SwitchedOff, Root };
    struct Case {
        const char* name;
        Where where;
        bool withProbe;  // a part that declares the steps takes the general way
    };
    const Case cases[] = {
        {"quiet under a parent", Where::UnderParent, false},
        {"noted under a parent", Where::UnderParent, true},
        {"quiet under a switched-off parent", Where::UnderSwitchedOffParent, false},
        {"noted under a switched-off parent", Where::UnderSwitchedOffParent, true},
        {"quiet and switched off", Where::SwitchedOff, false},
        {"noted and switched off", Where::SwitchedOff, true},
        {"quiet root", Where::Root, false},
        {"noted root", Where::Root, true},
    };
    using Names = std::vector<std::string>;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        scene.Clear();
        journal.clear();
        sl::GameObject* parent = scene.CreateObject("parent");
        sl::Transform* under = test.where == Where::Root ? nullptr : &parent->transform();
        scene.CreateObject("before", &parent->transform());
        sl::GameObject* leaf = scene.CreateObject("leaf", under);
        scene.CreateObject("after", &parent->transform());
        auto* quiet = leaf->AddComponent<Quiet>();
        auto* stepper = leaf->AddComponent<QuietStepper>();
        if (test.withProbe) AddProbe(leaf, "probe");
        stepper->StartCoroutine(WaitLong());
        Frames(1);
        if (test.where == Where::UnderSwitchedOffParent) parent->SetActive(false);
        if (test.where == Where::SwitchedOff) leaf->SetActive(false);
        journal.clear();
        const size_t objects = scene.objectCount();
        const int updates = stepper->updates;
        sl::Ref<Quiet> quietRef(quiet);
        sl::Ref<sl::GameObject> leafRef(leaf);

        // A removal later in the batch still reads the leaf's last state through its pointers.
        std::vector<bool> seen;
        sl::GameObject* witness = scene.CreateObject("witness");
        witness->AddComponent<Witness>()->onDestroy = [&] {
            seen = {leaf->activeInHierarchy(), quiet->isActiveAndEnabled(),
                    stepper->isActiveAndEnabled(), leaf->transform().parent() != nullptr};
        };
        scene.Destroy(leaf);
        scene.Destroy(witness);
        Frames(1);
        const bool wasOn = test.where == Where::UnderParent || test.where == Where::Root;
        if (test.withProbe) {
            const Journal noted =
                wasOn ? Journal{"probe.OnDisable", "probe.OnDestroy"} : Journal{"probe.OnDestroy"};
            EXPECT_EQ(journal, noted);
        } else {
            EXPECT_TRUE(journal.empty());
        }
        EXPECT_FALSE(quietRef);
        EXPECT_FALSE(leafRef);
        EXPECT_EQ(scene.objectCount(), objects - 1);
        EXPECT_EQ(scene.routineCount(), 0u);
        EXPECT_EQ(stepper->updates, updates + (wasOn ? 1 : 0)) << "stepped until the frame's end";
        // What a removal step later in the same batch read through its pointers.
        EXPECT_EQ(seen, (std::vector<bool>{false, false, false, false}));
        EXPECT_EQ(scene.FindObjectOfType<Quiet>(), nullptr);
        EXPECT_EQ(scene.FindObject("leaf"), nullptr);
        Names children;
        for (sl::Transform* c : parent->transform().children())
            children.push_back(c->gameObject().name());
        EXPECT_EQ(children, (Names{"before", "after"}));
        EXPECT_EQ(parent->transform().childCount(), 2);
        Names roots;
        for (sl::GameObject* o : scene.RootObjects())
            roots.push_back(o->name());
        EXPECT_EQ(roots, Names{"parent"});
    }
}

// An object's own name, whether short, long enough to leave the string's own room, or empty,
// reads back as given through renames and removal frees it with the object.
TEST_F(LifeCycleTest, OwnNamesReadBackThroughRenames) {
    const std::string names[] = {"", "IncomeText", "A name much longer than a short string keeps"};
    for (const std::string& first : names) {
        for (const std::string& second : names) {
            SCOPED_TRACE(first + " / " + second);
            sl::GameObject* o = scene.CreateObject(first);
            EXPECT_EQ(o->name(), first);
            o->SetName(second);
            EXPECT_EQ(o->name(), second);
            o->SetName(second + "!");
            EXPECT_EQ(o->name(), second + "!");
            EXPECT_EQ(scene.FindObject(second + "!"), o);
            scene.Destroy(o);
            Frames(1);
            EXPECT_EQ(scene.FindObject(second + "!"), nullptr);
        }
    }
}
