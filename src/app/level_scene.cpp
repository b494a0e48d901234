// The scene of one level, object by object, with every reference wired before any creation
// step runs (the whole build is one engine build); the HUD comes from hud/hud_layout.h.
#include "app/level_scene.h"

#include <algorithm>
#include <cmath>

#include "app/autoplayer.h"
#include "art/cursor.h"
#include "art/sounds.h"
#include "core/game_controller.h"
#include "core/game_states.h"
#include "core/startup_services.h"
#include "hud/canvas_builders.h"
#include "hud/hud_layout.h"
#include "hud/main_canvas.h"
#include "platform/physics/physics_bridge.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"
#include "playfield/audio_manager.h"
#include "playfield/ball.h"
#include "playfield/balls_controller.h"
#include "playfield/brick.h"
#include "playfield/bricks_controller.h"
#include "playfield/main_camera.h"
#include "widgets/view_skeleton.h"

namespace {

using sl::Color;
using sl::GameObject;
using sl::Vec3;

using hud::AddText;
using hud::Child;
using hud::kGold;

// Palette: deep navy field, soft light walls; the HUD's gold for money.
constexpr Color kBackground{0.06f, 0.07f, 0.15f, 1};
constexpr Color kWall{0.20f, 0.23f, 0.40f, 1};

constexpr float kSpawnZ = -7.2f;
constexpr float kBallDiameter = 0.36f;
constexpr float kShapeTopZ = 7.3f;

sl::Template Burst(const std::string& name, sl::ParticleShape shape, int count, float lifetime,
                   float speedMin, float speedMax, float spread, Color from, Color to,
                   float sizeMin, float sizeMax, const char* sprite = "white") {
    sl::ParticleSettings settings;
    settings.shape = shape;
    settings.sprite = sprite;
    settings.count = count;
    settings.lifetime = lifetime;
    settings.speedMin = speedMin;
    settings.speedMax = speedMax;
    settings.spreadDegrees = spread;
    settings.color = from;
    settings.endColor = to;
    settings.sizeMin = sizeMin;
    settings.sizeMax = sizeMax;
    // Kept once here: each burst made per contact holds their address.
    const sl::KeptParticleSettings kept(settings);
    return sl::Template(name,
                        [kept](GameObject& root) { root.AddComponent<sl::ParticleBurst>(kept); });
}

Color ToColor(const float c[4]) {
    return {c[0], c[1], c[2], c[3]};
}

// Towards white by `t`: the debris and highlights stay light over a dark field.
Color Lighter(Color c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

void BuildCamera(sl::Scene& scene, Color background) {
    GameObject* cam = scene.CreateObject("Main Camera");
    // Looking straight down, with room above the field for the top bar and below it for the
    // upgrade buttons.
    cam->transform().SetPosition({0, 20, -0.55f});
    cam->transform().SetLocalEulerAngles({90, 0, 0});
    auto* c = cam->AddComponent<sl::Camera>();
    c->orthographic = true;
    c->orthographicSize = 11.2f;
    c->backgroundColor = background;
    cam->AddComponent<MainCamera>();
}

void BuildWalls(sl::Scene& scene, Color wall) {
    GameObject* walls = scene.CreateObject("Walls");
    // Thick walls, so even the fastest ball cannot cross one in a single physics step.
    constexpr float t = 4;
    struct W {
        const char* name;
        Vec3 pos, size;
    };
    const W list[] = {
        {"WallLeft", {-kFieldHalfWidth - t / 2, 0, 0}, {t, 1, 2 * kFieldHalfDepth + 2 * t}},
        {"WallRight", {kFieldHalfWidth + t / 2, 0, 0}, {t, 1, 2 * kFieldHalfDepth + 2 * t}},
        {"WallTop", {0, 0, kFieldHalfDepth + t / 2}, {2 * kFieldHalfWidth, 1, t}},
        {"WallBottom", {0, 0, -kFieldHalfDepth - t / 2}, {2 * kFieldHalfWidth, 1, t}},
    };
    for (const W& w : list) {
        GameObject* o = Child(scene, walls, w.name);
        o->SetTag("Wall");
        o->transform().SetLocalPosition(w.pos);
        o->transform().SetLocalScale(w.size);
        auto* mr = o->AddComponent<sl::MeshRenderer>(sl::MeshKind::Box);
        mr->material().SetColor(sl::prop::kColor, wall);
        mr->material().SetColor(sl::prop::kBaseColor, wall);
        o->AddComponent<sl::BoxCollider>();
    }
}

sl::Template BallTemplate(Color ballColor) {
    return sl::Template("Ball", [ballColor](GameObject& root) {
        sl::Scene& scene = root.scene();
        root.SetTag("Ball");
        root.transform().SetLocalScale({kBallDiameter, kBallDiameter, kBallDiameter});
        auto* mesh = root.AddComponent<sl::MeshRenderer>(sl::MeshKind::Sphere);
        mesh->material().SetColor(sl::prop::kColor, ballColor);
        auto* body = root.AddComponent<sl::SphereBody>();
        body->radius = kBallDiameter / 2;
        GameObject* label = Child(scene, &root, "LevelText");
        label->transform().SetLocalEulerAngles({90, 0, 0});
        label->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
        // The ball's level is kept on its label for inspection; at this size it is not drawn.
        sl::Text* text = AddText(label, "", 40, {1, 1, 1, 0});
        auto* ball = root.AddComponent<Ball>();
        ball->LevelText = text;
        ball->Mesh = mesh;
        ball->VFX_NewBall = Burst("VFX_NewBall", sl::ParticleShape::Ring, 1, 0.45f, 0, 0, 360,
                                  {1, 1, 1, 0.9f}, {1, 1, 1, 0}, 0.9f, 0.9f);
    });
}

void BuildBalls(sl::Scene& scene, const LevelData& level) {
    GameObject* fleet = scene.CreateObject("BallsController");
    GameObject* spawn = Child(scene, nullptr, "SpawnPos");
    spawn->transform().SetPosition({0, 0, kSpawnZ});
    auto* bc = fleet->AddComponent<BallsController>();
    Color c{level.ballColor[0], level.ballColor[1], level.ballColor[2], level.ballColor[3]};
    bc->BallTemplate = BallTemplate(c);
    bc->SpawnPos = &spawn->transform();
    bc->BallColor = c;
    // The bounds are for the ball's centre: one radius inside the walls' faces, so that a ball
    // the safety net catches touches a wall instead of sinking half into it.
    constexpr float r = kBallDiameter / 2;
    bc->FieldMin = {-kFieldHalfWidth + r, -kFieldHalfDepth + r};
    bc->FieldMax = {kFieldHalfWidth - r, kFieldHalfDepth - r};
}

sl::Template BrickTemplate() {
    return sl::Template("Brick", [](GameObject& root) {
        root.SetTag("Brick");
        auto* mr = root.AddComponent<sl::MeshRenderer>(sl::MeshKind::Box);
        mr->material().SetColor(sl::prop::kColor, {1, 1, 1, 1});
        mr->material().SetFloat(sl::prop::kVertexColorAlpha, 0);
        mr->material().SetTextureOffset(sl::prop::kMainTex, {0, 0});
        root.AddComponent<sl::BoxCollider>();
        root.AddComponent<Brick>();
    });
}

void BuildBricks(sl::Scene& scene, const LevelData& level, int levelNumber) {
    GameObject* ctrl = scene.CreateObject("BricksController");
    auto* bc = ctrl->AddComponent<BricksController>();
    bc->HitPointsLevel = levelNumber;
    // The shipped levels' hit points grow with the square of the level number; past the last
    // scene the repeated scenes keep to that curve.
    bc->HitPointsExponent = 2;
    // With --debug-draw, the shapes' tree is drawn as bones: controller, shapes, bricks.
    ctrl->AddComponent<Helpers::ViewSkeleton>()->rootNode = &ctrl->transform();
    bc->EnableNumbers = level.enableNumbers;
    bc->EnableCracks = level.enableCracks;
    bc->BrickNumberTextTemplate = sl::Template("BrickNumber", [](GameObject& root) {
        auto* t = AddText(&root, "", 52, {1, 1, 1, 0.95f});
        t->align = sl::TextAlign::Center;
        t->outline = true;
    });
    bc->VFX_BrickShutter = Burst("VFX_BrickShutter", sl::ParticleShape::Spark, 6, 0.28f, 3, 6, 80,
                                 {1, 0.95f, 0.7f, 1}, {1, 0.6f, 0.2f, 0}, 0.05f, 0.1f);
    // Debris in the level's own brick colours, light to the end, so it reads over the field.
    Color debrisFrom{1, 1, 1, 1}, debrisTo{1, 0.85f, 0.7f, 0};
    if (level.palette) {
        debrisFrom = Lighter(ToColor(level.palette->brickTop), 0.35f);
        debrisTo = Lighter(ToColor(level.palette->brickBottom), 0.2f);
        debrisTo.a = 0;
    }
    bc->VFX_BrickDestruction = Burst("VFX_BrickDestruction", sl::ParticleShape::Square, 10, 0.5f,
                                     1.5f, 4, 360, debrisFrom, debrisTo, 0.08f, 0.18f);
    sl::Template brick = BrickTemplate();
    for (const ShapeData& s : level.shapes) {
        GameObject* so = Child(scene, ctrl, "Shape_" + s.name);
        float cell = std::min(
            {0.7f, 8.6f / static_cast<float>(s.columns), 8.8f / static_cast<float>(s.rows)});
        float height = static_cast<float>(s.rows) * cell;
        // Bricks sit at whole cell positions; the shape's scale makes a cell one brick.
        so->transform().SetLocalPosition({0, 0, kShapeTopZ - height / 2});
        so->transform().SetLocalScale({cell, 0.5f, cell});
        auto* shape = so->AddComponent<BricksShape>();
        shape->MaxHits = s.maxHits;
        shape->BrickTemplate = brick;
        for (auto [col, row] : s.cells) {
            shape->BrickPositions.push_back(
                {static_cast<float>(col) - (static_cast<float>(s.columns) - 1) / 2, 0,
                 (static_cast<float>(s.rows) - 1) / 2 - static_cast<float>(row)});
            if (level.palette) {
                // The level's gradient from the shape's top row to its bottom row, with a small
                // change from brick to brick so the shape reads as a mosaic.
                const float t =
                    s.rows > 1 ? static_cast<float>(row) / static_cast<float>(s.rows - 1) : 0.5f;
                Color top = ToColor(level.palette->brickTop);
                Color bottom = ToColor(level.palette->brickBottom);
                const unsigned h =
                    static_cast<unsigned>(col) * 73856093u ^ static_cast<unsigned>(row) * 19349663u;
                const float jitter = 0.95f + 0.08f * static_cast<float>(h % 101u) / 100.f;
                auto mix = [&](float a, float b) {
                    return std::min(1.f, (a + (b - a) * t) * jitter);
                };
                shape->BrickBaseColors.push_back(
                    {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 1});
            }
        }
        shape->RebuildBricks();
        bc->BricksShapeList.push_back(shape);
    }
}

GameObject* BuildGameController(sl::Scene& scene, const LevelData& level, const GameClips& clips) {
    GameObject* o = scene.CreateObject("GameController");
    auto track = [&](const char* name, const std::optional<TrackData>& data, float price,
                     float mult) {
        GameObject* t = Child(scene, o, name);
        auto* inc = t->AddComponent<IncrementSystem>();
        inc->Price = data ? data->price : price;
        inc->Multiplier = data ? data->multiplier : mult;
        return inc;
    };
    auto* add = track("Add", level.add, 25, 1.12f);
    auto* power = track("Power", level.power, 60, 1.15f);
    auto* income = track("Income", level.income, 40, 1.12f);
    auto* gc = o->AddComponent<GameController>();
    gc->AddIncrementSystem = add;
    gc->PowerIncrementSystem = power;
    gc->IncomeIncrementSystem = income;
    gc->SFX_BallBrickHit = clips.hit;
    gc->SFX_BrickBreak = clips.brickBreak;
    gc->SFX_NewBall = clips.newBall;
    gc->NewObjectEffect = Burst("NewObjectEffect", sl::ParticleShape::Flip, 6, 0.6f, 1, 3, 360,
                                kGold, {1, 0.9f, 0.4f, 0}, 0.2f, 0.3f, "coin");
    return o;
}

}  // namespace

GameClips MakeGameClips() {
    return {SynthBallBrickHit(), SynthBrickBreak(), SynthNewBall(), SynthClick()};
}

void BuildLevelScene(sl::Scene& scene, const LevelData& level, const GameClips& clips,
                     const SceneOptions& options, int levelNumber) {
    BuildCamera(scene, level.palette ? ToColor(level.palette->field) : kBackground);
    BuildWalls(scene, level.palette ? ToColor(level.palette->walls) : kWall);
    scene.CreateObject("GameStates")->AddComponent<GameStates>();
    GameObject* audio = scene.CreateObject("AudioManager");
    audio->AddComponent<AudioManager>();
    audio->AddComponent<MusicManager>();
    scene.CreateObject("GAInitializer")->AddComponent<GAInitializer>();
    scene.CreateObject("FBInitializer")->AddComponent<FBInitializer>();
    BuildGameController(scene, level, clips);
    BuildBalls(scene, level);
    BuildBricks(scene, level, levelNumber);
    MainCanvas* canvas = BuildHud(scene, {level.name, clips.click, options.openSettings});
    canvas->CursorImage = MakeCursorTexture();
    if (options.autoplay) scene.CreateObject("Autoplayer")->AddComponent<Autoplayer>();
}

std::vector<sl::SceneEntry> MakeSceneList(const std::vector<LevelData>& levels,
                                          const GameClips& clips, const SceneOptions& options) {
    std::vector<sl::SceneEntry> list;
    for (const LevelData& level : levels) {
        const int number = static_cast<int>(list.size()) + 1;
        list.push_back({level.name, [level, clips, options, number](sl::Scene& scene) {
                            BuildLevelScene(scene, level, clips, options, number);
                        }});
    }
    return list;
}
