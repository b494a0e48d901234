// Soak of the balls' field guard: plays the shipped levels at the top main speed with the tap
// boost held and counts the physics steps at which the guard acts (a ball's centre past a
// wall's face) and the balls that get away through a wall.
//
//     build/release/soak_field_guard [ball steps, default 10000000] [--guard]
//
// Without --guard the guard is out of action and only counts; with it, it acts as in play. A
// ball counts as away when its centre stays past a wall's face for several steps in a row;
// such a ball is put back at the centre of the field so that the fleet keeps its size.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "app/boot.h"
#include "core/game_controller.h"
#include "platform/scene/game_object.h"
#include "playfield/ball.h"
#include "playfield/balls_controller.h"
#include "playfield/bricks_controller.h"

namespace {

constexpr int kBalls = 60;
constexpr int kFramesPerLevel = 20000;
constexpr int kAwaySteps = 4;  // the wall's own contact turns back a mere overshoot sooner

// How far the centre lies past the nearest wall face, 0 inside the field.
float PastFace(sl::Vec3 p) {
    return std::max({-kFieldHalfWidth - p.x, p.x - kFieldHalfWidth, -kFieldHalfDepth - p.z,
                     p.z - kFieldHalfDepth, 0.f});
}

}  // namespace

int main(int argc, char** argv) {
    long long target = 10'000'000;
    bool guard = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--guard") == 0) {
            guard = true;
        } else {
            target = std::atoll(argv[i]);
        }
    }
    sl::LogCapture quiet;  // hand-overs and lookups write lines that would drown the figures
    BootOptions boot;
    boot.seed = 2024;
    std::string error;
    std::unique_ptr<sl::Engine> started = BootGame(std::move(boot), error);
    if (!started) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    sl::Engine& engine = *started;  // with the first level loaded

    long long ballSteps = 0, pastFace = 0, away = 0, broken = 0;
    float deepest = 0;
    int played = 0;
    while (ballSteps < target) {
        if (played > 0) engine.LoadScene(played % engine.sceneCount());
        ++played;
        engine.RunFrame(0.02);
        GameController* gc = GameController::Instance();
        BallsController* fleet = BallsController::Instance();
        for (int i = 0; i < kBalls; ++i)
            fleet->CreateNewBall();
        const int brokenBefore = BricksController::Instance()->BricksDestroyed();
        std::unordered_map<Ball*, int> streak;  // steps in a row past a face
        for (int frame = 0; frame < kFramesPerLevel && ballSteps < target; ++frame) {
            // The top speeds: the main speed at its maximum and a boost that never runs out.
            gc->MainGameSpeed = gc->MaxMainGameSpeed;
            gc->TapGameSpeed = gc->BaseTapGameSpeed * gc->TapGameSpeedMultiplier;
            gc->TapSpeedTimeCounter = 0;
            // A fresh shape whenever a quarter is gone keeps bricks next to the walls.
            RenewWornShape();
            if (!guard) {
                // Bounds beyond anything a ball can reach: the guard never acts.
                for (const auto& b : fleet->Balls()) {
                    if (!b) continue;
                    b->SetField({-1e9f, -1e9f}, {1e9f, 1e9f});
                }
            }
            // One frame of 0.02 s is one physics step, so each ball moves once.
            engine.RunFrame(0.02);
            for (const auto& b : fleet->Balls()) {
                if (!b || !b->gameObject().activeInHierarchy()) continue;
                ++ballSteps;
                sl::Transform& t = b->transform();
                const float depth = PastFace(t.position());
                // With the guard acting, a centre it held on a face was past it for a moment.
                const bool onFace =
                    guard && (std::fabs(std::fabs(t.position().x) - kFieldHalfWidth) < 1e-6f ||
                              std::fabs(std::fabs(t.position().z) - kFieldHalfDepth) < 1e-6f);
                if (depth > 0 || onFace) ++pastFace;
                deepest = std::max(deepest, depth);
                int& s = streak[b.Get()];
                s = depth > 0 ? s + 1 : 0;
                if (s == kAwaySteps) {
                    ++away;
                    if (away <= 5)
                        std::printf(
                            "away: scene %d frame %d at (%.3f, %.3f) heading (%.3f, %.3f)\n",
                            (played - 1) % engine.sceneCount(), frame, t.position().x,
                            t.position().z, b->MoveDir().x, b->MoveDir().z);
                    b->SetPosition({0, t.position().y, 0});
                    s = 0;
                }
            }
        }
        broken += BricksController::Instance()->BricksDestroyed() - brokenBefore;
    }
    std::printf("guard                 %s\n", guard ? "acting" : "counting only");
    std::printf("ball steps            %lld\n", ballSteps);
    std::printf("scenes played         %d\n", played);
    std::printf("bricks destroyed      %lld\n", broken);
    std::printf("guard acts            %lld steps (%.3f %% of ball steps)\n", pastFace,
                100.0 * static_cast<double>(pastFace) / static_cast<double>(ballSteps));
    std::printf("deepest past a face   %.3f\n", deepest);
    std::printf("balls that got away   %lld\n", away);
    engine.Shutdown();
    return 0;
}
