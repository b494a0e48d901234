// An hour of autoplay on the shipped levels from a fresh save: the levels grow harder, so the
// first half hour reaches level 6 but not level 12; every level starts at its first shape and
// shows all of its shapes, and the level number never goes backwards. Prints each level's time.
#include <gtest/gtest.h>

#include <cstdio>

#include "level_scene_fixture.h"

using namespace sltest;

namespace {

class LevelProgressTest : public LevelSceneTest {};

struct LevelRun {
    int number = 0;  // as the label shows it
    double start = 0, end = -1;
    int firstShape = -1;
    int shapes = 0;  // distinct shapes switched on during the level
    size_t shapeCount = 0;
};

}  // namespace

TEST_F(LevelProgressTest, AnHourOfAutoplayClimbsTheLevelsAtAGrowingPace) {
    engine.SetSceneList(MakeSceneList(levels, clips, {.autoplay = true}));
    engine.LoadScene(0);
    std::vector<LevelRun> runs;
    // A weak handle: a new scene's controller may sit where the old one was.
    sl::Ref<GameController> current;
    std::vector<bool> seen;
    int lastLabel = 0;
    const double hour = 3600;
    while (Now() < hour) {
        engine.RunFrame(kFrame);
        GameController* gc = GameController::Instance();
        if (!current || current.Get() != gc) {
            current = gc;
            if (!runs.empty()) runs.back().end = Now();
            // The new scene's start steps run before its first frame.
            engine.RunFrame(kFrame);
            LevelRun run;
            const std::string& label = canvas().m_LevelText->text;
            run.number = std::stoi(label.substr(label.find(' ') + 1));
            run.start = Now();
            run.firstShape = bricks().BricksShapeIndex;
            run.shapeCount = bricks().BricksShapeList.size();
            EXPECT_GE(run.number, lastLabel + (runs.empty() ? 0 : 1)) << "at " << Now();
            EXPECT_EQ(run.number, LevelManager::Instance->CurrentLevelIndex() + 1);
            lastLabel = run.number;
            runs.push_back(run);
            seen.assign(run.shapeCount, false);
        }
        auto& list = bricks().BricksShapeList;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] && list[i]->gameObject().activeSelf() && !seen[i]) {
                seen[i] = true;
                ++runs.back().shapes;
            }
        }
    }
    ASSERT_FALSE(runs.empty());
    int reachedByHalf = 0;
    for (const LevelRun& r : runs) {
        if (r.start <= hour / 2) reachedByHalf = std::max(reachedByHalf, r.number);
        std::printf(
            "level %2d: started at %7.1f s, %s\n", r.number, r.start,
            r.end < 0
                ? "still playing at the end of the hour"
                : ("took " + std::to_string(static_cast<int>(r.end - r.start)) + " s").c_str());
        EXPECT_EQ(r.firstShape, 0) << "level " << r.number;
        if (r.end >= 0) {
            EXPECT_EQ(static_cast<size_t>(r.shapes), r.shapeCount) << "level " << r.number;
        }
    }
    EXPECT_GE(reachedByHalf, 6);
    EXPECT_LT(reachedByHalf, 12);
}
