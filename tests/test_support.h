// Shared test fixture: a headless engine with a stepped clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/scene/log.h"

namespace sltest {

constexpr double kFrame = 1.0 / 60.0;

class EngineTest : public ::testing::Test {
  protected:
    sl::Engine engine;
    sl::Scene& scene = engine.scene();

    // Removes every object while the derived fixture's members are still alive, since
    // removal steps may write to them.
    void TearDown() override { engine.Shutdown(); }

    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(dt);
    }
    // Runs frames until `seconds` of game time have passed (at the frame time given).
    void RunSeconds(double seconds, double dt = kFrame) {
        int n = static_cast<int>(seconds / dt + 0.5);
        Frames(n, dt);
    }
};

// Records life-cycle calls into a shared journal, so tests can check their order.
class Probe : public sl::Component {
  public:
    Probe() = default;
    Probe(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {}
    std::vector<std::string>* journal = nullptr;
    std::string label = "probe";
    std::function<void(Probe&)> onAwake, onStart, onUpdate;
    int updates = 0, fixedUpdates = 0;

    void Note(const std::string& what) {
        if (journal) journal->push_back(label + "." + what);
    }
    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

}  // namespace sltest
