// The ball fleet: the release stream at start, single balls from purchases, where and how new
// balls appear, and collection, after which a parked ball leaves the fleet and the scene.
#include "game_fixture.h"

using namespace sltest;

namespace {

class BallFleetTest : public GameSceneTest {};

}  // namespace

TEST_F(BallFleetTest, AtStartTheFleetReleasesAddLevelBallsOneEvery012Seconds) {
    engine.store().SetInt("Level_Add", 3);
    LoadDefault();
    EXPECT_EQ(canvas().BallCountText->text, " X 0");
    // Short frames, so that each wait ends close to its 0.12 s.
    const double dt = 0.005;
    Frames(1, dt);
    const double t0 = Now();
    struct Mark {
        double at;
        size_t balls;
    };
    for (const Mark& m : {Mark{0, 1}, Mark{0.115, 1}, Mark{0.125, 2}, Mark{0.235, 2},
                          Mark{0.245, 3}, Mark{1.0, 3}}) {
        RunUntil(t0 + m.at, dt);
        EXPECT_EQ(BallsInPlay().size(), m.balls) << "at " << m.at << " s";
        EXPECT_EQ(canvas().BallCountText->text, " X " + std::to_string(m.balls));
    }
    // Streams started side by side each release their own count.
    fleet().ReleaseBalls();
    fleet().ReleaseBalls();
    RunSeconds(0.5);
    EXPECT_EQ(BallsInPlay().size(), 9u);
}

TEST_F(BallFleetTest, WithAddLevelZeroTheFieldStaysEmptyUntilTheFirstPurchase) {
    engine.store().SetFloat("MoneyTotalIncome", 1000);
    LoadDefault();
    RunSeconds(1);
    EXPECT_TRUE(BallsInPlay().empty());
    EXPECT_EQ(canvas().BallCountText->text, " X 0");
    Press(*canvas().AddButton);
    EXPECT_EQ(BallsInPlay().size(), 1u);
    EXPECT_EQ(canvas().BallCountText->text, " X 1");
}

TEST_F(BallFleetTest, APurchaseDuringTheStreamAddsOneBallAndTheStreamKeepsItsCount) {
    engine.store().SetInt("Level_Add", 3);
    engine.store().SetFloat("MoneyTotalIncome", 1000);
    LoadDefault();
    Frames(1);
    ASSERT_EQ(BallsInPlay().size(), 1u);
    Press(*canvas().AddButton);
    EXPECT_EQ(BallsInPlay().size(), 2u);
    EXPECT_EQ(addTrack().GetLevel(), 4);
    RunSeconds(1);
    EXPECT_EQ(BallsInPlay().size(), 4u);
    EXPECT_EQ(canvas().BallCountText->text, " X 4");
}

TEST_F(BallFleetTest, NewBallsAppearAboveTheSpawnPointInTheFleetsColour) {
    LevelData level = TestLevel({RowShape("Row", 8, 4)});
    Load(level);
    Frames(1);
    fleet().CreateNewBall();
    Ball* b = BallsInPlay().back();
    EXPECT_TRUE(
        NearVec(b->transform().position(), fleet().SpawnPos->position() + sl::Vec3{0, 0.26f, 0}));
    EXPECT_EQ(&b->transform().parent()->gameObject(), &fleet().gameObject());
    EXPECT_EQ(b->Mesh->material().GetColor(sl::prop::kColor), BallColorOf(level));

    // A ball whose template has no mesh is simply not coloured.
    b->Mesh = nullptr;
    b->SetColor({1, 0, 0, 1});
}

TEST_F(BallFleetTest, CollectedBallsShrinkWhileFlyingThenLeaveTheFleetAndTheScene) {
    engine.store().SetInt("Level_Add", 3);
    LoadDefault();
    RunSeconds(0.5);
    std::vector<sl::Ref<Ball>> balls;
    for (Ball* b : BallsInPlay())
        balls.push_back(b);
    ASSERT_EQ(balls.size(), 3u);

    fleet().CollecteBalls();
    const sl::Vec3 before = balls[0]->transform().position();
    Frames(3);
    for (auto& b : balls) {
        ASSERT_TRUE(b);
        EXPECT_LT(b->transform().localScale().x, 0.36f);
        EXPECT_GT(b->transform().localScale().x, 0.01f);
    }
    EXPECT_FALSE(NearVec(balls[0]->transform().position(), before)) << "still flying";

    RunSeconds(0.2);
    for (auto& b : balls)
        EXPECT_FALSE(b) << "a parked ball is removed";
    EXPECT_TRUE(fleet().Balls().empty());
    EXPECT_EQ(fleet().BallsInPlay(), 0);
    EXPECT_EQ(canvas().BallCountText->text, " X 0");

    // A later release counts only the new balls, and a later collection only finds them.
    fleet().ReleaseBalls();
    RunSeconds(0.5);
    EXPECT_EQ(fleet().BallsInPlay(), 3);
    EXPECT_EQ(canvas().BallCountText->text, " X 3");
}

TEST_F(BallFleetTest, BallsParkedInAnyOrderLeaveTheOthersInTheOrderTheyWereMade) {
    LoadDefault();
    Frames(1);
    std::vector<Ball*> made;
    for (int i = 0; i < 6; ++i) {
        fleet().CreateNewBall();
        made.push_back(BallsInPlay().back());
    }
    // Out of order, in one frame and across frames, past the point where the list closes up.
    for (const size_t park : {size_t{1}, size_t{4}, size_t{0}, size_t{5}}) {
        fleet().OnBallParked(made[park]);
        made[park] = nullptr;
        std::vector<Ball*> expected;
        for (Ball* b : made)
            if (b) expected.push_back(b);
        EXPECT_EQ(fleet().BallsInPlay(), int(expected.size()));
        EXPECT_EQ(canvas().BallCountText->text, " X " + std::to_string(expected.size()));
        // Reading the list closes it up, so one park is left unread with the next on top.
        if (park == 4) continue;
        Frames(1);
        EXPECT_EQ(BallsInPlay(), expected) << "after parking ball " << park;
    }
    // A new ball joins at the end, and is the last one collected.
    fleet().CreateNewBall();
    const std::vector<Ball*> now = BallsInPlay();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0], made[2]);
    EXPECT_EQ(now[1], made[3]);
    fleet().CollecteBalls();
    RunSeconds(0.3);
    EXPECT_TRUE(fleet().Balls().empty());
    EXPECT_EQ(canvas().BallCountText->text, " X 0");
}

TEST_F(BallFleetTest, APenetrationUpdateReachesEveryBallOfTheFleet) {
    engine.store().SetInt("Level_Add", 3);
    LoadDefault();
    RunSeconds(0.5);
    fleet().UpdateBallsPnetrationLevel(7);
    ASSERT_EQ(BallsInPlay().size(), 3u);
    for (Ball* b : BallsInPlay())
        EXPECT_EQ(b->GetPenetrationLevel(), 7);
}
