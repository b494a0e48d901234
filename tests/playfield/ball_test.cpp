// The ball: its start, its motion under both game speeds, bounces off flattened normals, and
// the contact rule with bricks (damage, income, pass-through, a brick already broken).
#include <algorithm>
#include <cmath>

#include "game_fixture.h"
#include "platform/render/camera.h"

using namespace sltest;

namespace {

class BallTest : public GameSceneTest {
  protected:
    // A started ball that stays where it is unless a test moves it.
    Ball& StillBall() {
        fleet().CreateNewBall();
        Ball& b = *BallsInPlay().back();
        Frames(1);
        b.SetSpeed(0);
        return b;
    }
    // Reports one contact with `other` to the ball, as the physics step does.
    static void Touch(Ball& ball, sl::GameObject& other, sl::Vec3 normal = {0, 0, -1}) {
        sl::Collision c;
        c.gameObject = &other;
        c.contacts.push_back({other.transform().position(), normal});
        ball.OnCollisionEnter(c);
    }
    static float Length(sl::Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
    sl::Vec2 CanvasPointOf(sl::Vec3 world) {
        auto* cam = scene.FindObject("Main Camera")->GetComponent<sl::Camera>();
        sl::Vec3 v = cam->WorldToViewportPoint(world);
        sl::Vec2 size = canvas().CanvasSize();
        return {v.x * size.x, v.y * size.y};
    }
};

// Notes where its ball stands at each contact reported to it.
class ContactProbe : public sl::Component {
  public:
    Ball* ball = nullptr;
    std::vector<sl::Vec3> at;
    void OnCollisionEnter(const sl::Collision&) override { at.push_back(ball->Position()); }
};

}  // namespace

TEST_F(BallTest, ANewBallTakesThePowerLevelAndStartsForwardWithinFortyFiveDegrees) {
    engine.store().SetInt("Level_Power", 2);
    LoadDefault();
    Frames(1);
    for (int i = 0; i < 40; ++i)
        fleet().CreateNewBall();
    Frames(1);
    int left = 0, right = 0;
    float widest = 0;
    for (Ball* b : BallsInPlay()) {
        EXPECT_EQ(b->GetPenetrationLevel(), 3);
        EXPECT_EQ(b->LevelText->text, "0");
        EXPECT_NEAR(Length(b->MoveDir()), 1, 1e-5f);
        EXPECT_FLOAT_EQ(b->MoveDir().y, 0);
        EXPECT_GT(b->MoveDir().z, 0);
        EXPECT_LE(std::fabs(b->MoveDir().x), b->MoveDir().z + 1e-6f);
        (b->MoveDir().x < 0 ? left : right)++;
        widest = std::max(widest, std::fabs(b->MoveDir().x));
    }
    // The draw spans the whole of -1..1: some start beyond 37 degrees (x beyond 0.75).
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
    EXPECT_GT(widest, 0.6f);
    // They fly at the height they were made at, 0.26 above the spawn point.
    const float height = fleet().SpawnPos->position().y + 0.26f;
    RunSeconds(2);
    for (Ball* b : BallsInPlay())
        EXPECT_FLOAT_EQ(b->transform().position().y, height);
}

TEST_F(BallTest, EachStepMovesSpeedTimesTheMainAndTapSpeeds) {
    LoadDefault();
    Frames(1);
    struct Case {
        float mainSpeed;
        bool release;  // a finger release in the measured frame
        float perStep;
    };
    // 2.5 x 2.3 would be 1.15 a step: held at 0.9, so that no ball can jump a brick.
    for (const Case& c : {Case{1, false, 0.2f}, Case{2, false, 0.4f}, Case{1, true, 0.46f},
                          Case{2.5f, true, 0.9f}}) {
        gc().SetMainGameSpeed(c.mainSpeed);
        fleet().CreateNewBall();
        Ball& b = *BallsInPlay().back();
        if (c.release) FingerDown();
        Frames(1, 0.02);
        const sl::Vec3 before = b.transform().position();
        if (c.release) FingerUp();
        Frames(1, 0.02);  // one physics step
        EXPECT_NEAR(Length(b.transform().position() - before), c.perStep, 1e-4f)
            << "main " << c.mainSpeed << (c.release ? " after a release" : "");
        // The boost is over after 0.12 s and the ball is back to the main speed alone.
        Frames(7, 0.02);
        const sl::Vec3 later = b.transform().position();
        Frames(1, 0.02);
        EXPECT_NEAR(Length(b.transform().position() - later), 0.2f * c.mainSpeed, 1e-4f);
    }
}

TEST_F(BallTest, ABounceReflectsOffTheNormalFlattenedToTheField) {
    LoadDefault();
    Frames(1);
    Ball& ball = StillBall();
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* what;
        sl::Vec3 dir, normal, expected;
    };
    for (const Case& c : {
             Case{"wall", {0.6f, 0, 0.8f}, {0, 0, -1}, {0.6f, 0, -0.8f}},
             Case{"side wall", {0.6f, 0, 0.8f}, {-1, 0, 0}, {-0.6f, 0, 0.8f}},
             Case{"vertical normal", {0.6f, 0, 0.8f}, {0, 1, 0}, {0.6f, 0, 0.8f}},
             Case{"tilted normal", {0.6f, 0, 0.8f}, {0, 0.6f, -0.8f}, {0.93684f, 0, -0.34975f}},
             Case{"tilted and parallel", {0, 0, 1}, {0, h, -h}, {0, 0, 0}},
             Case{"stopped stays stopped", {0, 0, 0}, {0, 0, -1}, {0, 0, 0}},
         }) {
        ball.SetMoveDir(c.dir);
        ball.SetPenetrationUsedCount(3);
        ball.Bounce(c.normal);
        EXPECT_TRUE(NearVec(ball.MoveDir(), c.expected)) << c.what;
        EXPECT_EQ(ball.GetPenetrationUsedCount(), 0) << c.what;
    }
    // The length divides each component, bit for bit: for these directions a multiplication
    // by its reciprocal lands one unit in the last place away.
    for (const Case& c : {
             Case{"divided", {-0.996999979f, 0, 1}, {0, 1, 0}, {-0.70604372f, 0, 0.708168209f}},
             Case{"divided", {-0.935000002f, 0, 1}, {0, 1, 0}, {-0.682968616f, 0, 0.730447769f}},
             Case{"divided", {0.123000003f, 0, 1}, {0, 1, 0}, {0.122079998f, 0, 0.992520332f}},
         }) {
        ball.SetMoveDir(c.dir);
        ball.Bounce(c.normal);
        EXPECT_EQ(ball.MoveDir().x, c.expected.x) << c.dir.x;
        EXPECT_EQ(ball.MoveDir().z, c.expected.z) << c.dir.x;
    }
}

TEST_F(BallTest, TouchingAnythingButABrickBouncesWithoutIncome) {
    LoadDefault();
    Frames(1);
    Ball& ball = StillBall();
    ball.SetMoveDir({0.6f, 0, 0.8f});
    const int sounds = SoundsStarted();
    Touch(ball, *scene.FindObject("WallTop"), {0, 0, -1});
    EXPECT_TRUE(NearVec(ball.MoveDir(), {0.6f, 0, -0.8f}));
    EXPECT_TRUE(PlayUiChildren("IncomeText").empty());
    EXPECT_EQ(SoundsStarted(), sounds);
}

TEST_F(BallTest, ABallPassesThroughBricksUntilTheirSpentHitPointsReachItsPenetration) {
    struct Contact {
        int hitPointsBefore;
        int remaining, usedAfter;
        bool bounces;
    };
    struct Case {
        const char* what;
        int maxHits, penetration;
        std::vector<Contact> contacts;
    };
    const std::vector<Case> cases = {
        {"penetration 1 bounces off a fresh brick", 4, 1, {{4, 3, 0, true}}},
        {"penetration 2 spends two of four and bounces", 4, 2, {{4, 2, 0, true}}},
        {"penetration 5 breaks one brick of four and passes, the second turns it",
         4,
         5,
         {{4, 0, 4, false}, {4, 0, 0, true}}},
        {"a brick damaged earlier counts in full", 4, 3, {{2, 0, 0, true}}},
        {"three one-point bricks for penetration 3",
         1,
         3,
         {{1, 0, 1, false}, {1, 0, 2, false}, {1, 0, 0, true}}},
    };
    for (const Case& c : cases) {
        FreshStart(TestLevel({RowShape("Row", 8, c.maxHits)}));
        RunSeconds(0.2);
        Ball& ball = StillBall();
        ball.SetPenetrationLevel(c.penetration);
        ball.SetMoveDir({0, 0, 1});
        std::vector<Brick*> row = CurrentBricks();
        for (size_t i = 0; i < c.contacts.size(); ++i) {
            const Contact& k = c.contacts[i];
            Brick* brick = row[i];
            brick->HitCount = k.hitPointsBefore;
            const size_t labels = PlayUiChildren("IncomeText").size();
            const int sounds = SoundsStarted();
            Touch(ball, brick->gameObject());
            EXPECT_EQ(brick->HitCount, k.remaining) << c.what << ", contact " << i;
            EXPECT_EQ(ball.GetPenetrationUsedCount(), k.usedAfter) << c.what << ", contact " << i;
            EXPECT_TRUE(NearVec(ball.MoveDir(), {0, 0, k.bounces ? -1.f : 1.f}))
                << c.what << ", contact " << i;
            // Income and the hit sound come with every contact, passing or bouncing; a break
            // adds its own sound.
            EXPECT_EQ(PlayUiChildren("IncomeText").size(), labels + 1) << c.what;
            EXPECT_EQ(SoundsStarted(), sounds + 1 + (k.remaining == 0 ? 1 : 0)) << c.what;
            if (k.remaining > 0) {
                EXPECT_EQ(brick->NumberText->text, std::to_string(k.remaining)) << c.what;
            }
            ball.SetMoveDir({0, 0, 1});
            Frames(8);  // past the sound throttles
        }
    }
}

TEST_F(BallTest, ABrickBrokenInThisStepIsIgnoredByEveryOtherBall) {
    // Two one-brick shapes: a second count of the broken brick would finish the next shape too.
    Load(TestLevel({RowShape("A", 1, 1), RowShape("B", 1, 1)}));
    RunSeconds(0.2);
    Ball& first = StillBall();
    Ball& second = StillBall();
    Brick* brick = CurrentBricks().at(0);
    BricksShape* next = bricks().BricksShapeList[1].Get();

    first.SetMoveDir({0, 0, 1});
    second.SetMoveDir({0, 0, 1});
    Touch(first, brick->gameObject());
    ASSERT_TRUE(brick->IsBroken());
    const size_t labels = PlayUiChildren("IncomeText").size();
    const int sounds = SoundsStarted();
    Touch(second, brick->gameObject());

    EXPECT_TRUE(NearVec(second.MoveDir(), {0, 0, 1})) << "no bounce";
    EXPECT_EQ(second.GetPenetrationUsedCount(), 0);
    EXPECT_EQ(PlayUiChildren("IncomeText").size(), labels) << "no income";
    EXPECT_EQ(SoundsStarted(), sounds);
    EXPECT_EQ(next->GetBricksDestroyedCount(), 0);
    EXPECT_EQ(logged.Count("Shape fully destroyed"), 1);
    EXPECT_EQ(engine.store().GetInt("BricksShapeIndex"), 1);
}

TEST_F(BallTest, AFastBallStillTouchesTheBrickInItsPath) {
    // The fastest the game lets a ball go: the main speed at its top (a developer shortcut)
    // times the boost of a finger release. Whatever its phase against the brick, a ball that
    // flies through a brick's place has touched it.
    for (float mainSpeed : {1.f, 2.f, 4.f}) {
        const float step = 10 * mainSpeed * 2.3f * 0.02f;
        for (int phase = 0; phase < 10; ++phase) {
            FreshStart(TestLevel({RowShape("Row", 13, 3)}));
            RunSeconds(0.2);
            gc().SetMainGameSpeed(mainSpeed);
            fleet().CreateNewBall();
            Ball& ball = *BallsInPlay().back();
            Frames(1, 0.02);
            Brick& target = *CurrentBricks().at(6);
            const sl::Vec3 at = target.transform().position();
            ball.SetPosition({at.x, ball.transform().position().y,
                              at.z - 1.5f - static_cast<float>(phase) * step / 10});
            ball.SetMoveDir({0, 0, 1});
            FingerDown();
            Frames(1, 0.02);
            FingerUp();
            bool passed = false;
            for (int i = 0; i < 6 && target.HitCount == 3 && !passed; ++i) {
                Frames(1, 0.02);
                passed = ball.transform().position().z > at.z + 0.5f;
            }
            EXPECT_LT(target.HitCount, 3) << "main speed " << mainSpeed << ", phase " << phase
                                          << ": the ball flew through the brick untouched";
        }
    }
}

TEST_F(BallTest, AtTopSpeedABallDeepInACornerOfTheWallsIsTurnedBackIntoTheField) {
    // A step at the top speeds carries a ball's centre up to 0.9 past a wall's face. Near a
    // corner it then lies nearer the top wall's end than its face, or touches the side wall
    // in the same step: the walls' normals turn it along the wall, or cancel each other, and
    // their contacts go on without a new report while it sinks through. The field's bounds
    // catch it.
    struct Case {
        sl::Vec3 from, heading;
    };
    for (const Case& c : {Case{{3.866f, 0, 7.604f}, {0.253f, 0, 0.968f}},
                          Case{{4.101f, 0, 7.540f}, {0.268f, 0, 0.963f}},
                          Case{{-4.313f, 0, 7.480f}, {-0.282f, 0, 0.959f}}}) {
        FreshStart(TestLevel({RowShape("Row", 1, 3)}));
        RunSeconds(0.2);
        gc().SetMainGameSpeed(gc().MaxMainGameSpeed);
        fleet().CreateNewBall();
        Ball& ball = *BallsInPlay().back();
        Frames(1, 0.02);
        const float y = ball.transform().position().y;
        ball.SetPosition({c.from.x, y, c.from.z});
        ball.SetMoveDir(Ball::Normalised(c.heading));
        for (int step = 0; step < 60; ++step) {
            // Released every frame: the boost never runs out.
            FingerDown();
            Frames(1, 0.02);
            FingerUp();
            // Never deeper in a wall than one step could carry it.
            const sl::Vec3 p = ball.transform().position();
            ASSERT_LT(std::fabs(p.x), kFieldHalfWidth + 0.9f) << c.from.x << ", step " << step;
            ASSERT_LT(std::fabs(p.z), kFieldHalfDepth + 0.9f) << c.from.x << ", step " << step;
        }
        EXPECT_GT(gc().GetTapGameSpeed(), 2.f);
        const sl::Vec3 p = ball.transform().position();
        EXPECT_TRUE(std::fabs(p.x) <= kFieldHalfWidth && std::fabs(p.z) <= kFieldHalfDepth)
            << c.from.x << ": in the field";
    }
}

TEST_F(BallTest, OnTheCollisionWorldABallBreaksAndPassesBricksUntilItsPenetrationIsSpent) {
    // A column of three bricks straight ahead of a ball flying up the field at its own speed.
    struct Case {
        const char* what;
        int maxHits, penetration;
        int broken;                 // bricks broken when the ball turns
        std::vector<int> hitsLeft;  // front to back, -1 for broken
    };
    const std::vector<Case> cases = {
        {"bounce off a brick it cannot break", 4, 1, 0, {3, 4, 4}},
        {"break the front brick and bounce off it", 4, 4, 1, {-1, 4, 4}},
        {"pass one brick and bounce off the second", 4, 5, 2, {-1, -1, 4}},
        {"pass two bricks and bounce off the third", 2, 5, 3, {-1, -1, -1}},
        {"pass all three and bounce off the wall behind them", 1, 5, 3, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        ShapeData column;
        column.name = "Column";
        column.maxHits = c.maxHits;
        column.columns = 1;
        column.rows = 3;
        column.cells = {{0, 0}, {0, 1}, {0, 2}};
        // A second shape to come, so that breaking the column is not the end of the level.
        FreshStart(TestLevel({column, column}));
        Frames(1, 0.02);
        fleet().CreateNewBall();
        Frames(1, 0.02);
        Ball& ball = *BallsInPlay().back();
        std::vector<Brick*> front = CurrentBricks();
        ASSERT_EQ(front.size(), 3u);
        // Front first: the brick nearest the ball.
        std::sort(front.begin(), front.end(), [](Brick* a, Brick* b) {
            return a->transform().position().z < b->transform().position().z;
        });
        std::vector<sl::Ref<Brick>> refs(front.begin(), front.end());
        const float y = ball.transform().position().y;
        ball.SetPosition({front[0]->transform().position().x, y, 2});
        ball.SetMoveDir({0, 0, 1});
        ball.SetPenetrationLevel(c.penetration);
        int steps = 0;
        while (ball.MoveDir().z > 0 && steps++ < 200)
            Frames(1, 0.02);
        ASSERT_LT(ball.MoveDir().z, 0) << c.what << ": the ball never turned";
        EXPECT_EQ(ball.GetPenetrationUsedCount(), 0) << c.what;
        EXPECT_NEAR(ball.MoveDir().x, 0, 1e-6f) << c.what;
        EXPECT_EQ(bricks().BricksDestroyed(), c.broken) << c.what;
        for (size_t i = 0; i < refs.size(); ++i) {
            if (c.hitsLeft[i] < 0) {
                EXPECT_FALSE(refs[i]) << c.what << ", brick " << i << " is broken";
            } else {
                ASSERT_TRUE(refs[i]) << c.what << ", brick " << i;
                EXPECT_EQ(refs[i]->HitCount, c.hitsLeft[i]) << c.what << ", brick " << i;
            }
        }
    }
}

TEST_F(BallTest, AFrameOfSeveralStepsMovesTheBallByEachAndItsTransformFollows) {
    LoadDefault();
    Frames(1, 0.02);
    fleet().CreateNewBall();
    Ball& b = *BallsInPlay().back();
    Frames(1, 0.02);
    // Mid-field and heading down, far from bricks and walls for the whole frame.
    b.SetPosition({0, b.Position().y, -2});
    b.SetMoveDir({0, 0, -1});
    struct Case {
        double dt;
        float moved;
    };
    for (const Case& c : {Case{0.1, 1.0f}, Case{0.06, 0.6f}, Case{0.01, 0.0f}, Case{0.01, 0.2f}}) {
        const float before = b.transform().position().z;
        Frames(1, c.dt);
        EXPECT_NEAR(before - b.transform().position().z, c.moved, 1e-4f) << c.dt;
        EXPECT_EQ(b.transform().position(), b.Position()) << c.dt;
    }
}

TEST_F(BallTest, WhereverTheFleetIsMovedEachBallsTransformFollowsTheBallAtTheFrameEnd) {
    LoadDefault();
    Frames(1, 0.02);
    for (int i = 0; i < 3; ++i)
        fleet().CreateNewBall();
    Frames(1, 0.02);
    const std::vector<Ball*> balls = BallsInPlay();
    ASSERT_EQ(balls.size(), 3u);
    // The write-back reads the fleet's matrix once for all its balls: a copy kept from an
    // earlier frame would put every ball where the fleet stood then.
    sl::Transform& parent = fleet().transform();
    struct Case {
        const char* what;
        sl::Vec3 position;
        sl::Vec3 scale;
    };
    for (const Case& c :
         {Case{"moved", {0.5f, 0, -0.25f}, {1, 1, 1}},
          Case{"scaled", {0.5f, 0, -0.25f}, {2, 1, 0.5f}}, Case{"back", {0, 0, 0}, {1, 1, 1}}}) {
        parent.SetPosition(c.position);
        parent.SetLocalScale(c.scale);
        Frames(1, 0.02);
        for (Ball* b : balls)
            EXPECT_TRUE(NearVec(b->transform().position(), b->Position())) << c.what;
    }
}

TEST_F(BallTest, TheIncomeLabelOfAContactInAFrameOfSeveralStepsStartsWhereTheBallIsInThatStep) {
    Load(TestLevel({RowShape("Row", 8, 50)}));
    RunSeconds(0.2);
    fleet().CreateNewBall();
    Ball& ball = *BallsInPlay().back();
    Frames(1, 0.02);
    auto* probe = ball.gameObject().AddComponent<ContactProbe>();
    probe->ball = &ball;
    const sl::Vec3 at = CurrentBricks().at(3)->transform().position();
    // Slanted, so that the ball's place across the field changes with every step.
    ball.SetPosition({at.x - 0.6f, ball.Position().y, at.z - 1.6f});
    ball.SetMoveDir(Ball::Normalised({0.6f, 0, 0.8f}));
    int frames = 0;
    while (probe->at.empty() && frames++ < 30)
        Frames(1, 0.06);  // three steps a frame
    // It may graze a second brick in the same frame: one label each, in the order of contacts.
    ASSERT_FALSE(probe->at.empty());
    auto labels = PlayUiChildren("IncomeText");
    ASSERT_EQ(labels.size(), probe->at.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        const sl::Vec2 label = labels[i]->GetComponent<sl::RectTransform>()->anchoredPosition();
        EXPECT_NEAR(label.x, CanvasPointOf(probe->at[i]).x, 0.5f) << "contact " << i;
    }
}

TEST_F(BallTest, ASwitchedOffBallStaysAndOnceBackOnFliesAndMeetsBricksAgain) {
    Load(TestLevel({RowShape("Row", 8, 50)}));
    RunSeconds(0.2);
    fleet().CreateNewBall();
    Ball& ball = *BallsInPlay().back();
    Frames(1, 0.02);
    const sl::Vec3 at = CurrentBricks().at(3)->transform().position();
    ball.SetPosition({at.x, ball.Position().y, at.z - 1.5f});
    ball.SetMoveDir({0, 0, 1});
    ball.gameObject().SetActive(false);
    Frames(10, 0.02);
    EXPECT_EQ(ball.Position().z, at.z - 1.5f);
    EXPECT_EQ(ball.transform().position().z, at.z - 1.5f);
    ball.gameObject().SetActive(true);
    // Its sphere came back under a new id: the contact shows the flight still reaches it.
    const int hits = CurrentBricks().at(3)->HitCount;
    int frames = 0;
    while (ball.MoveDir().z > 0 && frames++ < 30)
        Frames(1, 0.02);
    EXPECT_LT(ball.MoveDir().z, 0);
    EXPECT_EQ(CurrentBricks().at(3)->HitCount, hits - 1);
}
