// What a scene draws, in tree order, kept between frames: a root's share is walked again only
// when something in its tree changed, so a frame with a hundred thousand unchanged balls reads
// their list instead of their objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render_gles/component_roles.h"
#include "platform/render_gles/sphere_batch.h"

namespace sl {

class Camera;
class Canvas;
class GameObject;
class MeshRenderer;
class ParticleBurst;
class Scene;
class Text;
class Transform;

// A mesh in the list, with its object's transform and that transform's parent (both stand while
// the tree does), the colour the renderer last read from its material (as the sphere shaders
// read it) and the material's version then: a frame over a hundred thousand balls whose looks
// stand reads, for each, the mesh's kind and version and the transform's local values, with no
// lookup by name and no walk to the object.
struct MeshEntry {
    static constexpr uint64_t kUnread = ~uint64_t{0};
    MeshRenderer* mesh = nullptr;
    const Transform* transform = nullptr;
    const Transform* parent = nullptr;
    uint64_t lookVersion = kUnread;
    SphereColor color{};
};

// The drawables of a scene's active objects: meshes, texts lying on the field, particle bursts
// and the first camera of the world roots, and the enabled canvases among the roots. Pointers
// hold until the scene's tree next changes; Update is called before each use.
class DrawList {
  public:
    // Brings the lists up to date with `scene`; true when any part of the tree was walked.
    bool Update(Scene& scene);

    // The renderer writes the looks it reads into the entries; they travel with the list.
    std::vector<MeshEntry>& meshes() { return meshes_; }
    const std::vector<const Text*>& worldTexts() const { return texts_; }
    const std::vector<const ParticleBurst*>& bursts() const { return bursts_; }
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    Camera* camera() const { return camera_; }

    // A root whose tree holds at least this many drawables is remembered with its version;
    // smaller ones cost no more to walk than to look up.
    static constexpr size_t kKeptPart = 64;

  private:
    // One root's run in each list, as of the root's subtree version.
    struct Part {
        const GameObject* root;
        uint64_t version;
        uint32_t mesh0, meshes, text0, texts, burst0, bursts;
        Camera* camera;
    };
    class MeshPlacer;
    void Walk(Transform& t);

    const Scene* scene_ = nullptr;
    uint64_t treeVersion_ = 0, rootsVersion_ = 0;
    std::vector<GameObject*> roots_;
    std::vector<MeshEntry> meshes_, oldMeshes_, walked_;
    std::vector<const Text*> texts_, oldTexts_;
    std::vector<const ParticleBurst*> bursts_, oldBursts_;
    std::vector<Canvas*> canvases_;
    std::vector<Part> parts_, oldParts_;
    Camera* camera_ = nullptr;
    Camera* partCamera_ = nullptr;
    ComponentRoles roles_;
};

}  // namespace sl
