// Transforms: world values through the parent chain, directions and sibling order.
#include <gtest/gtest.h>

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
