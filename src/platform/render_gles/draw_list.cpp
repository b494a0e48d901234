// The walk over world roots, and the reuse of an unchanged root's runs from the last frame's
// lists (double-buffered, so a reused run is copied rather than walked; a mesh run that stays at
// its place is not even copied).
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
    const auto at = from.begin() + static_cast<std::ptrdiff_t>(first);
    to.insert(to.end(), at, at + static_cast<std::ptrdiff_t>(count));
}

uint32_t Size(size_t n) {
    return static_cast<uint32_t>(n);
}

}  // namespace

// Writes the new mesh list over the old one while every run lands where the old list had it or
// only over runs that are walked again; from the first run that would overwrite a kept run it
// goes on in the second buffer, copying kept runs from the first.
class DrawList::MeshPlacer {
  public:
    MeshPlacer(std::vector<MeshEntry>& list, std::vector<MeshEntry>& spare,
               const std::vector<Part>& oldParts)
        : list_(list), spare_(spare), oldParts_(oldParts) {}

    uint32_t size() const { return moved_ ? Size(spare_.size()) : cursor_; }

    // Takes the old run [first, first + count) as it stands. Its entries are intact: a run is
    // written in place only up to the start of the next kept run, and the cursor never passes
    // a kept run's start but by keeping that run.
    void Keep(uint32_t first, uint32_t count) {
        if (!moved_ && first == cursor_) {
            cursor_ += count;
            return;
        }
        MoveOver();
        AppendRun(spare_, list_, first, count);
    }

    void Put(const std::vector<MeshEntry>& run) {
        const uint32_t n = Size(run.size());
        if (!moved_ && cursor_ + n <= NextKeptStart()) {
            if (list_.size() < cursor_ + n) list_.resize(cursor_ + n);
            std::copy(run.begin(), run.end(), list_.begin() + static_cast<std::ptrdiff_t>(cursor_));
            cursor_ += n;
            return;
        }
        MoveOver();
        spare_.insert(spare_.end(), run.begin(), run.end());
    }

    void Finish() {
        if (moved_) {
            list_.swap(spare_);
        } else {
            list_.resize(cursor_);
        }
    }

  private:
    // Where the next old kept run at or after the cursor starts: writing up to there loses
    // nothing that may be kept.
    uint32_t NextKeptStart() {
        while (next_ < oldParts_.size() && oldParts_[next_].mesh0 < cursor_)
            ++next_;
        return next_ < oldParts_.size() ? oldParts_[next_].mesh0 : ~uint32_t{0};
    }
    void MoveOver() {
        if (moved_) return;
        moved_ = true;
        spare_.assign(list_.begin(), list_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    }

    std::vector<MeshEntry>& list_;
    std::vector<MeshEntry>& spare_;
    const std::vector<Part>& oldParts_;
    uint32_t cursor_ = 0;
    size_t next_ = 0;
    bool moved_ = false;
};

bool DrawList::Update(Scene& scene) {
    if (&scene == scene_ && scene.treeVersion() == treeVersion_) return false;
    if (&scene != scene_) parts_.clear();
    if (&scene != scene_ || scene.rootsVersion() != rootsVersion_) scene.GetRootObjects(roots_);
    scene_ = &scene;
    treeVersion_ = scene.treeVersion();
    rootsVersion_ = scene.rootsVersion();

    // The meshes are rebuilt in place: a run that stays where it was (the fleet behind roots that
    // changed but hold no meshes, say) is neither walked nor copied. The list goes over to the
    // second buffer only where runs shift, from that point on.
    texts_.swap(oldTexts_);
    bursts_.swap(oldBursts_);
    parts_.swap(oldParts_);
    texts_.clear();
    bursts_.clear();
    parts_.clear();
    canvases_.clear();
    camera_ = nullptr;
    MeshPlacer place{meshes_, oldMeshes_, oldParts_};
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
                  place.size(),
                  0,
                  Size(texts_.size()),
                  0,
                  Size(bursts_.size()),
                  0,
                  nullptr};
        if (old && old->version == part.version) {
            place.Keep(old->mesh0, old->meshes);
            AppendRun(texts_, oldTexts_, old->text0, old->texts);
            AppendRun(bursts_, oldBursts_, old->burst0, old->bursts);
            part.camera = old->camera;
        } else {
            partCamera_ = nullptr;
            walked_.clear();
            Walk(root->transform());
            place.Put(walked_);
            part.camera = partCamera_;
        }
        part.meshes = place.size() - part.mesh0;
        part.texts = Size(texts_.size()) - part.text0;
        part.bursts = Size(bursts_.size()) - part.burst0;
        if (!camera_) camera_ = part.camera;
        if (part.meshes + part.texts + part.bursts >= kKeptPart) parts_.push_back(part);
    }
    place.Finish();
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
            walked_.push_back(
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
