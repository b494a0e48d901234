// The bridge between colliders on scene objects and the collision world: when a contact is
// reported, to whom, in what order, and what a report that changes the scene does to the rest.
#include "platform/physics/physics_bridge.h"

#include <gtest/gtest.h>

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
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.ballFirst->onContact = [&r, &c] { c.inFirstReport(r); };
        r.Step();
        EXPECT_EQ(r.journal, c.expected);
    }
}

TEST(PhysicsBridgeTest, ASwitchedOffSphereMeetsNothing) {
    Rig r;
    r.ball->GetComponent<sl::SphereBody>()->SetEnabled(false);
    r.Step();
    EXPECT_TRUE(r.journal.empty());
}

}  // namespace
