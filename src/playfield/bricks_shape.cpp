// Shape bookkeeping and rebuilding.
#include "playfield/bricks_shape.h"

#include "platform/engine/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "playfield/brick.h"

// Looks up a shape's bricks under its object on every call, so no list has to be kept in step as
// bricks break or are rebuilt. Awake hands MaxHits down to the switched-on bricks, and the label
// methods walk the same set. RebuildBricks swaps the bricks for new ones and resets both numbers
// that GetProgress divides.
std::vector<Brick*> BricksShape::Bricks() const {
    std::vector<Brick*> out;
    gameObject().GetComponentsInChildren<Brick>(out, false);
    return out;
}

int BricksShape::AllBricksCount() const {
    std::vector<Brick*> all;
    gameObject().GetComponentsInChildren<Brick>(all, true);
    int n = 0;
    // A broken brick stays under the shape until its removal, so its flag or the pending
    // destruction leaves it out.
    for (Brick* b : all)
        n += b->gameObject().destroyPending() || b->IsBroken() ? 0 : 1;
    return n;
}

void BricksShape::Awake() {
    for (Brick* b : Bricks())
        b->SetMaxHits(MaxHits);
}

void BricksShape::CreateBricksHitNumerText() {
    for (Brick* b : Bricks())
        b->CreateNumberText();
}

void BricksShape::UpdateBriksHitNumberText() {
    for (Brick* b : Bricks())
        b->UpdateHitNumberText();
}

void BricksShape::RebuildBricks() {
    sl::Scene& scene = engine().scene();
    std::vector<Brick*> left;
    // Switched-off bricks are fetched too, or they would stay beside the new ones.
    gameObject().GetComponentsInChildren<Brick>(left, true);
    for (Brick* b : left)
        scene.Destroy(&b->gameObject());
    // Built inside one build so each brick's hit points are set before its creation step.
    scene.BeginBuild();
    for (size_t i = 0; i < BrickPositions.size(); ++i) {
        sl::GameObject* brick = scene.Instantiate(BrickTemplate, &transform());
        if (!brick) continue;
        brick->transform().SetLocalPosition(BrickPositions[i]);
        // Positions past the end of the colour list keep the template's own colour.
        if (i < BrickBaseColors.size()) {
            if (auto* mr = brick->GetComponent<sl::MeshRenderer>()) {
                mr->material().SetColor(sl::prop::kBaseColor, BrickBaseColors[i]);
            }
        }
        if (Brick* b = brick->GetComponent<Brick>()) b->SetMaxHits(MaxHits);
    }
    scene.EndBuild();
    BricksCount = static_cast<int>(BrickPositions.size());
    BricksDestroyedCount = 0;
}
