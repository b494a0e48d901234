// Tests for tweens written in place (a transform's scale and positions, plain fields): each must
// move its value exactly as the same tween reached through a getter and a setter does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/tween/tween_runner.h"
#include "stacked_beats.h"

namespace sl {
namespace {

// What one case animates: the same start and target on the in-place object and its twin.
struct Owner {
    // The starting values differ between the fields and between their components, so a tween that
    // mixed up two components would show in the comparison.
    float value = 0.25f;
    Vec2 anchor{3.0f, -1.0f};
    Vec3 size{1.0f, 2.0f, 0.5f};
};

// The two starters must agree on target and duration, since the test compares their results bit
// for bit. Ease, delay and loops are left out here because the test sets them on the returned
// handles.
struct PropertyCase {
    const char* name;
    // Starts the in-place tween on `o` and the accessor tween on `twin`, both to one target.
    std::function<TweenHandle(TweenRunner&, GameObject& o, Owner& fields)> inPlace;
    std::function<TweenHandle(TweenRunner&, GameObject& twin, Owner& fields)> accessor;
    // Widens whatever the case animates to a Vec3, so one comparison serves float, Vec2 and Vec3
    // values alike.
    std::function<Vec3(GameObject&, Owner&)> read;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const PropertyCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds a case for one transform property. The lambdas capture by value because the case outlives
// this call, and `get` serves both the accessor tween and the test's own reading.
PropertyCase TransformCase(const char* name, TweenProperty property, Vec3 to) {
    const auto get = [property](Transform* t) {
        switch (property) {
            case TweenProperty::LocalScale:
                return t->localScale();
            case TweenProperty::Position:
                return t->position();
            case TweenProperty::LocalPosition:
                return t->localPosition();
        }
        // Reached for a value outside the three cases. Each return must deduce to the same type,
        // here Vec3.
        return Vec3{};
    };
    const auto set = [property](Transform* t, Vec3 v) {
        switch (property) {
            case TweenProperty::LocalScale:
                t->SetLocalScale(v);
                break;
            case TweenProperty::Position:
                t->SetPosition(v);
                break;
            case TweenProperty::LocalPosition:
                t->SetLocalPosition(v);
                break;
        }
    };
    return {name,
            [property, to](TweenRunner& r, GameObject& o, Owner&) {
                return r.To(o.AliveToken(), o.transform(), property, to, 0.3f);
            },
            [get, set, to](TweenRunner& r, GameObject& o, Owner&) {
                // The setter and getter keep this raw pointer and check nothing themselves; the
                // alive token passed beside them ties the tween to the object's life.
                Transform* t = &o.transform();
                return r.To(
                    o.AliveToken(), [get, t] { return get(t); }, [set, t](Vec3 v) { set(t, v); },
                    to, 0.3f);
            },
            [get](GameObject& o, Owner&) { return get(&o.transform()); }};
}

// `time`, `random` and `screen` stand before `scene` because members are built in declaration
// order and the scene is made from them.
class TweenPropertyTest : public ::testing::TestWithParam<PropertyCase> {
  protected:
    Time time;
    Random random{1};
    Screen screen;
    Scene scene{time, random, screen};
};

// Under a moved, scaled parent, with a delay, a curve that overshoots and ping-pong runs.
TEST_P(TweenPropertyTest, MovesLikeTheSameTweenThroughAccessors) {
    const PropertyCase& c = GetParam();
    GameObject* parent = scene.CreateObject("parent");
    // With this offset and uneven scale, world and local positions differ. A child at local (0.5,
    // 1, -0.5) sits at world (2.5, 0.75, -4.5), so a mix-up of the two properties would show.
    parent->transform().SetPosition({1.5f, 0.25f, -3.0f});
    parent->transform().SetLocalScale({2.0f, 0.5f, 3.0f});
    GameObject* o = scene.CreateObject("in place", &parent->transform());
    GameObject* twin = scene.CreateObject("twin", &parent->transform());
    // The field tweens hold pointers into these, while their token belongs to the GameObject. They
    // are declared before the runner so that they outlive it.
    Owner fields;
    Owner twinFields;
    for (GameObject* g : {o, twin}) {
        g->transform().SetLocalPosition({0.5f, 1.0f, -0.5f});
        g->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }

    TweenRunner runner;
    int done = 0;
    int twinDone = 0;
    // Both chains must stay identical. Delay and runs take 0.05 + 3 * 0.3 = 0.95 s, about 57
    // frames at 1/60 s, so the 70 frames below also cover the time after the end.
    c.inPlace(runner, *o, fields)
        .SetEase(Ease::OutBack)
        .SetDelay(0.05f)
        .SetLoops(3, LoopType::PingPong)
        .OnComplete([&] { ++done; });
    c.accessor(runner, *twin, twinFields)
        .SetEase(Ease::OutBack)
        .SetDelay(0.05f)
        .SetLoops(3, LoopType::PingPong)
        .OnComplete([&] { ++twinDone; });

    // Guards against an empty pass: two tweens that both stood still would match on all frames.
    bool moved = false;
    const Vec3 first = c.read(*o, fields);
    for (int f = 0; f < 70; ++f) {
        // One Advance moves both tweens, so they get the same time steps and round alike.
        runner.Advance(1.0f / 60.0f);
        const Vec3 got = c.read(*o, fields);
        moved = moved || !sltest::SameBits(got, first);
        ASSERT_TRUE(sltest::SameBits(got, c.read(*twin, twinFields)))
            << "frame " << f << ": " << sltest::ShowVec(got) << " against "
            << sltest::ShowVec(c.read(*twin, twinFields));
    }
    EXPECT_TRUE(moved);
    // Three ping-pong runs still count as one completion.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(twinDone, 1);
    EXPECT_EQ(runner.Count(), 0u);
}

// The last argument turns each case name into a test name suffix, so names must be unique and use
// plain letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenPropertyTest,
    ::testing::Values(
        TransformCase("LocalScale", TweenProperty::LocalScale, {1.3f, 0.7f, 2.0f}),
        TransformCase("Position", TweenProperty::Position, {-2.0f, 4.0f, 0.3f}),
        TransformCase("LocalPosition", TweenProperty::LocalPosition, {-2.0f, 4.0f, 0.3f}),
        PropertyCase{"FloatField",
                     [](TweenRunner& r, GameObject& o, Owner& f) {
                         return r.To(o.AliveToken(), &f.value, 7.5f, 0.3f);
                     },
                     [](TweenRunner& r, GameObject& o, Owner& f) {
                         // Copies the pointer into the lambdas, since the parameter `f` is gone by
                         // the time they run; the Owner it refers to lives in the test body.
                         float* v = &f.value;
                         return r.To(
                             o.AliveToken(), [v] { return *v; }, [v](float x) { *v = x; }, 7.5f,
                             0.3f);
                     },
                     [](GameObject&, Owner& f) {
                         // The unused components stay zero on both sides, so they can neither hide
                         // a difference nor count as movement.
                         return Vec3{f.value, 0.0f, 0.0f};
                     }},
        PropertyCase{"Vec2Field",
                     [](TweenRunner& r, GameObject& o, Owner& f) {
                         return r.To(o.AliveToken(), &f.anchor, Vec2{-4.0f, 9.0f}, 0.3f);
                     },
                     [](TweenRunner& r, GameObject& o, Owner& f) {
                         Vec2* v = &f.anchor;
                         return r.To(
                             o.AliveToken(), [v] { return *v; }, [v](Vec2 x) { *v = x; },
                             Vec2{-4.0f, 9.0f}, 0.3f);
                     },
                     [](GameObject&, Owner& f) {
                         return Vec3{f.anchor.x, f.anchor.y, 0.0f};
                     }},
        PropertyCase{"Vec3Field",
                     [](TweenRunner& r, GameObject& o, Owner& f) {
                         return r.To(o.AliveToken(), &f.size, Vec3{0.0f, 5.0f, -1.0f}, 0.3f);
                     },
                     [](TweenRunner& r, GameObject& o, Owner& f) {
                         Vec3* v = &f.size;
                         return r.To(
                             o.AliveToken(), [v] { return *v; }, [v](Vec3 x) { *v = x; },
                             Vec3{0.0f, 5.0f, -1.0f}, 0.3f);
                     },
                     [](GameObject&, Owner& f) { return f.size; }}),
    [](const ::testing::TestParamInfo<PropertyCase>& p) { return std::string(p.param.name); });

// An in-place tween of a removed object writes nothing more: its pointer is never followed.
TEST(TweenPropertyLifeTest, RemovedObjectIsNotWritten) {
    Time time;
    Random random{1};
    Screen screen;
    Scene scene{time, random, screen};
    TweenRunner runner;
    GameObject* o = scene.CreateObject("o");
    int completions = 0;
    runner.To(o->AliveToken(), o->transform(), TweenProperty::LocalScale, {2, 2, 2}, 0.5f)
        .OnComplete([&] { ++completions; });
    // Runs half of the 0.5 s first, so the tween has already started writing when its object goes.
    runner.Advance(0.25f);
    scene.Destroy(o);
    scene.ProcessDestroys();
    // 0.25 + 0.5 s is past the tween's end, so a tween still alive would have completed here. The
    // zero completions below therefore mean it was dropped, not that it was still waiting.
    runner.Advance(0.5f);  // under the sanitizer, a write here would touch freed memory
    EXPECT_EQ(runner.Count(), 0u);
    EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace sl
