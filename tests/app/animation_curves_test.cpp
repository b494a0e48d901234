// Every tweened animation of a level scene, sampled on its real objects where its curve parts
// from its near relatives: a quarter and three quarters of the way, and the frame before it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/upgrade_button.h"
#include "hud/cheering_message.h"
#include "level_scene_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "playfield/main_camera.h"
#include "widgets/end_screens.h"
#include "widgets/tutorial_handler.h"
#include "widgets/widget_layout.h"

using namespace sltest;

namespace {

// The standard curves, written out here so that a swapped curve in the game cannot agree
// with its own reference.
enum class Curve { InQuad, InCubic, OutCubic, OutBack, OutBounce, InOutQuart };

// Maps linear progress 0..1 to eased progress. The curves are close to each other near their ends
// and far apart between: at a quarter of the way InQuad gives 0.0625, InCubic 0.0156 and OutCubic
// 0.578.
double Eval(Curve c, double t) {
    switch (c) {
        case Curve::InQuad:
            return t * t;
        case Curve::InCubic:
            return t * t * t;
        case Curve::OutCubic:
            return 1 - std::pow(1 - t, 3);
        case Curve::OutBack: {
            // With `c3` one more than `c1` the curve starts at exactly 0. It overshoots to about
            // 1.1 near t = 0.58 before it settles on 1, so a value eased this way passes its
            // target on the way.
            const double c1 = 1.70158, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
        }
        case Curve::OutBounce: {
            // Four parabolas of the same steepness. As `n` is `d` squared, the first arc reaches 1
            // at t = 1 / d; the others dip to 0.75, 0.9375 and 0.984375 and meet at 1, the last
            // one at t = 1. At t = 0.75 the third arc applies and gives about 0.973.
            const double n = 7.5625, d = 2.75;
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
            if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
            return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
        }
        case Curve::InOutQuart:
            // Two mirrored halves that meet at 0.5: a quarter of the way gives 0.03125, three
            // quarters 0.96875.
            return t < 0.5 ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4) / 2;
    }
    return t;
}

// Frames of 1/64 s: exact in binary, so a duration that is a whole number of frames ends on
// a frame and every other one ends unambiguously between two.
constexpr double kDt = 1.0 / 64;

// The kinds differ in what becomes of the part of a frame left over when a run ends: a stage
// started by a completion loses it and begins on a frame boundary, while a looping run carries it
// into the next run.
enum class Begins {
    WithTrigger,   // first advanced in the first frame after the trigger (or at `startsAt`)
    NextFrame,     // started by the completion of stage `after`: advanced from the next frame
    LoopContinue,  // the next run of a looping tween: picks up where run `after` ended
};

// One run of one tween, as the test expects it, with times in seconds. `after` is an index into
// the same animation's stages and has to name an earlier one, because Plan reads that stage's
// results while it is still building the list; the default -1 suits only WithTrigger. Ends left
// empty in the table are filled in by the animation's `start`.
struct Stage {
    const char* what;
    size_t reader;  // which of the row's readers shows this stage's value
    sl::Vec3 from, to;
    double duration;
    Curve curve;
    double delay = 0;
    Begins begins = Begins::WithTrigger;
    int after = -1;
    double startsAt = 0;    // for WithTrigger: a wait before the frame that starts it
    bool backward = false;  // a ping-pong run going back: from `to` towards `from`
};

using Reader = std::function<sl::Vec3()>;

class AnimationCurvesTest : public LevelSceneTest {
  protected:
    // Builds the scene list and loads scene 0 without running a frame, so that an animation
    // started by the scene's own first frame can be timed from it.
    void LoadOnly() {
        engine.SetSceneList(MakeSceneList(levels, clips, {}));
        engine.LoadScene(0);
    }
    sl::RectTransform* Rect(sl::GameObject* o) { return o->GetComponent<sl::RectTransform>(); }
    // The readers keep a bare pointer, so the object has to live until the last sampled frame.
    static Reader Scale(sl::Transform* t) {
        return [t] { return t->localScale(); };
    }
    static Reader Anchored(sl::RectTransform* rt) {
        return [rt] { return sl::Vec3{rt->anchoredPosition().x, rt->anchoredPosition().y, 0}; };
    }
    sl::Vec2 CanvasPointOf(sl::Vec3 world) {
        // Does the projection's arithmetic here and not through ViewportToCanvas, so the expected
        // point does not come from the helper the game uses. The scene has to have a main camera;
        // a viewport point of (0.5, 0.5) on a 1000 by 600 canvas gives (500, 300).
        sl::Vec3 v = FindMainCamera(scene)->WorldToViewportPoint(world);
        sl::Vec2 size = Canvas()->gameObject().GetComponent<sl::RectTransform>()->sizeDelta;
        return {v.x * size.x, v.y * size.y};
    }
};

// A row of the table: how to set the animation off and what it should then do. Each stage's
// `reader` is an index into the list that `start` returns, so the order of that list matters.
struct Animation {
    const char* name;
    // Readies the scene, then starts the animation between two frames: its time 0. Returns
    // the readers of the animated values and may fill in stage ends known only then.
    std::function<std::vector<Reader>(std::vector<Stage>&)> start;
    std::vector<Stage> stages;
};

// Times on the frame clock: stage s has progress 0 at t0[s] and ends in frame end[s].
struct Timeline {
    std::vector<double> t0;
    std::vector<int> end;
};

// Turns durations and delays into frame numbers by replaying how the tweens follow each other.
// Stages are handled in list order, each one building on the start or end of an earlier one. A run
// of 0.15 s from time 0 covers 9.6 frames and so ends in frame 10.
Timeline Plan(const std::vector<Stage>& stages) {
    Timeline tl;
    for (const Stage& s : stages) {
        double t0 = 0;
        switch (s.begins) {
            case Begins::WithTrigger:
                // A tween set off by a wait is first advanced in the frame in which the wait runs
                // out, so its zero lies one frame earlier: 0.41 s is 26.24 frames, the wait ends
                // in frame 27, and progress counts from 26 / 64 s. The small subtraction keeps a
                // rounding error just above a whole number from costing a frame.
                t0 = (std::ceil(s.startsAt / kDt - 1e-9) - (s.startsAt > 0 ? 1 : 0)) * kDt;
                if (s.startsAt <= 0) t0 = 0;
                t0 += s.delay;
                break;
            case Begins::NextFrame:
                // Counts from the frame in which the earlier stage ended, not from its exact end:
                // the money panel's way out starts at 26 / 64 s and ends in frame 36, so the way
                // back counts from 0.5625 s and not from 0.55625 s.
                t0 = tl.end[static_cast<size_t>(s.after)] * kDt + s.delay;
                break;
            case Begins::LoopContinue:
                // Counts from the exact end of the earlier run, even between two frames: the
                // hand's way back starts at 0.45 s, although frame 29 is the first to show it.
                t0 = tl.t0[static_cast<size_t>(s.after)] +
                     stages[static_cast<size_t>(s.after)].duration;
                break;
        }
        tl.t0.push_back(t0);
        tl.end.push_back(static_cast<int>(std::ceil((t0 + s.duration) / kDt - 1e-9)));
    }
    return tl;
}

::testing::AssertionResult Near(sl::Vec3 got, sl::Vec3 want, double eps) {
    // Each axis is held to the bound on its own. A NaN fails the comparisons and so is reported as
    // a mismatch.
    if (std::fabs(got.x - want.x) <= eps && std::fabs(got.y - want.y) <= eps &&
        std::fabs(got.z - want.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << got.x << ", " << got.y << ", " << got.z << ") instead of (" << want.x << ", "
           << want.y << ", " << want.z << ")";
}

sl::Vec3 V(sl::Vec2 v) {
    return {v.x, v.y, 0};
}

}  // namespace

// Runs each row of the table on its animation in turn: `start` sets the scene up and triggers the
// animation, Plan works out the frames, and the scene is then stepped frame by frame while the
// sampled frames are compared with the curve. Start values that depend on the scene are read just
// before or after the trigger, before a further frame can move them.
TEST_F(AnimationCurvesTest, EachAnimationFollowsItsCurveDurationDelayStartAndTarget) {
    using Stages = std::vector<Stage>;
    using Readers = std::vector<Reader>;
    const sl::Vec3 zero{0, 0, 0}, one{1, 1, 1};
    // Only x and y grow; z stays at 1 so that the expected value matches on all three axes.
    const sl::Vec3 popped{1.1f, 1.1f, 1.0f}, pulse{1.3f, 1.3f, 1.0f};
    const std::vector<Animation> table = {
        {"the income label grows, rises 85 and shrinks after a pause",
         [this](Stages& st) {
             this->Start();
             this->Canvas()->CreateMoneyIncomeText(1.f, this->ScreenCentreOnField());
             sl::GameObject* label = this->PlayUiChildren("IncomeText").back();
             // The label's place is known only once it has been made, so the rise is measured from
             // there, 85 units up.
             st[1].from = V(this->Rect(label)->anchoredPosition());
             st[1].to = st[1].from + sl::Vec3{0, 85, 0};
             return Readers{Scale(&label->transform()), Anchored(this->Rect(label))};
         },
         {{"grow", 0, zero, one, 0.15, Curve::OutCubic},
          {"rise", 1, {}, {}, 0.25, Curve::OutCubic},
          {"shrink", 0, one, zero, 0.2, Curve::OutCubic, 0.15, Begins::NextFrame, 1}}},
        {"the whole-number label rises in two steps from a fixed place",
         [this](Stages&) {
             this->Start();
             this->Canvas()->CreateMoneyIncomeText(3);
             sl::GameObject* label = this->PlayUiChildren("IncomeText").back();
             return Readers{Scale(&label->transform()), Anchored(this->Rect(label))};
         },
         {{"grow", 0, zero, one, 0.25, Curve::OutCubic},
          {"first rise", 1, {0, -20, 0}, {0, 30, 0}, 0.25, Curve::OutCubic},
          {"second rise",
           1,
           {0, 30, 0},
           {0, 130, 0},
           0.4,
           Curve::OutCubic,
           0,
           Begins::NextFrame,
           1},
          {"shrink", 0, one, zero, 0.2, Curve::OutCubic, 0, Begins::NextFrame, 2}}},
        {"the money panel pulses in the frame the credit lands",
         [this](Stages&) {
             this->Start();
             this->Canvas()->CreateMoneyIncomeText(1.f, this->ScreenCentreOnField());
             return Readers{Scale(&this->Canvas()->MoneyIncomePanel->transform())};
         },
         {{"out", 0, one, pulse, 0.15, Curve::InQuad, 0, Begins::WithTrigger, -1, 0.41},
          {"back", 0, pulse, one, 0.15, Curve::InQuad, 0, Begins::NextFrame, 0}}},
        {"a coin springs out by its drawn radius, then flies into the money panel",
         [this](Stages& st) {
             this->Start();
             // Each coin draws its tilt first and its radius second.
             sl::Random twin = this->engine.random();
             // The copy is taken before the coin is made, so it yields the same numbers the coin
             // will draw, without using up the engine's own. The tilt is drawn and dropped only to
             // reach the radius.
             twin.Range(-60.f, 60.f);
             const float r = twin.Range(10.f, 60.f);
             this->Canvas()->CreateMoneyFeedback(1, this->ScreenCentreOnField());
             sl::GameObject& coin =
                 this->Canvas()->m_GamePlayUI->transform().children().back()->gameObject();
             sl::RectTransform* rt = this->Rect(&coin);
             // One coin points at 360 degrees: straight to the right.
             st[0].from = V(rt->anchoredPosition());
             st[0].to = st[0].from + sl::Vec3{r, 0, 0};
             sl::Vec2 m = this->Canvas()->MoneyIncomePanel->anchoredPosition();
             sl::Vec2 size = this->Canvas()->gameObject().GetComponent<sl::RectTransform>()->size();
             st[1].from = st[0].to;
             // The coin's target is the panel's anchored position plus the canvas size: a panel at
             // (-100, -50) on a 1000 by 600 canvas is met at (900, 550).
             st[1].to = {m.x + size.x, m.y + size.y, 0};
             return Readers{Anchored(rt)};
         },
         {{"spring out", 0, {}, {}, 0.25, Curve::OutCubic},
          {"fly in", 0, {}, {}, 0.56, Curve::InCubic, 0, Begins::NextFrame, 0}}},
        {"the not-enough-money notice pops past 1.1 and falls back at once",
         [this](Stages&) {
             this->Start();
             this->Canvas()->ShowNotEnoughtMoney();
             return Readers{Scale(&this->Canvas()->NotEnoughtMoney->transform())};
         },
         {{"grow", 0, zero, popped, 0.45, Curve::OutBack},
          {"shrink", 0, popped, zero, 0.45, Curve::InCubic, 0, Begins::NextFrame, 0}}},
        {"the cheering message waits half a second, then pops",
         [this](Stages&) {
             this->Start();
             this->Canvas()->ShowCheeringMessage();
             return Readers{Scale(&this->Canvas()->CheeringMessagePanel->transform())};
         },
         {{"grow", 0, zero, popped, 0.75, Curve::OutBack, 0.5},
          {"shrink", 0, popped, zero, 0.75, Curve::InCubic, 0, Begins::NextFrame, 0}}},
        {"the win title bounces in from a hundredth at the screen's first switch-on",
         [this](Stages&) {
             this->Start();
             auto* win = this->Canvas()->m_GameWinUI->GetComponent<GameWinUi>();
             this->Canvas()->m_GameWinUI->SetActive(true);
             return Readers{Scale(&win->GameWinTitleRect->transform())};
         },
         {{"bounce", 0, {0.01f, 0.01f, 0.01f}, one, 1.0, Curve::OutBounce}}},
        {"the camera glides to the tea machine",
         [this](Stages& st) {
             this->Start();
             sl::Transform* cam = &MainCamera::Instance()->transform();
             st[0].from = cam->position();
             MainCamera::Instance()->MoveToTeaMachine();
             return Readers{[cam] { return cam->position(); }};
         },
         {{"move", 0, {}, {3, 0, 0}, 0.5, Curve::InOutQuart}}},
        {"the camera glides to the coffee machine",
         [this](Stages& st) {
             this->Start();
             sl::Transform* cam = &MainCamera::Instance()->transform();
             // Moves the camera away from the target first; from the target itself there would be
             // no glide to measure.
             cam->SetPosition({3, 0, 0});
             st[0].from = cam->position();
             MainCamera::Instance()->MoveToCoffeeMachine();
             return Readers{[cam] { return cam->position(); }};
         },
         {{"move", 0, {3, 0, 0}, zero, 0.5, Curve::InOutQuart}}},
        {"a surviving brick stretches to 1.4 of its height and returns to one",
         [this](Stages& st) {
             this->Start();
             Brick* b = this->CurrentBricks().front();
             // More hits than the damage of 1 dealt below, so that the brick survives and plays
             // its stretch.
             b->HitCount = 5;
             sl::Vec3 s = b->transform().localScale();
             st[0].from = s;
             st[0].to = {s.x, s.y * 1.4f, s.z};
             st[1].from = st[0].to;
             // The scale has been read before this hit, since the hit sets off the stretch.
             b->ApplyDamageHit(1, {b->transform().position(), {0, 0, -1}});
             return Readers{Scale(&b->transform())};
         },
         {{"stretch", 0, {}, {}, 0.12, Curve::OutCubic},
          {"return", 0, {}, one, 0.12, Curve::InCubic, 0, Begins::NextFrame, 0}}},
        {"a collected ball shrinks to a hundredth",
         [this](Stages& st) {
             this->Start();
             this->fleet().CreateNewBall();
             this->Frames(1, kDt);
             Ball* ball = this->BallsInPlay().back();
             st[0].from = ball->transform().localScale();
             ball->MoveToOrigin();
             return Readers{Scale(&ball->transform())};
         },
         {{"shrink", 0, {}, {0.01f, 0.01f, 0.01f}, 0.12, Curve::OutCubic}}},
        {"a bought upgrade's button bumps to 1.12 and back",
         [this](Stages& st) {
             this->Start();
             sl::Transform* t = &this->Canvas()->AddButton->transform();
             st[0].from = t->localScale();
             this->Canvas()->AddButton->BumpAnim();
             return Readers{Scale(t)};
         },
         {{"bump", 0, {}, {1.12f, 1.12f, 1.12f}, 0.1, Curve::OutCubic},
          {"back", 0, {1.12f, 1.12f, 1.12f}, one, 0.1, Curve::InCubic, 0, Begins::NextFrame, 0}}},
        {"a pressed purchase button bounces down to 0.8 and back",
         [this](Stages&) {
             this->Start();
             sl::GameObject* o = this->scene.CreateObject("Purchase", &this->Canvas()->transform());
             o->AddComponent<sl::RectTransform>();
             auto* button = o->AddComponent<sl::Button>();
             o->AddComponent<PurchaseButton>();
             // Lets the new components have their first frame before the press, which then counts
             // as time 0.
             this->Frames(1, kDt);
             button->onClick.Invoke();
             return Readers{Scale(&o->transform())};
         },
         {{"press", 0, one, {0.8f, 0.8f, 0.8f}, 0.1, Curve::OutBounce},
          {"release", 0, {0.8f, 0.8f, 0.8f}, one, 0.1, Curve::OutBounce, 0, Begins::NextFrame, 0}}},
        {"the tutorial hand pulses from the scene's first frame, forth and back",
         [this](Stages& st) {
             this->LoadOnly();
             sl::Transform* hand = &this->Canvas()->TutorialHandler->HandImage->transform();
             // The pulse is started in the scene's first frame, so the resting scale has to be
             // read before that frame runs. Both runs share the same ends; the second one is
             // marked as going backward.
             st[0].from = st[1].from = hand->localScale();
             return Readers{Scale(hand)};
         },
         {{"forth", 0, {}, {1.2f, 1.2f, 1}, 0.45, Curve::InCubic},
          {"back",
           0,
           {},
           {1.2f, 1.2f, 1},
           0.45,
           Curve::InCubic,
           0,
           Begins::LoopContinue,
           0,
           0,
           true}}},
        {"the tutorial's drag waits 0.3 s, runs 1.4 s and starts again from its start",
         [this](Stages& st) {
             this->Start();
             TutorialHandlerUI* h = this->Canvas()->TutorialHandler.Get();
             sl::GameObject* a = this->scene.CreateObject("Number1");
             sl::GameObject* b = this->scene.CreateObject("Number2");
             a->transform().SetPosition({-2, 0, 1});
             b->transform().SetPosition({2, 0, 4});
             h->SetTransforms(&a->transform(), &b->transform());
             // The y of 1 against the objects' 0 is the one unit by which the hand aims above
             // them.
             st[0].from = st[1].from = V(this->CanvasPointOf({-2, 1, 1}));
             st[0].to = st[1].to = V(this->CanvasPointOf({2, 1, 4}));
             h->OnClickedAddNumber();
             return Readers{Anchored(h->HandImage.Get())};
         },
         {{"first run", 0, {}, {}, 1.4, Curve::OutCubic, 0.3},
          {"second run", 0, {}, {}, 1.4, Curve::OutCubic, 0, Begins::LoopContinue, 0}}},
    };

    for (const Animation& a : table) {
        // Works on a copy, since `start` fills in ends while the table itself stays constant.
        Stages st = a.stages;
        const Readers readers = a.start(st);
        const Timeline tl = Plan(st);
        struct Sample {
            int frame;
            size_t stage;
        };
        std::vector<Sample> samples;
        for (size_t s = 0; s < st.size(); ++s) {
            const double t0 = tl.t0[s], d = st[s].duration;
            // Takes the first frame at or past each mark. A run of 0.15 s from time 0 has its
            // quarter at 2.4 frames, so frame 3 is sampled, at a true progress of 0.3125.
            for (double q : {0.25, 0.75})
                samples.push_back({static_cast<int>(std::ceil((t0 + q * d) / kDt)), s});
            // The frame before the end shows a duration that is too short, as the value would
            // already have arrived.
            samples.push_back({tl.end[s] - 1, s});
            // The end lands on the target, unless a later stage drives the value by then.
            bool overtaken = false;
            // Only stages on the same reader count. The tolerance includes a stage that begins
            // exactly in the end frame, so a run followed at once by another is not sampled at its
            // end, while one followed by a pause is: the income label's full size is checked in
            // frame 10, long before it shrinks.
            for (size_t later = 0; later < st.size(); ++later)
                overtaken |= later != s && st[later].reader == st[s].reader &&
                             tl.t0[later] < tl.end[s] * kDt + 1e-9 && tl.t0[later] > t0;
            // A looping run has no end: the next run takes over in the same frame.
            if (!overtaken && st[s].begins != Begins::LoopContinue)
                samples.push_back({tl.end[s], s});
        }
        int last = 0;
        for (const Sample& s : samples)
            last = std::max(last, s.frame);
        // Frame numbers start at 1 because the readers are looked at after a frame has run. The
        // scene is stepped through once, and samples of different stages may fall in the same
        // frame.
        for (int frame = 1; frame <= last; ++frame) {
            Frames(1, kDt);
            for (const Sample& smp : samples) {
                if (smp.frame != frame) continue;
                const Stage& s = st[smp.stage];
                // Uses the frame's real time and not the mark it was chosen for, so rounding up to
                // a frame costs no accuracy. In the end frame time has run past the duration, and
                // the clamp holds progress at 1.
                const double p =
                    std::clamp((frame * kDt - tl.t0[smp.stage]) / s.duration, 0.0, 1.0);
                // The way back replays the same curve in reverse. A quarter into it InCubic is
                // taken at 0.75 and gives 0.42, where a new run from `to` to `from` would still be
                // near its start.
                const double e = Eval(s.curve, s.backward ? 1 - p : p);
                const sl::Vec3 want = s.from + (s.to - s.from) * static_cast<float>(e);
                const sl::Vec3 span = s.to - s.from;
                // A thousandth of the longest axis of the movement, but at least 0.001: a rise of
                // 85 units may be off by 0.085, a change of scale by 0.001.
                const double eps =
                    1e-3 * std::max({1.f, std::fabs(span.x), std::fabs(span.y), std::fabs(span.z)});
                // Does not stop at a mismatch, so one run reports each sample that is off, with
                // its animation, stage and frame.
                EXPECT_TRUE(Near(readers[s.reader](), want, eps))
                    << a.name << ": " << s.what << " at " << p * 100 << " % (frame " << frame
                    << ")";
            }
        }
    }
}
