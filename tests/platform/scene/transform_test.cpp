// Transforms: world values through the parent chain, directions and sibling order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

using namespace sltest;
using sl::Vec3;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldPositionGoesThroughParentScaleAndRotation) {
    sl::Transform& parent = scene.CreateObject("p")->transform();
    sl::Transform& child = scene.CreateObject("c", &parent)->transform();
    parent.SetLocalPosition({1, 0, 2});
    parent.SetLocalScale({2, 2, 2});
    parent.SetLocalEulerAngles({0, 90, 0});  // +z turns to +x
    child.SetLocalPosition({0, 0, 1});
    ExpectNear(child.position(), {3, 0, 2});
    child.SetPosition({1, 5, 2});
    ExpectNear(child.localPosition(), {0, 2.5f, 0});
    ExpectNear(child.position(), {1, 5, 2});
    ExpectNear(child.lossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPositionWhenAsked) {
    sl::Transform& a = scene.CreateObject("a")->transform();
    sl::Transform& b = scene.CreateObject("b")->transform();
    sl::Transform& c = scene.CreateObject("c")->transform();
    a.SetLocalPosition({10, 0, 0});
    c.SetLocalPosition({1, 1, 1});
    c.SetParent(&a);
    ExpectNear(c.position(), {1, 1, 1});
    c.SetParent(&b, false);
    ExpectNear(c.localPosition(), {-9, 1, 1});
}

TEST_F(TransformTest, ForwardFollowsTheRotationAndCanBeSet) {
    sl::Transform& t = scene.CreateObject("t")->transform();
    ExpectNear(t.forward(), {0, 0, 1});
    t.SetForward({0, 0, -5});
    ExpectNear(t.forward(), {0, 0, -1});
    t.SetForward({1, 0, 1});
    ExpectNear(t.forward(), {0.70710678f, 0, 0.70710678f});
    t.SetLocalEulerAngles({90, 180, 0});  // a label lying flat, read from above
    ExpectNear(t.forward(), {0, -1, 0});
}

TEST_F(TransformTest, ChildrenKeepOrderAndMoveToTheEnd) {
    sl::Transform& p = scene.CreateObject("p")->transform();
    sl::Transform& a = scene.CreateObject("a", &p)->transform();
    sl::Transform& b = scene.CreateObject("b", &p)->transform();
    sl::Transform& c = scene.CreateObject("c", &p)->transform();
    EXPECT_EQ(b.GetSiblingIndex(), 1);
    a.SetAsLastSibling();
    EXPECT_EQ(p.GetChild(0), &b);
    EXPECT_EQ(p.GetChild(2), &a);
    EXPECT_TRUE(c.IsChildOf(p));
    EXPECT_FALSE(p.IsChildOf(c));
}

namespace {
std::vector<std::string> ChildNames(const sl::Transform& t) {
    std::vector<std::string> names;
    for (sl::Transform* c : t.children())
        names.push_back(c->gameObject().name());
    return names;
}
}  // namespace

TEST_F(TransformTest, TakingAnyChildAwayKeepsTheOthersInOrder) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* taken;
        Names left;
    };
    for (const Case& test : {Case{"a", {"b", "c"}}, Case{"b", {"a", "c"}}, Case{"c", {"a", "b"}}}) {
        SCOPED_TRACE(test.taken);
        sl::Transform& p = scene.CreateObject("p")->transform();
        sl::Transform& elsewhere = scene.CreateObject("elsewhere")->transform();
        for (const char* name : {"a", "b", "c"})
            scene.CreateObject(name, &p);
        sl::Transform* taken = nullptr;
        for (sl::Transform* c : p.children()) {
            if (c->gameObject().name() == test.taken) taken = c;
        }
        taken->SetParent(&elsewhere);
        EXPECT_EQ(ChildNames(p), test.left);
        EXPECT_EQ(p.childCount(), 2);
        EXPECT_EQ(p.children().front()->gameObject().name(), test.left.front());
        EXPECT_EQ(p.children().back()->gameObject().name(), test.left.back());
        EXPECT_EQ(p.GetChild(1)->GetSiblingIndex(), 1);
        EXPECT_EQ(taken->GetSiblingIndex(), 0);

        taken->SetParent(&p);  // comes back last
        EXPECT_EQ(ChildNames(p).back(), test.taken);
        taken->SetParent(nullptr);
        taken->SetAsLastSibling();  // a root has no siblings to move past
        EXPECT_EQ(ChildNames(p), test.left);
        scene.Clear();
    }
}

TEST_F(TransformTest, SafeWalkVisitsTheChildrenAsTheyStoodWhileTheWalkMovesThem) {
    sl::Transform& p = scene.CreateObject("p")->transform();
    sl::Transform& q = scene.CreateObject("q")->transform();
    for (const char* name : {"a", "b", "c", "d"})
        scene.CreateObject(name, &p);
    scene.CreateObject("q1", &q);
    std::vector<std::string> visited;
    p.VisitChildrenSafely([&](sl::Transform* c) {
        visited.push_back(c->gameObject().name());
        // Each visit moves itself and the sibling after it away, and walks another parent.
        sl::Transform* next = nullptr;
        for (sl::Transform* s : p.children()) {
            if (s->GetSiblingIndex() == c->GetSiblingIndex() + 1) next = s;
        }
        c->SetParent(&q);
        if (next) next->SetParent(&q);
        q.VisitChildrenSafely(
            [&](sl::Transform* inner) { visited.push_back("  " + inner->gameObject().name()); });
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"a",   "  q1", "  a",  "  b", "b",   "  q1", "  a",
                                                 "  b", "c",    "  q1", "  a", "  b", "  c",  "  d",
                                                 "d",   "  q1", "  a",  "  b", "  c", "  d"}));
    EXPECT_TRUE(p.children().empty());
    EXPECT_EQ(ChildNames(q), (std::vector<std::string>{"q1", "a", "b", "c", "d"}));
}

TEST_F(TransformTest, CachedMatricesFollowEveryWriteWhateverWasReadBetween) {
    // Writes that find a matrix already stale leave its subtree alone, so a stale cache would
    // show only after some mix of reads, writes and moves between parents at several depths.
    // A fixed walk of random steps over two chains compares every world value with the sum of
    // the local positions up the chain (translations only, so both sums are exact in floats).
    std::vector<sl::Transform*> t;
    t.push_back(&scene.CreateObject("a")->transform());
    t.push_back(&scene.CreateObject("b", t[0])->transform());
    t.push_back(&scene.CreateObject("c", t[1])->transform());
    t.push_back(&scene.CreateObject("d", t[2])->transform());
    t.push_back(&scene.CreateObject("e")->transform());
    t.push_back(&scene.CreateObject("f", t[4])->transform());
    auto expected = [](const sl::Transform* x) {
        Vec3 sum;
        for (; x; x = x->parent())
            sum = sum + x->localPosition();
        return sum;
    };
    uint32_t state = 12345;
    auto next = [&](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    for (int step = 0; step < 4000; ++step) {
        sl::Transform* x = t[next(uint32_t(t.size()))];
        switch (next(5)) {
            case 0:
                x->SetLocalPosition({float(next(16)), float(next(16)), float(next(16))});
                break;
            case 1:
                x->SetPosition({float(next(64)), 0, float(next(64))});
                break;
            case 2: {
                // c moves between the chains, taking d with it, and keeps either its world or
                // its local position.
                sl::Transform* parent = next(2) ? t[1] : t[5];
                t[2]->SetParent(parent, next(2) != 0);
                break;
            }
            case 3:
                (void)x->worldToLocalMatrix();
                break;
            default:
                ASSERT_EQ(x->position(), expected(x)) << "step " << step;
                ASSERT_EQ(x->localToWorldMatrix().TransformPoint({}), expected(x))
                    << "step " << step;
        }
    }
}

// A shared scale is seen by every reader, and the matrices built from it never lag behind it
// even when the writer tells the transform nothing.
TEST_F(TransformTest, ASharedScaleIsWhatEveryReaderSees) {
    sl::Transform& parent = scene.CreateObject("p")->transform();
    sl::Transform& t = scene.CreateObject("t", &parent)->transform();
    parent.SetLocalScale({2, 2, 2});
    t.SetLocalPosition({1, 0, 0});
    sl::SharedScale shared{{0.5f, 0.25f, 1}};
    ASSERT_TRUE(t.ShareScale(shared));
    EXPECT_EQ(t.sharedScale(), &shared);
    ExpectNear(t.localScale(), {0.5f, 0.25f, 1});
    ExpectNear(t.localToWorldMatrix().TransformVector({1, 1, 1}), {1, 0.5f, 2});
    shared.value = {3, 3, 3};  // read once already: a cached matrix would now be stale
    ExpectNear(t.localToWorldMatrix().TransformVector({1, 1, 1}), {6, 6, 6});
    ExpectNear(t.worldToLocalMatrix().TransformVector({6, 6, 6}), {1, 1, 1});
    ExpectNear(t.lossyScale(), {6, 6, 6});
    EXPECT_EQ(shared.released, 0u);
    EXPECT_FALSE(parent.ShareScale(shared)) << "a parent's children cache matrices built on it";
    ExpectNear(parent.localScale(), {2, 2, 2});
    t.KeepScale();  // the shared value goes before the scene does
}

struct SettleCase {
    const char* name;
    void (*settle)(sl::Scene& scene, sl::Transform& t);
    bool writes;        // the settling write leaves its own value
    bool gone = false;  // the transform is no more, so only the count is left to see
};

class SharedScaleSettleTest : public EngineTest,
                              public ::testing::WithParamInterface<SettleCase> {};

TEST_P(SharedScaleSettleTest, KeepsTheValueShownThenAndCountsTheRelease) {
    sl::Transform& t = scene.CreateObject("t")->transform();
    sl::SharedScale shared{{0.5f, 0.5f, 0.5f}};
    ASSERT_TRUE(t.ShareScale(shared));
    (void)t.localToWorldMatrix();
    shared.value = {0.75f, 0.75f, 0.75f};
    GetParam().settle(scene, t);
    EXPECT_EQ(shared.released, 1u);
    if (GetParam().gone) return;
    EXPECT_EQ(t.sharedScale(), nullptr);
    shared.value = {9, 9, 9};  // no longer seen
    const Vec3 kept = GetParam().writes ? Vec3{4, 4, 4} : Vec3{0.75f, 0.75f, 0.75f};
    ExpectNear(t.localScale(), kept);
    ExpectNear(t.localToWorldMatrix().TransformVector({1, 1, 1}), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Settlers, SharedScaleSettleTest,
    ::testing::Values(
        SettleCase{"ScaleWritten",
                   [](sl::Scene&, sl::Transform& x) {
                       x.SetLocalScale({4, 4, 4});
                   },
                   true},
        SettleCase{"ChildAdded",
                   [](sl::Scene& s, sl::Transform& x) { s.CreateObject("child", &x); }, false},
        SettleCase{"ChildMovedUnder",
                   [](sl::Scene& s, sl::Transform& x) {
                       s.CreateObject("child")->transform().SetParent(&x);
                   },
                   false},
        SettleCase{"Removed",
                   [](sl::Scene& s, sl::Transform& x) {
                       s.Destroy(&x.gameObject());
                       s.ProcessDestroys();
                   },
                   false, true}),
    [](const ::testing::TestParamInfo<SettleCase>& p) { return std::string(p.param.name); });
