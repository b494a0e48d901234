// The walk over world roots, and the reuse of an unchanged root's runs from the last frame's
// lists (double-buffered, so a reused run is copied rather than walked).
#include "platform/render_gles/draw_list.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render_gles/child_walk.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace sl {

namespace {

template <class T>
void AppendRun(std::vector<T>& to, const std::vector<T>& from, uint32_t first, uint32_t count) {
    to.insert(to.end(), from.begin() + first, from.begin() + first + count);
}

uint32_t Size(size_t n) {
    return static_cast<uint32_t>(n);
}

}  // namespace

bool DrawList::Update(Scene& scene) {
    if (&scene == scene_ && scene.treeVersion() == treeVersion_) return false;
    if (&scene != scene_) parts_.clear();
    if (&scene != scene_ || scene.rootsVersion() != rootsVersion_) scene.GetRootObjects(roots_);
    scene_ = &scene;
    treeVersion_ = scene.treeVersion();
    rootsVersion_ = scene.rootsVersion();

    meshes_.swap(oldMeshes_);
    texts_.swap(oldTexts_);
    bursts_.swap(oldBursts_);
    parts_.swap(oldParts_);
    meshes_.clear();
    texts_.clear();
    bursts_.clear();
    parts_.clear();
    canvases_.clear();
    camera_ = nullptr;
    for (GameObject* root : roots_) {
        if (!root->activeInHierarchy()) continue;
        // The first canvas on the root, as GetComponent finds it; an active object's components
        // are never removed ones.
        Canvas* canvas = nullptr;
        for (const auto& c : root->components()) {
            if (roles_.Of(*c) & kRoleCanvas) {
                canvas = static_cast<Canvas*>(c.get());
                break;
            }
        }
        if (canvas && canvas->enabled()) {
            canvases_.push_back(canvas);
            continue;
        }
        // The remembered roots are few: a look along them costs less than a table.
        const Part* old = nullptr;
        for (const Part& p : oldParts_) {
            if (p.root == root) {
                old = &p;
                break;
            }
        }
        Part part{root,
                  root->subtreeVersion(),
                  Size(meshes_.size()),
                  0,
                  Size(texts_.size()),
                  0,
                  Size(bursts_.size()),
                  0,
                  nullptr};
        if (old && old->version == part.version) {
            AppendRun(meshes_, oldMeshes_, old->mesh0, old->meshes);
            AppendRun(texts_, oldTexts_, old->text0, old->texts);
            AppendRun(bursts_, oldBursts_, old->burst0, old->bursts);
            part.camera = old->camera;
        } else {
            partCamera_ = nullptr;
            Walk(root->transform());
            part.camera = partCamera_;
        }
        part.meshes = Size(meshes_.size()) - part.mesh0;
        part.texts = Size(texts_.size()) - part.text0;
        part.bursts = Size(bursts_.size()) - part.burst0;
        if (!camera_) camera_ = part.camera;
        if (part.meshes + part.texts + part.bursts >= kKeptPart) parts_.push_back(part);
    }
    return true;
}

void DrawList::Walk(Transform& t) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    bool hasRect = false;
    const Text* text = nullptr;
    for (const auto& c : o.components()) {
        Component& comp = *c;
        const uint8_t role = roles_.Of(comp);
        if (role == 0 || !comp.isActiveAndEnabled()) continue;
        // One role each, in this order, should a type ever have two.
        if (role & kRoleMesh) {
            meshes_.push_back(
                {static_cast<MeshRenderer*>(&comp), &t, t.parent(), MeshEntry::kUnread, {}});
        } else if (role & kRoleBurst) {
            bursts_.push_back(static_cast<ParticleBurst*>(&comp));
        } else if (role & kRoleText) {
            text = static_cast<Text*>(&comp);
        } else if (role & kRoleRect) {
            hasRect = true;
        } else if (role & kRoleCamera) {
            if (!partCamera_) partCamera_ = static_cast<Camera*>(&comp);
        }
    }
    // A text with a widget rectangle belongs to a canvas; one without lies on the field.
    if (text && !hasRect) texts_.push_back(text);
    VisitChildrenAhead(t, [this](Transform& child) { Walk(child); });
}

}  // namespace sl
