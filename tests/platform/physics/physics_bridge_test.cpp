// The bridge between colliders on scene objects and the collision world: when a contact is
// reported, to whom, in what order, and what a report that changes the scene does to the rest.
#include "platform/physics/physics_bridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
using Journal = std::vector<std::string>;

namespace {

// Notes each contact as "<label>:<other object>" and may act on it.
class ContactRecorder : public sl::Component {
  public:
    ContactRecorder(Journal* j, std::string l) : journal(j), label(std::move(l)) {}
    Journal* journal;
    std::string label;
    std::function<void()> onContact;
    void OnCollisionEnter(const sl::Collision& c) override {
        journal->push_back(label + ":" + c.gameObject->name());
        if (onContact) onContact();
    }
};

// Moves its object to `target` in its first physics step, as a ball does.
class StepMover : public sl::Component {
  public:
    sl::Vec3 target;
    bool moved = false;
    void FixedUpdate() override {
        if (moved) return;
        moved = true;
        transform().SetPosition(target);
    }
};

// A ball that moves onto a brick in its first physics step; each case gets a fresh engine.
struct Rig {
    sl::Engine engine;
    sl::Scene& scene = engine.scene();
    Journal journal;
    sl::GameObject* ball = nullptr;
    sl::GameObject* brick = nullptr;
    ContactRecorder *ballFirst = nullptr, *ballSecond = nullptr;
    ContactRecorder *brickFirst = nullptr, *brickSecond = nullptr;

    Rig() {
        brick = scene.CreateObject("brick");
        brick->AddComponent<sl::BoxCollider>();  // a unit box at the origin
        brickFirst = brick->AddComponent<ContactRecorder>(&journal, "brick1");
        brickSecond = brick->AddComponent<ContactRecorder>(&journal, "brick2");

        ball = scene.CreateObject("ball");
        ball->transform().SetPosition({5, 0, 0});
        ball->AddComponent<sl::SphereBody>()->radius = 0.25f;
        ballFirst = ball->AddComponent<ContactRecorder>(&journal, "ball1");
        // The mover sits between the recorders: positions are read after every physics step
        // of every component, wherever it stands.
        ball->AddComponent<StepMover>()->target = {0.6f, 0, 0};
        ballSecond = ball->AddComponent<ContactRecorder>(&journal, "ball2");
    }
    ~Rig() { engine.Shutdown(); }
    // One physics step of 0.02 s.
    void Step() { engine.RunFrame(0.02); }
};

TEST(PhysicsBridgeTest, AContactGoesToTheSpheresComponentsFirstThenTheBoxsInTheirOrder) {
    Rig r;
    r.Step();
    EXPECT_EQ(r.journal, (Journal{"ball1:brick", "ball2:brick", "brick1:ball", "brick2:ball"}));
    r.journal.clear();
    r.Step();
    EXPECT_TRUE(r.journal.empty()) << "a contact is reported when it begins, not while it lasts";
}

struct ChangeCase {
    const char* name;
    std::function<void(Rig&)> inFirstReport;
    Journal expected;
};

TEST(PhysicsBridgeTest, AReportThatSwitchesSomethingOffSkipsWhatIsSwitchedOff) {
    const ChangeCase cases[] = {
        {"the box's object switched off",
         [](Rig& t) { t.brick->SetActive(false); },
         {"ball1:brick", "ball2:brick"}},
        {"the box's object removed",
         [](Rig& t) { t.scene.Destroy(t.brick); },
         {"ball1:brick", "ball2:brick", "brick1:ball", "brick2:ball"}},
        {"the sphere's next component switched off",
         [](Rig& t) { t.ballSecond->SetEnabled(false); },
         {"ball1:brick", "brick1:ball", "brick2:ball"}},
        {"the box's first component switched off",
         [](Rig& t) { t.brickFirst->SetEnabled(false); },
         {"ball1:brick", "ball2:brick", "brick2:ball"}},
        {"a component added to each object",
         [](Rig& t) {
             t.ball->AddComponent<ContactRecorder>(&t.journal, "ball3");
             t.brick->AddComponent<ContactRecorder>(&t.journal, "brick3");
         },
         {"ball1:brick", "ball2:brick", "ball3:brick", "brick1:ball", "brick2:ball",
          "brick3:ball"}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.ballFirst->onContact = [&r, &c] { c.inFirstReport(r); };
        r.Step();
        EXPECT_EQ(r.journal, c.expected);
    }
}

TEST(PhysicsBridgeTest, AnObjectOfManyComponentsTellsEveryOneThatTakesContactsInOrder) {
    // Components that take contacts are told apart from the rest by their place in the list;
    // places far down a long list must not be lost.
    Rig r;
    Journal expected{"ball1:brick", "ball2:brick"};
    for (int i = 0; i < 40; ++i) {
        if (i % 7 == 3 || i >= 29) {
            const std::string label = "ball" + std::to_string(i + 3);
            r.ball->AddComponent<ContactRecorder>(&r.journal, label);
            expected.push_back(label + ":brick");
        } else {
            r.ball->AddComponent<sl::Component>();
        }
    }
    expected.insert(expected.end(), {"brick1:ball", "brick2:ball"});
    r.Step();
    EXPECT_EQ(r.journal, expected);
}

TEST(PhysicsBridgeTest, ASwitchedOffSphereMeetsNothing) {
    Rig r;
    r.ball->GetComponent<sl::SphereBody>()->SetEnabled(false);
    r.Step();
    EXPECT_TRUE(r.journal.empty());
}

// Moves its spheres from its own list, as the ball fleet does, and counts what it was asked.
class ListMover : public sl::SphereMover {
  public:
    struct Entry {
        sl::SphereBody* body;
        sl::Vec3 position;
        sl::Vec3 perStep;
    };
    std::vector<Entry> entries;
    int steps = 0, writes = 0;
    void MoveSpheres(sl::PhysicsWorld& world) override {
        ++steps;
        for (Entry& e : entries) {
            e.position = e.position + e.perStep;
            world.SetSpherePosition(e.body->bodyId(), e.position);
        }
    }
    void WriteTransforms() override {
        ++writes;
        for (Entry& e : entries)
            e.body->transform().SetPosition(e.position);
    }
};

TEST(PhysicsBridgeTest, AMoverStepsBeforeDetectionAndWritesTransformsOnceAfterAFramesSteps) {
    sl::Engine engine;
    sl::Scene& scene = engine.scene();
    Journal journal;
    scene.CreateObject("brick")->AddComponent<sl::BoxCollider>();  // a unit box at the origin
    sl::GameObject* ball = scene.CreateObject("ball");
    ball->transform().SetPosition({3, 0, 0});
    auto* body = ball->AddComponent<sl::SphereBody>();
    body->radius = 0.25f;
    body->SetFedByOwner(true);
    ball->AddComponent<ContactRecorder>(&journal, "ball");
    ListMover mover;
    // 0.5 a step from x = 3: the sphere (reaching 0.25 past its centre) meets the box's face at
    // x = 0.5 in the fifth step.
    mover.entries.push_back({body, {3, 0, 0}, {-0.5f, 0, 0}});
    engine.physicsBridge().AddMover(mover);

    struct Frame {
        double dt;
        int steps, writes;
        bool contact;
        float transformX;  // after the frame; NaN where no write is due
    };
    const float kUnwritten = std::nanf("");
    // Three steps in one frame move the sphere three times but write the transform once; a
    // frame without a step writes nothing; the contact comes from where the mover put the
    // sphere, whatever the transform says.
    for (const Frame& f : {Frame{0.06, 3, 1, false, 1.5f}, Frame{0.01, 3, 1, false, kUnwritten},
                           Frame{0.03, 5, 2, true, 0.5f}, Frame{0.02, 6, 3, false, 0.0f}}) {
        ball->transform().SetPosition({9, 0, 9});  // a stray write the bridge must not read
        journal.clear();
        engine.RunFrame(f.dt);
        EXPECT_EQ(mover.steps, f.steps) << f.dt;
        EXPECT_EQ(mover.writes, f.writes) << f.dt;
        EXPECT_EQ(journal.size(), f.contact ? 1u : 0u) << f.dt;
        const float x = ball->transform().position().x;
        EXPECT_FLOAT_EQ(x, std::isnan(f.transformX) ? 9.f : f.transformX) << f.dt;
    }

    // Fed by the transform again: the bridge reads it and the mover's position no longer counts.
    mover.entries.clear();
    body->SetFedByOwner(false);
    ball->transform().SetPosition({5, 0, 0});
    engine.RunFrame(0.02);
    ball->transform().SetPosition({0.5f, 0, 0});
    journal.clear();
    engine.RunFrame(0.02);
    EXPECT_EQ(journal, (Journal{"ball:brick"}));
    engine.physicsBridge().RemoveMover(mover);
    engine.RunFrame(0.02);
    EXPECT_EQ(mover.steps, 8);
    engine.Shutdown();
}

}  // namespace
