// Tests for pop-ups: one record that must give, frame for frame and bit for bit, the writes of
// the three chained tweens it stands for (tests/chained_label.h), and end at the same place in
// the pass, seen through the order of completion callbacks around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chained_label.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_runner.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "stacked_beats.h"

namespace sl {
namespace {

using sltest::kIncomeLabelCourse;
using sltest::SameBits;

constexpr float k60 = 1.0f / 60.0f;

// A grow that outlasts everything else, so the record must keep writing after its callback.
constexpr PopupShape kLongGrow{.grown = {2, 1.5f, 1},
                               .growDuration = 0.5f,
                               .growEase = Ease::OutBack,
                               .riseDuration = 0.1f,
                               .riseEase = Ease::InQuad,
                               .hold = 0.05f,
                               .shrunk = {0.5f, 0.5f, 0.5f},
                               .shrinkDuration = 0.1f,
                               .shrinkEase = Ease::InCubic};
// The label's timings with other curves: labels of both made in one frame keep equal clocks.
constexpr PopupShape kLabelTimesOtherCurves{.grown = {1, 1, 1},
                                            .growDuration = 0.15f,
                                            .growEase = Ease::OutBack,
                                            .riseDuration = 0.25f,
                                            .riseEase = Ease::InQuad,
                                            .hold = 0.15f,
                                            .shrunk = {0, 0, 0},
                                            .shrinkDuration = 0.2f,
                                            .shrinkEase = Ease::InCubic};
// Every leg of zero length, and a negative hold that counts as none.
constexpr PopupShape kInstant{.grown = {1, 1, 1}, .hold = -1.0f};

struct PopupCase {
    const char* name;
    std::vector<float> dts;   // frame lengths, used in turn
    std::vector<int> labels;  // labels made before each frame's pass
    // {frame, label}: the label's object is removed before that frame's pass.
    std::vector<std::pair<int, int>> removals;
    const PopupShape* shape = &kIncomeLabelCourse;
    bool callbackRemoves = true;  // the callback removes the label, as the canvas's does
    int frames = 120;
    const PopupShape* otherShape = nullptr;  // if set, every other label takes it
};

void PrintTo(const PopupCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<int> Labels(std::initializer_list<std::pair<int, int>> frameAndCount) {
    std::vector<int> labels;
    for (auto [frame, count] : frameAndCount) {
        if (labels.size() <= static_cast<size_t>(frame))
            labels.resize(static_cast<size_t>(frame) + 1);
        labels[static_cast<size_t>(frame)] += count;
    }
    return labels;
}

// Contacts at many balls: most frames bring a few labels, some a crowd.
std::vector<int> Shower(unsigned seed, int frames) {
    std::mt19937 rng(seed);
    std::vector<int> labels(static_cast<size_t>(frames));
    for (int& n : labels) {
        const auto roll = rng() % 100;
        n = roll < 30   ? 0
            : roll < 80 ? static_cast<int>(1 + rng() % 3)
                        : static_cast<int>(5 + rng() % 20);
    }
    return labels;
}

// One side of the comparison: its own runner and objects, the same calls in the same order.
struct World {
    bool chained = false;
    TweenRunner runner;
    std::vector<Ref<GameObject>> labels;
    std::vector<RectTransform*> rects;
    std::deque<float> probes;              // values of the probe tweens, which keep their addresses
    std::vector<std::pair<int, int>> log;  // {frame, who}: callbacks as they ran
    int frame = 0;
};

class PopupTweenTest : public ::testing::TestWithParam<PopupCase> {
  protected:
    Time time;
    Random random{1};
    Screen screen;
    Scene scene{time, random, screen};
    GameObject* probeOwner = scene.CreateObject("probes");

    void MakeLabel(World& w) {
        const PopupCase& c = GetParam();
        const int id = static_cast<int>(w.labels.size());
        GameObject* o = scene.CreateObject("label");
        auto* rect = o->AddComponent<RectTransform>();
        const Vec2 p0{13.0f * static_cast<float>(id % 7),
                      id % 4 == 2 ? 0.0013f : 300.0f - 0.37f * static_cast<float>(id)};
        // Some start part grown, so a blend at the end of a leg is not its target by luck.
        o->transform().SetLocalScale(id % 3 == 1 ? Vec3{0.001f, 0.3f, 7.0f} : Vec3{0, 0, 0});
        rect->SetAnchoredPosition(p0);
        w.labels.emplace_back(o);
        w.rects.push_back(rect);
        // The label's end among the probes made around it shows where in the pass it ran.
        MakeProbe(w, 0.6f, false);
        Scene* s = &scene;
        const bool removes = c.callbackRemoves;
        TweenCallback done = [&w, id, o, s, removes, alive = o->AliveToken()] {
            w.log.emplace_back(w.frame, 1000000 + id);
            if (removes && !alive.expired()) s->Destroy(o);
        };
        const Vec2 to = p0 + Vec2{0, 85};
        const PopupShape& shape = c.otherShape && id % 2 == 1 ? *c.otherShape : *c.shape;
        if (w.chained) {
            sltest::ChainedPopup(w.runner, o->transform(), *rect, to, shape, std::move(done));
        } else {
            w.runner.Popup(o->AliveToken(), o->transform(), &rect->anchoredPoint(), to, shape)
                .OnComplete(std::move(done));
        }
        for (float d : {0.25f, 0.4f, 0.55f, 0.5833f, 0.6f, 0.6167f, 0.65f})
            MakeProbe(w, d, false);
    }

    // A plain tween whose completion is logged; one that spawns makes a label then, mid-pass.
    void MakeProbe(World& w, float duration, bool spawns) {
        const int id = static_cast<int>(w.probes.size());
        w.probes.push_back(0.0f);
        w.runner.To(probeOwner->AliveToken(), &w.probes.back(), 1.0f, duration)
            .OnComplete([this, &w, id, spawns] {
                w.log.emplace_back(w.frame, id);
                if (spawns) MakeLabel(w);
            });
    }
};

TEST_P(PopupTweenTest, GivesTheChainedTweensWritesAndEndsInTheirPlace) {
    const PopupCase& c = GetParam();
    World chained;
    chained.chained = true;
    World record;
    for (World* w : {&chained, &record}) {
        MakeProbe(*w, 0.05f, true);
        MakeProbe(*w, 0.3f, true);
    }

    int differing = 0;
    bool grew = false;
    for (int f = 0; f < c.frames; ++f) {
        const int made =
            static_cast<size_t>(f) < c.labels.size() ? c.labels[static_cast<size_t>(f)] : 0;
        for (World* w : {&chained, &record}) {
            w->frame = f;
            for (int k = 0; k < made; ++k)
                MakeLabel(*w);
        }
        for (auto [frame, label] : c.removals) {
            if (frame != f) continue;
            for (World* w : {&chained, &record}) {
                if (GameObject* o = w->labels.at(static_cast<size_t>(label)).Get())
                    scene.Destroy(o);
            }
        }
        scene.ProcessDestroys();
        const float dt = c.dts[static_cast<size_t>(f) % c.dts.size()];
        chained.runner.Advance(dt);
        record.runner.Advance(dt);
        scene.ProcessDestroys();

        ASSERT_EQ(chained.labels.size(), record.labels.size()) << "frame " << f;
        for (size_t i = 0; i < chained.labels.size(); ++i) {
            GameObject* a = chained.labels[i].Get();
            GameObject* b = record.labels[i].Get();
            if ((a == nullptr) != (b == nullptr)) {
                if (differing++ < 5)
                    ADD_FAILURE() << "frame " << f << ", label " << i << ": chained "
                                  << (a ? "lives" : "gone") << ", record "
                                  << (b ? "lives" : "gone");
                continue;
            }
            if (a == nullptr) continue;
            const Vec3 sa = a->transform().localScale();
            const Vec3 sb = b->transform().localScale();
            const Vec2 pa = chained.rects[i]->anchoredPosition();
            const Vec2 pb = record.rects[i]->anchoredPosition();
            grew = grew || sa.x >= 1.0f;
            if ((!SameBits(sa, sb) || std::memcmp(&pa, &pb, sizeof pa) != 0) && differing++ < 5) {
                ADD_FAILURE() << "frame " << f << ", label " << i << ": chained scale "
                              << sltest::ShowVec(sa) << " at " << pa.x << "," << pa.y
                              << "; record scale " << sltest::ShowVec(sb) << " at " << pb.x << ","
                              << pb.y;
            }
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(grew);
    EXPECT_EQ(chained.log, record.log) << "callbacks ran in another order or frame";
    size_t ended = 0;
    for (auto [frame, who] : record.log)
        ended += who >= 1000000 ? 1 : 0;
    EXPECT_GT(ended, 0u);
    EXPECT_EQ(chained.runner.Count(), 0u) << "the script leaves too few frames to finish";
    EXPECT_EQ(record.runner.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PopupTweenTest,
    ::testing::Values(
        PopupCase{"Even60", {k60}, Labels({{0, 1}, {1, 3}, {5, 1}, {14, 2}, {15, 1}, {30, 5}}), {}},
        PopupCase{"Uneven", {k60, 1.0f / 30.0f, 1.0f / 144.0f, 0.021f, 0.0137f}, Shower(3, 60), {}},
        // Frames longer than a leg, and than the whole course.
        PopupCase{"LongFrames",
                  {0.2f, k60, 0.3f, 0.7f, k60, 0.151f, 0.25f},
                  Labels({{0, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 3}}),
                  {}},
        // Paused frames move nothing, not even a hold or a zero-length leg; slowed ones a bit.
        PopupCase{"PausedAndSlowed",
                  {k60, 0.0f, 0.0f, k60, 0.5f * k60, 0.0f, 2.0f * k60},
                  Labels({{0, 1}, {1, 2}, {2, 1}, {5, 1}, {9, 2}, {20, 1}, {26, 1}}),
                  {}},
        // Removed while growing, rising, holding, shrinking, and in the frame it would end.
        PopupCase{"RemovedEarly",
                  {k60},
                  Labels({{0, 6}}),
                  {{3, 2}, {12, 3}, {19, 4}, {28, 5}, {36, 6}, {37, 7}}},
        PopupCase{"Shower", {k60}, Shower(7, 90), {}, &kIncomeLabelCourse, true, 150},
        // Frames of 0.025 s run the hold down to exactly nothing.
        PopupCase{"GrowOutlastsTheRest",
                  {0.025f},
                  Labels({{0, 1}, {3, 2}, {10, 1}}),
                  {},
                  &kLongGrow,
                  false},
        PopupCase{"ZeroLengthLegs", {k60, 0.0f}, Labels({{0, 2}, {2, 1}, {3, 1}}), {}, &kInstant},
        // Labels of one frame share their clocks but not, here, their curves.
        PopupCase{"TwoShapesInOneFrame",
                  {k60},
                  Labels({{0, 4}, {1, 3}, {9, 2}, {16, 5}}),
                  {},
                  &kIncomeLabelCourse,
                  true,
                  120,
                  &kLabelTimesOtherCurves}),
    [](const ::testing::TestParamInfo<PopupCase>& p) { return std::string(p.param.name); });

class PopupTweenLifeTest : public ::testing::Test {
  protected:
    Time time;
    Random random{1};
    Screen screen;
    Scene scene{time, random, screen};
    TweenRunner runner;
};

TEST_F(PopupTweenLifeTest, CountsAsOneTweenWhoseHandleLastsTheWholeCourse) {
    GameObject* o = scene.CreateObject("label");
    auto* rect = o->AddComponent<RectTransform>();
    TweenHandle h = runner.Popup(o->AliveToken(), o->transform(), &rect->anchoredPoint(), {0, 85},
                                 kIncomeLabelCourse);
    bool ended = false;
    h.OnComplete([&] {
        // As the shrink's own would, the callback runs once the record has ended.
        EXPECT_FALSE(h.active());
        EXPECT_EQ(runner.Count(), 0u);
        ended = true;
    });
    int frames = 0;
    while (!ended && frames < 100) {
        EXPECT_EQ(runner.Count(), 1u) << frames;
        EXPECT_TRUE(h.active()) << frames;
        runner.Advance(k60);
        ++frames;
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(h.active());
    EXPECT_EQ(runner.Count(), 0u);
    EXPECT_TRUE(SameBits(o->transform().localScale(), {0, 0, 0}));
}

// The course's record goes with its runner; a label that outlives the runner keeps what it
// showed then as its own, whether the runner goes part way or just after the course has ended
// and its callback kept the label.
TEST_F(PopupTweenLifeTest, ALabelOutlivingItsRunnerKeepsWhatItShows) {
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "after its end" : "part way");
        GameObject* o = scene.CreateObject("label");
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetAnchoredPosition({3, 4});
        o->transform().SetLocalScale({0, 0, 0});
        auto own = std::make_unique<TweenRunner>();
        bool done = false;
        own->Popup(o->AliveToken(), o->transform(), &rect->anchoredPoint(), {3, 89},
                   kIncomeLabelCourse)
            .OnComplete([&] { done = true; });
        for (int f = 0; f < (ended ? 100 : 5) && !done; ++f)
            own->Advance(k60);
        ASSERT_EQ(done, ended);
        if (!ended) {
            ASSERT_NE(rect->anchoredPoint().rise(), nullptr) << "the rise is under way";
        }
        const Vec2 position = rect->anchoredPosition();
        const Vec3 scale = o->transform().localScale();
        EXPECT_GT(position.y, 4.0f);
        own.reset();
        EXPECT_EQ(rect->anchoredPoint().rise(), nullptr);
        EXPECT_EQ(o->transform().sharedScale(), nullptr);
        EXPECT_EQ(rect->anchoredPosition(), position);
        EXPECT_TRUE(SameBits(o->transform().localScale(), scale));
    }
}

// A pop-up's handle names its record, which is handed out again after the pop-up ends, beside a
// slot table whose indices start at the same place: the handle reaches its own pop-up and nothing
// else, before and after.
TEST_F(PopupTweenLifeTest, AHandleReachesOnlyItsOwnPopup) {
    float plain = 0.0f;
    GameObject* owner = scene.CreateObject("owner");
    TweenHandle tween = runner.To(owner->AliveToken(), &plain, 1.0f, 10.0f);
    GameObject* first = scene.CreateObject("first");
    auto* firstRect = first->AddComponent<RectTransform>();
    TweenHandle old = runner.Popup(first->AliveToken(), first->transform(),
                                   &firstRect->anchoredPoint(), {0, 85}, kIncomeLabelCourse);
    old.SetId(3);
    EXPECT_TRUE(runner.IsTweening(3));
    runner.Cancel(3);
    EXPECT_FALSE(old.active());
    EXPECT_TRUE(tween.active()) << "the cancel by id reached the plain tween";
    EXPECT_FALSE(runner.IsTweening(3));
    runner.Advance(k60);

    GameObject* second = scene.CreateObject("second");
    auto* secondRect = second->AddComponent<RectTransform>();
    int calls = 0;
    TweenHandle fresh = runner.Popup(second->AliveToken(), second->transform(),
                                     &secondRect->anchoredPoint(), {0, 85}, kIncomeLabelCourse);
    fresh.OnComplete([&] { ++calls; });
    // The old handle may name the record the new pop-up took; it reaches nothing.
    old.SetId(4).OnComplete([&] { calls += 100; });
    old.Cancel();
    EXPECT_FALSE(old.active());
    EXPECT_TRUE(fresh.active());
    EXPECT_FALSE(runner.IsTweening(4));
    for (int f = 0; f < 60; ++f)
        runner.Advance(k60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fresh.active());
    EXPECT_TRUE(tween.active());
    EXPECT_EQ(runner.Count(), 1u);
}

TEST_F(PopupTweenLifeTest, CancelledItStopsWhereItIsWithoutItsCallback) {
    GameObject* o = scene.CreateObject("label");
    auto* rect = o->AddComponent<RectTransform>();
    bool ended = false;
    TweenHandle h = runner.Popup(o->AliveToken(), o->transform(), &rect->anchoredPoint(), {0, 85},
                                 kIncomeLabelCourse);
    h.SetId(7).OnComplete([&] { ended = true; });
    for (int f = 0; f < 20; ++f)
        runner.Advance(k60);
    EXPECT_TRUE(runner.IsTweening(7)) << "it holds, moved to the end of the order";
    runner.Cancel(7);
    EXPECT_FALSE(h.active());
    const Vec3 scale = o->transform().localScale();
    for (int f = 0; f < 40; ++f)
        runner.Advance(k60);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(SameBits(o->transform().localScale(), scale));
    EXPECT_EQ(runner.Count(), 0u);
}

}  // namespace
}  // namespace sl

namespace sl {
namespace {

// A pop-up cancelled later in the pass than its own step leaves its entry in the order; a new
// pop-up in the same record must not be moved through that old entry as well as its own.
TEST_F(PopupTweenLifeTest, ARecordReusedAfterACancelMovesOnlyThroughItsOwnEntry) {
    GameObject* first = scene.CreateObject("first");
    auto* firstRect = first->AddComponent<RectTransform>();
    TweenHandle cancelled = runner.Popup(first->AliveToken(), first->transform(),
                                         &firstRect->anchoredPoint(), {0, 85}, kIncomeLabelCourse);
    float timer = 0.0f;
    runner.To(first->AliveToken(), &timer, 1.0f, k60).OnComplete([&] { cancelled.Cancel(); });
    runner.Advance(k60);
    ASSERT_FALSE(cancelled.active());

    GameObject* reused = scene.CreateObject("reused");
    GameObject* fresh = scene.CreateObject("fresh");
    auto* reusedRect = reused->AddComponent<RectTransform>();
    auto* freshRect = fresh->AddComponent<RectTransform>();
    reused->transform().SetLocalScale({0, 0, 0});
    fresh->transform().SetLocalScale({0, 0, 0});
    runner.Popup(reused->AliveToken(), reused->transform(), &reusedRect->anchoredPoint(), {0, 85},
                 kIncomeLabelCourse);
    runner.Popup(fresh->AliveToken(), fresh->transform(), &freshRect->anchoredPoint(), {0, 85},
                 kIncomeLabelCourse);
    for (int f = 0; f < 5; ++f) {
        runner.Advance(k60);
        EXPECT_TRUE(SameBits(reused->transform().localScale(), fresh->transform().localScale()))
            << f;
        EXPECT_EQ(reusedRect->anchoredPosition().y, freshRect->anchoredPosition().y) << f;
    }
}

}  // namespace
}  // namespace sl

namespace sl {
namespace {

// Many pop-ups made in one frame move as one course; each label must still show, frame by frame
// and bit for bit, what the same pop-up made alone in its own runner shows, whatever befalls it
// or its neighbours part way: a cancel, a removal, another writer of its scale or its position,
// a new child; and whatever its callback does at the end: remove it, leave it be, write it, start
// it again, cancel a neighbour, load a scene.
class PopupCourseTest : public ::testing::Test {
  protected:
    Time time;
    Random random{1};
    Screen screen;
    Scene scene{time, random, screen};

    enum class Befalls { Nothing, Cancelled, Removed, ScaleWritten, PositionWritten, ChildAdded };
    enum class AtEnd { Removed, Kept, ScaleWritten, PopsAgain, CancelsNext, LoadsScene };
    struct LabelPlan {
        int madeBefore;  // the frame whose pass first moves it
        Befalls what = Befalls::Nothing;
        int when = 0;
        Vec3 start{0, 0, 0};
        AtEnd atEnd = AtEnd::Removed;
    };

    struct Side {
        GameObject* parent = nullptr;
        std::vector<std::unique_ptr<TweenRunner>> runners;  // one, or one for each label
        std::vector<Ref<GameObject>> labels;
        std::vector<RectTransform*> rects;
        std::vector<TweenHandle> handles;
        std::vector<std::pair<int, int>> log;  // {frame, label}: callbacks as they ran
        int frame = 0;
        bool loadScene = false;
        // A label cancelled by a neighbour's callback in the pass that ends both shows its
        // course's last value already, where alone it stops a step short: not compared.
        std::vector<size_t> uncompared;
    };

    void Make(Side& side, bool alone, int id, const LabelPlan& plan) {
        if (alone || side.runners.empty()) side.runners.push_back(std::make_unique<TweenRunner>());
        TweenRunner& runner = *side.runners.back();
        GameObject* o = scene.CreateObject("label", &side.parent->transform());
        auto* rect = o->AddComponent<RectTransform>();
        o->transform().SetLocalScale(plan.start);
        const Vec2 p0{7.0f * static_cast<float>(id), 100.0f - 3.3f * static_cast<float>(id)};
        rect->SetAnchoredPosition(p0);
        side.labels.emplace_back(o);
        side.rects.push_back(rect);
        // A pulse made between two labels runs nothing of the caller's, so they may still move
        // together; it must not change what either shows.
        if (id % 3 == 1) runner.Pulse(o->AliveToken(), &pulsed_, {1, 1, 1}, {0.1f});
        Scene* s = &scene;
        const AtEnd atEnd = plan.atEnd;
        side.handles.push_back(
            runner
                .Popup(o->AliveToken(), o->transform(), &rect->anchoredPoint(), p0 + Vec2{0, 85},
                       kIncomeLabelCourse)
                .OnComplete([&side, &runner, id, o, rect, s, atEnd, p0, alive = o->AliveToken()] {
                    side.log.emplace_back(side.frame, id);
                    if (alive.expired()) return;
                    switch (atEnd) {
                        case AtEnd::Removed:
                            s->Destroy(o);
                            break;
                        case AtEnd::Kept:
                            break;
                        case AtEnd::ScaleWritten:
                            o->transform().SetLocalScale({0.25f, 0.5f, 1.0f});
                            break;
                        case AtEnd::PopsAgain:
                            runner
                                .Popup(alive, o->transform(), &rect->anchoredPoint(),
                                       p0 + Vec2{0, 170}, kIncomeLabelCourse)
                                .OnComplete([&side, id, o, s, alive] {
                                    side.log.emplace_back(side.frame, 1000 + id);
                                    if (!alive.expired()) s->Destroy(o);
                                });
                            break;
                        case AtEnd::CancelsNext:
                            side.handles[static_cast<size_t>(id) + 1].Cancel();
                            side.uncompared.push_back(static_cast<size_t>(id) + 1);
                            s->Destroy(o);
                            break;
                        case AtEnd::LoadsScene:
                            side.loadScene = true;
                            break;
                    }
                }));
    }

    // Reads every label, matrix and all, on both sides; counts the labels that differ.
    void Compare(const Side& together, const Side& alone, int f, const char* when, int& differing) {
        for (size_t i = 0; i < together.labels.size(); ++i) {
            GameObject* a = together.labels[i].Get();
            GameObject* b = alone.labels[i].Get();
            ASSERT_EQ(a == nullptr, b == nullptr) << "frame " << f << ", label " << i;
            if (a == nullptr || std::ranges::count(together.uncompared, i) > 0) continue;
            shared += a->transform().sharedScale() != nullptr ? 1 : 0;
            following += together.rects[i]->anchoredPoint().rise() != nullptr ? 1 : 0;
            const Vec3 sa = a->transform().localScale();
            const Vec3 sb = b->transform().localScale();
            // Read every frame, so that a matrix kept from an earlier frame would show.
            const Vec3 wa = a->transform().localToWorldMatrix().TransformVector({1, 1, 1});
            const Vec3 wb = b->transform().localToWorldMatrix().TransformVector({1, 1, 1});
            const Vec2 pa = together.rects[i]->anchoredPosition();
            const Vec2 pb = alone.rects[i]->anchoredPosition();
            if ((!SameBits(sa, sb) || !SameBits(wa, wb) || std::memcmp(&pa, &pb, sizeof pa) != 0) &&
                differing++ < 5) {
                ADD_FAILURE() << "frame " << f << " " << when << ", label " << i
                              << ": together scale " << sltest::ShowVec(sa) << " at " << pa.x << ","
                              << pa.y << "; alone scale " << sltest::ShowVec(sb) << " at " << pb.x
                              << "," << pb.y;
            }
        }
    }

    int shared = 0;
    int following = 0;

    void Befall(Side& side, int id, Befalls what) {
        GameObject* o = side.labels[static_cast<size_t>(id)].Get();
        if (o == nullptr) return;
        switch (what) {
            case Befalls::Nothing:
                break;
            case Befalls::Cancelled:
                side.handles[static_cast<size_t>(id)].Cancel();
                break;
            case Befalls::Removed:
                scene.Destroy(o);
                break;
            case Befalls::ScaleWritten:
                o->transform().SetLocalScale({0.5f, 2.0f, 1.0f});
                break;
            case Befalls::PositionWritten:
                side.rects[static_cast<size_t>(id)]->SetAnchoredPosition({-5.0f, 7.25f});
                break;
            case Befalls::ChildAdded:
                scene.CreateObject("child", &o->transform());
                break;
        }
    }

    Vec3 pulsed_{};
};

TEST_F(PopupCourseTest, EachLabelShowsWhatItWouldAloneWhateverBefallsItsNeighbours) {
    const Vec3 grownAlready{0.001f, 0.3f, 7.0f};
    const std::vector<LabelPlan> plans = {
        {0},
        {0, Befalls::Removed, 28},    // while shrinking
        {0, Befalls::Cancelled, 5},   // while growing
        {0, Befalls::Cancelled, 25},  // while holding
        {0},
        {0, Befalls::ScaleWritten, 12},  // while rising
        {0, Befalls::ScaleWritten, 30},  // while shrinking
        {1},
        {1, Befalls::Nothing, 0, grownAlready},  // starts elsewhere than the others
        {3},
        {3, Befalls::Removed, 8},
        {3, Befalls::ChildAdded, 4},        // while growing
        {3, Befalls::ChildAdded, 27},       // while holding
        {3, Befalls::PositionWritten, 9},   // while rising
        {3, Befalls::PositionWritten, 24},  // while holding
        {3, Befalls::Removed, 14},          // in the frame the rise ends
        {3},
        {20},
        {20, Befalls::Nothing, 0, grownAlready},
        {20},
        // Their callbacks leave them be, write them, start them again or cancel a neighbour, and
        // the courses made after them take the records of the courses that handed them over.
        {22, Befalls::Nothing, 0, {}, AtEnd::Kept},
        {22, Befalls::Nothing, 0, {}, AtEnd::ScaleWritten},
        {22, Befalls::Nothing, 0, {}, AtEnd::CancelsNext},
        {22},
        {22, Befalls::Nothing, 0, {}, AtEnd::Kept},
        {22, Befalls::Nothing, 0, {}, AtEnd::PopsAgain},
        {22, Befalls::Nothing, 0, grownAlready, AtEnd::Kept},
        {23, Befalls::Removed, 70, {}, AtEnd::Kept},  // removed well after its end
        {23, Befalls::ChildAdded, 62, {}, AtEnd::Kept},
        {23, Befalls::PositionWritten, 64, {}, AtEnd::Kept},
        {23},
        {66},
        {66},
        {67},
        // A scene loaded at the frame's end, after a course that ended in its pass.
        {100, Befalls::Nothing, 0, {}, AtEnd::Kept},
        {100},
        {100, Befalls::Nothing, 0, {}, AtEnd::LoadsScene},
        {100, Befalls::Nothing, 0, {}, AtEnd::Kept},
        {150},
        {150, Befalls::Nothing, 0, {}, AtEnd::Kept},
        {151},
    };
    const std::vector<float> dts = {k60, k60, 1.0f / 30.0f, 0.0f, 0.0137f};
    Side together, alone;
    for (Side* side : {&together, &alone})
        side->parent = scene.CreateObject("canvas");

    int differing = 0;
    bool loaded = false;
    for (int f = 0; f < 200; ++f) {
        for (size_t i = 0; i < plans.size(); ++i) {
            if (plans[i].madeBefore != f) continue;
            Make(together, false, static_cast<int>(i), plans[i]);
            Make(alone, true, static_cast<int>(i), plans[i]);
        }
        for (size_t i = 0; i < plans.size(); ++i) {
            if (plans[i].what == Befalls::Nothing || plans[i].when != f) continue;
            Befall(together, static_cast<int>(i), plans[i].what);
            Befall(alone, static_cast<int>(i), plans[i].what);
        }
        scene.ProcessDestroys();
        const float dt = dts[static_cast<size_t>(f) % dts.size()];
        for (Side* side : {&together, &alone}) {
            side->frame = f;
            for (auto& runner : side->runners)
                runner->Advance(dt);
        }
        // As the renderer would, between the pass and the removals it asked for.
        Compare(together, alone, f, "before its removals", differing);
        scene.ProcessDestroys();
        ASSERT_EQ(together.loadScene, alone.loadScene) << "frame " << f;
        if (together.loadScene) {
            scene.ClearForSceneLoad();
            for (Side* side : {&together, &alone}) {
                side->loadScene = false;
                side->parent = scene.CreateObject("canvas");
            }
            loaded = true;
        }
        Compare(together, alone, f, "after them", differing);
        for (size_t i = 0; i < together.handles.size(); ++i)
            EXPECT_EQ(together.handles[i].active(), alone.handles[i].active())
                << "frame " << f << ", label " << i;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(loaded);
    EXPECT_GT(shared, 0) << "no label ever showed its course's scale";
    EXPECT_GT(following, 0) << "no label's position ever followed its course's rise";
    EXPECT_EQ(together.log, alone.log) << "callbacks ran in another order or frame";
    // The cancelled and the removed never call back; one started again calls back twice.
    EXPECT_EQ(together.log.size(), 36u);
    EXPECT_EQ(together.runners.front()->Count(), 0u);
}

}  // namespace
}  // namespace sl
