// The bone-drawing aid: node lists, bone segments and joint marks.
#include "widgets/view_skeleton.h"

#include <algorithm>

#include "platform/engine/engine.h"

#include "platform/scene/game_object.h"

namespace Helpers {

namespace {
// The same walk as the engine's component search: the node first, then each active child's
// subtree in order; a switched-off object hides its whole subtree.
void GatherActive(sl::Transform& node, std::vector<sl::Ref<sl::Transform>>& out) {
    if (!node.gameObject().activeInHierarchy()) return;
    out.emplace_back(&node);
    for (sl::Transform* child : node.children())
        GatherActive(*child, out);
}
}  // namespace

void ViewSkeleton::PopulateChildren() {
    childNodes.clear();
    if (sl::Transform* root = rootNode.Get()) GatherActive(*root, childNodes);
}

void ViewSkeleton::EnsureNodes() {
    if (childNodes.empty()) PopulateChildren();
}

void ViewSkeleton::CollectBones(std::vector<std::pair<sl::Vec3, sl::Vec3>>& out) {
    const sl::Transform* root = rootNode.Get();
    if (!root) return;
    EnsureNodes();
    for (const sl::Ref<sl::Transform>& ref : childNodes) {
        const sl::Transform* node = ref.Get();
        // A node removed since the list was filled, or one at the top of the scene, has no
        // bone to draw.
        if (!node || node == root || !node->parent()) continue;
        out.emplace_back(node->parent()->position(), node->position());
    }
}

void ViewSkeleton::CollectJoints(std::vector<SkeletonJoint>& out) {
    const sl::Transform* root = rootNode.Get();
    if (!root) return;
    EnsureNodes();
    for (const sl::Ref<sl::Transform>& ref : childNodes) {
        const sl::Transform* node = ref.Get();
        if (!node) continue;
        if (node == root) {
            out.push_back({node->position(), kRootJointSize, kRootColor});
        } else {
            out.push_back({node->position(), kJointSize, kBoneColor});
        }
    }
}

void CollectSkeletons(const sl::Scene& scene, std::vector<std::pair<sl::Vec3, sl::Vec3>>& bones,
                      std::vector<SkeletonJoint>& joints) {
    if (!ViewSkeleton::Enabled) return;
    std::vector<ViewSkeleton*> skeletons;
    for (sl::GameObject* root : scene.RootObjects())
        root->GetComponentsInChildren<ViewSkeleton>(skeletons);
    for (ViewSkeleton* skeleton : skeletons) {
        if (!skeleton->enabled()) continue;
        skeleton->CollectBones(bones);
        skeleton->CollectJoints(joints);
    }
}

}  // namespace Helpers

namespace Helpers {

void ViewSkeleton::Update() {
    if (!Enabled) return;
    std::vector<std::pair<sl::Vec3, sl::Vec3>> bones;
    std::vector<SkeletonJoint> joints;
    CollectBones(bones);
    CollectJoints(joints);
    auto& lines = engine().debugLines();
    for (const auto& [a, b] : bones)
        lines.push_back({a, b, kBoneColor});
    // A joint is drawn as a small cross of its size.
    for (const SkeletonJoint& j : joints) {
        float h = std::max(j.size, 0.05f) / 2;
        lines.push_back({j.position - sl::Vec3{h, 0, 0}, j.position + sl::Vec3{h, 0, 0}, j.color});
        lines.push_back({j.position - sl::Vec3{0, 0, h}, j.position + sl::Vec3{0, 0, h}, j.color});
    }
}

}  // namespace Helpers
