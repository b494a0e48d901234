// ViewSkeleton: a drawing aid that shows the bones of a hierarchy (a root and its descendants)
// as data a debug renderer draws: line segments and marked joints. It draws nothing itself.
#pragma once

#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace Helpers {

// One joint to mark: a solid cube of edge `size` world units centred on `position`.
struct SkeletonJoint {
    sl::Vec3 position;
    float size = 0;
    sl::Color color;
};

// Gathers the bones and joints of one hierarchy for the debug renderer.
class ViewSkeleton : public sl::Component {
  public:
    // Bones are drawn only while this is on; the app sets it from its debug-draw option.
    static inline bool Enabled = false;

    static constexpr sl::Color kRootColor{0, 1, 0, 1};  // the root's joint
    static constexpr sl::Color kBoneColor{0, 0, 1, 1};  // every other joint and every bone
    static constexpr float kRootJointSize = 0.1f;
    static constexpr float kJointSize = 0.01f;

    sl::Ref<sl::Transform> rootNode;
    // The nodes to draw; filled with the root and its active descendants by the first drawing
    // that finds it empty, and kept from then on.
    std::vector<sl::Ref<sl::Transform>> childNodes;

    // Fills `childNodes` with the root and its active descendants, root first, depth first.
    void PopulateChildren();

    // One segment per node other than the root, from its parent's world position to its own.
    void CollectBones(std::vector<std::pair<sl::Vec3, sl::Vec3>>& out);
    // The root's joint (green, 0.1) when the root is in the list; every other node's joint
    // (blue, 0.01).
    void CollectJoints(std::vector<SkeletonJoint>& out);

    // While the switch is on, hands this frame's bones and joints to the engine's debug lines.
    void Update() override;

  private:
    // Fills an empty `childNodes` once, so the hierarchy is not walked again every frame.
    void EnsureNodes();
};

// Bones and joints of every active ViewSkeleton of the scene, or nothing while the switch
// is off; the debug renderer's one call per frame.
void CollectSkeletons(const sl::Scene& scene, std::vector<std::pair<sl::Vec3, sl::Vec3>>& bones,
                      std::vector<SkeletonJoint>& joints);

}  // namespace Helpers
