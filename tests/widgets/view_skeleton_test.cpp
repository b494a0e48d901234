// The bone-drawing aid: its node list, bone segments and joint marks, and the debug switch.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "widget_fixture.h"
#include "widgets/view_skeleton.h"

namespace {

using Bone = std::pair<sl::Vec3, sl::Vec3>;
using Helpers::SkeletonJoint;
using Helpers::ViewSkeleton;

// root (0,0,0)
//   a (1,0,0)
//     d (1,1,0)
//   b, switched off
//     c
class ViewSkeletonTest : public widgettest::WidgetTest {
  protected:
    void SetUp() override {
        root = &scene.CreateObject("root")->transform();
        a = &scene.CreateObject("a", root)->transform();
        a->SetLocalPosition({1, 0, 0});
        d = &scene.CreateObject("d", a)->transform();
        // The offset is local to a, so d stands at (1,1,0) in the world, the point the expected
        // bones use.
        d->SetLocalPosition({0, 1, 0});
        b = &scene.CreateObject("b", root)->transform();
        c = &scene.CreateObject("c", b)->transform();
        // Only b is switched off. c keeps its own flag, so its absence from a populated list shows
        // that a switched-off parent takes its whole branch out.
        b->gameObject().SetActive(false);
        skeleton = scene.CreateObject("Skeleton")->AddComponent<ViewSkeleton>();
        skeleton->rootNode = root;
    }
    void TearDown() override {
        // The switch is static and outlives the scene, so leaving it on would carry over into the
        // next test.
        ViewSkeleton::Enabled = false;
        WidgetTest::TearDown();
    }
    // Not a pure read: the first call on an empty node list also fills that list in the component.
    std::vector<Bone> Bones() {
        std::vector<Bone> out;
        skeleton->CollectBones(out);
        return out;
    }
    std::vector<SkeletonJoint> Joints() {
        std::vector<SkeletonJoint> out;
        skeleton->CollectJoints(out);
        return out;
    }

    sl::Transform *root = nullptr, *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    ViewSkeleton* skeleton = nullptr;
};

TEST_F(ViewSkeletonTest, PopulateTakesTheRootAndItsActiveDescendantsDepthFirst) {
    skeleton->PopulateChildren();
    std::vector<sl::Transform*> nodes;
    for (const auto& n : skeleton->childNodes)
        nodes.push_back(n.Get());
    EXPECT_EQ(nodes, (std::vector<sl::Transform*>{root, a, d}));
}

TEST_F(ViewSkeletonTest, AnEmptyListIsFilledOnceWithTheWholeActiveHierarchy) {
    // Nothing has called PopulateChildren here, so collecting must do it. A bone runs from a
    // node's parent to the node and root starts none, hence two bones for three nodes.
    EXPECT_EQ(Bones(), (std::vector<Bone>{{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}}));
    std::vector<SkeletonJoint> joints = Joints();
    ASSERT_EQ(joints.size(), 3u);
    EXPECT_EQ(joints[0].position, sl::Vec3(0, 0, 0));
    EXPECT_EQ(joints[0].color, (sl::Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(joints[0].size, 0.1f);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(joints[i].color, (sl::Color{0, 0, 1, 1}));
        EXPECT_FLOAT_EQ(joints[i].size, 0.01f);
    }
    // The list is kept: a node added afterwards is not drawn.
    EXPECT_EQ(skeleton->childNodes.size(), 3u);
    scene.CreateObject("e", d)->transform().SetLocalPosition({0, 0, 1});
    EXPECT_EQ(Bones().size(), 2u);
    EXPECT_EQ(Joints().size(), 3u);
}

TEST_F(ViewSkeletonTest, ListSetInTheSceneIsDrawnAsItStands) {
    // Without the root, so no joint is green; a switched-off node still counts when listed.
    skeleton->childNodes = {d, c, a};
    // Bones follow the list's order: a to d, then b to c, then root to a. b and c both lie at the
    // origin, and their zero-length bone is still reported.
    EXPECT_EQ(Bones(),
              (std::vector<Bone>{
                  {{1, 0, 0}, {1, 1, 0}}, {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}}));
    for (const SkeletonJoint& j : Joints())
        EXPECT_EQ(j.color, (sl::Color{0, 0, 1, 1}));
    EXPECT_EQ(skeleton->childNodes.size(), 3u);
}

TEST_F(ViewSkeletonTest, RemovedNodesAndAMissingRootDrawNothing) {
    // The list is filled while d still exists, so the later collection has to cope with an entry
    // whose node is gone.
    skeleton->PopulateChildren();
    scene.Destroy(&d->gameObject());
    Frames(1);
    EXPECT_EQ(Bones(), (std::vector<Bone>{{{0, 0, 0}, {1, 0, 0}}}));
    EXPECT_EQ(Joints().size(), 2u);

    // The list was already filled, yet without a root nothing is drawn from it.
    skeleton->rootNode = nullptr;
    EXPECT_TRUE(Bones().empty());
    EXPECT_TRUE(Joints().empty());
}

TEST_F(ViewSkeletonTest, SceneCollectionFollowsTheDebugSwitch) {
    std::vector<Bone> bones;
    std::vector<SkeletonJoint> joints;
    // The switch gates only this scene-wide collection; the other tests collect from the component
    // directly while it is off.
    Helpers::CollectSkeletons(scene, bones, joints);
    EXPECT_TRUE(bones.empty());
    EXPECT_TRUE(joints.empty());

    ViewSkeleton::Enabled = true;
    Helpers::CollectSkeletons(scene, bones, joints);
    EXPECT_EQ(bones.size(), 2u);
    EXPECT_EQ(joints.size(), 3u);
}

}  // namespace
