// The scene of one level, object by object, with every reference wired before any creation
// step runs (the whole build is one engine build).
#include "app/level_scene.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/autoplayer.h"
#include "core/game_controller.h"
#include "core/game_states.h"
#include "core/startup_services.h"
#include "core/upgrade_button.h"
#include "hud/cheering_message.h"
#include "hud/level_name_banner.h"
#include "hud/main_canvas.h"
#include "hud/safe_column.h"
#include "hud/settings_panel.h"
#include "platform/audio/synth.h"
#include "platform/physics/physics_bridge.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/scene/game_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "playfield/audio_manager.h"
#include "playfield/ball.h"
#include "playfield/balls_controller.h"
#include "playfield/brick.h"
#include "playfield/bricks_controller.h"
#include "playfield/main_camera.h"
#include "widgets/collectable_value_ui.h"
#include "widgets/end_screens.h"
#include "widgets/joystick_panel.h"
#include "widgets/radial_progress_panel.h"
#include "widgets/tutorial_handler.h"
#include "widgets/view_skeleton.h"

namespace {

using sl::Color;
using sl::GameObject;
using sl::Vec2;
using sl::Vec3;

// Palette: deep navy field, soft light walls, warm gold for money.
constexpr Color kBackground{0.06f, 0.07f, 0.15f, 1};
constexpr Color kWall{0.20f, 0.23f, 0.40f, 1};
constexpr Color kPanel{0.11f, 0.13f, 0.27f, 0.92f};
constexpr Color kGold{1.0f, 0.80f, 0.25f, 1};
constexpr Color kTextLight{0.95f, 0.96f, 1.0f, 1};
constexpr Color kTextDim{0.70f, 0.74f, 0.90f, 1};

constexpr float kSpawnZ = -7.2f;
constexpr float kBallDiameter = 0.36f;
constexpr float kShapeTopZ = 7.3f;

sl::RectTransform* AddRect(GameObject* o, Vec2 anchor, Vec2 pos, Vec2 size,
                           Vec2 pivot = {0.5f, 0.5f}) {
    auto* rt = o->AddComponent<sl::RectTransform>();
    rt->SetAnchor(anchor);
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->pivot = pivot;
    return rt;
}

sl::Text* AddText(GameObject* o, const std::string& s, float size, Color color,
                  sl::TextAlign align = sl::TextAlign::Center) {
    auto* t = o->AddComponent<sl::Text>();
    t->text = s;
    t->fontSize = size;
    t->color = color;
    t->align = align;
    return t;
}

GameObject* Child(sl::Scene& scene, GameObject* parent, const std::string& name) {
    return scene.CreateObject(name, parent ? &parent->transform() : nullptr);
}

// A text on its own stretched child, so a panel can hold several.
sl::Text* Label(sl::Scene& scene, GameObject* parent, const std::string& name, Vec2 anchor,
                Vec2 pos, Vec2 size, const std::string& s, float fontSize, Color color,
                sl::TextAlign align = sl::TextAlign::Center) {
    GameObject* o = Child(scene, parent, name);
    AddRect(o, anchor, pos, size);
    return AddText(o, s, fontSize, color, align);
}

sl::Template Burst(const std::string& name, sl::ParticleShape shape, int count, float lifetime,
                   float speedMin, float speedMax, float spread, Color from, Color to,
                   float sizeMin, float sizeMax) {
    return sl::Template(name, [=](GameObject& root) {
        auto* p = root.AddComponent<sl::ParticleBurst>();
        p->shape = shape;
        p->count = count;
        p->lifetime = lifetime;
        p->speedMin = speedMin;
        p->speedMax = speedMax;
        p->spreadDegrees = spread;
        p->color = from;
        p->endColor = to;
        p->sizeMin = sizeMin;
        p->sizeMax = sizeMax;
    });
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
        auto* mr = o->AddComponent<sl::MeshRenderer>(sl::MeshKind::Block);
        mr->material().SetColor("_Color", wall);
        mr->material().SetColor("_BaseColor", wall);
        o->AddComponent<sl::BoxCollider>();
    }
}

sl::Template BallTemplate(Color ballColor) {
    return sl::Template("Ball", [ballColor](GameObject& root) {
        sl::Scene& scene = root.scene();
        root.SetTag("Ball");
        root.transform().SetLocalScale({kBallDiameter, kBallDiameter, kBallDiameter});
        auto* mesh = root.AddComponent<sl::MeshRenderer>(sl::MeshKind::Ball);
        mesh->material().SetColor("_Color", ballColor);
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
        auto* mr = root.AddComponent<sl::MeshRenderer>(sl::MeshKind::Block);
        mr->material().SetColor("_Color", {1, 1, 1, 1});
        mr->material().SetFloat("_VertexColorAlpha", 0);
        mr->material().SetTextureOffset("_MainTex", {0, 0});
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
    gc->NewObjectEffect = Burst("NewObjectEffect", sl::ParticleShape::Coin, 6, 0.6f, 1, 3, 360,
                                kGold, {1, 0.9f, 0.4f, 0}, 0.2f, 0.3f);
    return o;
}

UpgradeButton* BuildUpgradeButton(sl::Scene& scene, GameObject* parent, const std::string& name,
                                  const std::string& title, const std::string& what, float x,
                                  Color color) {
    GameObject* o = Child(scene, parent, name + "Button");
    AddRect(o, {0.5f, 0}, {x, 185}, {320, 280});
    auto* img = o->AddComponent<sl::Image>();
    img->sprite = "rounded";
    img->color = color;
    img->material().SetFloat("_Factor", 0);
    o->AddComponent<sl::Button>();
    Label(scene, o, "Title", {0.5f, 1}, {0, -42}, {300, 58}, title, 44, kTextLight);
    // One line that says what the upgrade does, for a player who has not tried it yet.
    Label(scene, o, "What", {0.5f, 1}, {0, -94}, {306, 42}, what, 30, {1, 1, 1, 0.92f});
    sl::Text* level =
        Label(scene, o, "Level", {0.5f, 0.5f}, {0, -8}, {300, 46}, "LVL 0", 34, {1, 1, 1, 0.85f});
    GameObject* priceRow = Child(scene, o, "PriceRow");
    AddRect(priceRow, {0.5f, 0}, {0, 50}, {280, 64});
    auto* rowImg = priceRow->AddComponent<sl::Image>();
    rowImg->sprite = "rounded";
    rowImg->color = {0, 0, 0, 0.28f};
    GameObject* coin = Child(scene, priceRow, "Coin");
    AddRect(coin, {0, 0.5f}, {38, 0}, {44, 44});
    coin->AddComponent<sl::Image>()->sprite = "coin";
    sl::Text* price =
        Label(scene, priceRow, "Price", {0.5f, 0.5f}, {20, 0}, {220, 60}, "0.0", 40, kGold);
    auto* ub = o->AddComponent<UpgradeButton>();
    ub->LevelText = level;
    ub->PriceText = price;
    ub->BtnMaterial = &img->material();
    return ub;
}

// The pointer: a white arrow with a dark outline, its tip at the hot spot (0, 0).
std::shared_ptr<const CursorTexture> MakeCursorTexture() {
    auto tex = std::make_shared<CursorTexture>();
    const int n = 32;
    tex->width = tex->height = n;
    tex->rgba.assign(size_t{n} * n * 4, 0);
    auto inside = [](float x, float y) {
        // An arrow: a triangle from the tip with a short tail.
        bool head = x >= 0 && y >= 0 && x <= y * 0.62f && y <= 22;
        bool tail = x >= 5 && x <= 10 && y >= 14 && y <= 28 && (x - 5) >= (y - 14) * 0.25f;
        return head || tail;
    };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            unsigned char* p = &tex->rgba[static_cast<size_t>(y * n + x) * 4];
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            if (inside(fx - 1, fy - 1)) {
                p[0] = p[1] = p[2] = 255;
                p[3] = 255;
            } else if (inside(fx, fy) || inside(fx - 2, fy - 2) || inside(fx - 2, fy) ||
                       inside(fx, fy - 2)) {
                p[0] = 20, p[1] = 22, p[2] = 40, p[3] = 255;
            }
        }
    }
    return tex;
}

GameObject* Placeholder(sl::Scene& scene, GameObject* parent, const std::string& name) {
    GameObject* o = Child(scene, parent, name);
    auto* rt = o->AddComponent<sl::RectTransform>();
    rt->Stretch();
    return o;
}

void BuildCanvas(sl::Scene& scene, const LevelData& level, const GameClips& clips,
                 const SceneOptions& options) {
    GameObject* root = scene.CreateObject("MainCanvas");
    root->AddComponent<sl::RectTransform>();
    root->AddComponent<sl::Canvas>();

    GameObject* play = Child(scene, root, "GamePlayUI");
    play->AddComponent<sl::RectTransform>()->Stretch();

    // The in-play widgets keep to a portrait column inside the screen's safe area; the income
    // labels and coins stay on the whole canvas, where the field's points project.
    GameObject* column = Child(scene, play, "SafeColumn");
    AddRect(column, {0, 0}, {540, 0}, {1080, 1920}, {0.5f, 0});
    column->AddComponent<SafeColumn>();

    // Top bar: level label and settings on the left, money on the right, ball count and shape
    // progress along the bottom. The money panel's pulse (to 1.3) stays inside the bar.
    GameObject* top = Child(scene, column, "TopBar");
    AddRect(top, {0.5f, 1}, {0, -14}, {1040, 230}, {0.5f, 1});
    auto* topImg = top->AddComponent<sl::Image>();
    topImg->color = kPanel;

    GameObject* levelBg = Child(scene, top, "LevelBG");
    AddRect(levelBg, {0, 1}, {24, -22}, {300, 84}, {0, 1});
    auto* lbImg = levelBg->AddComponent<sl::Image>();
    lbImg->color = {0.30f, 0.36f, 0.75f, 1};
    sl::Text* levelText = Label(scene, levelBg, "LevelText", {0.5f, 0.5f}, {0, 0}, {290, 80},
                                "LEVEL 1", 46, kTextLight);

    GameObject* balls = Child(scene, top, "BallCount");
    AddRect(balls, {0, 0}, {24, 16}, {330, 68}, {0, 0});
    GameObject* ballIcon = Child(scene, balls, "Icon");
    AddRect(ballIcon, {0, 0.5f}, {30, 0}, {50, 50});
    auto* bi = ballIcon->AddComponent<sl::Image>();
    bi->sprite = "ball";
    bi->color = kTextLight;
    sl::Text* ballText = Label(scene, balls, "Text", {0, 0.5f}, {190, 0}, {260, 64}, " X 0", 52,
                               kTextLight, sl::TextAlign::Left);

    GameObject* pctObj = Child(scene, top, "Percentage");
    AddRect(pctObj, {1, 0}, {-24, 16}, {300, 68}, {1, 0});
    sl::Text* pct = AddText(pctObj, "0.0 %", 52, kTextLight, sl::TextAlign::Right);

    GameObject* gear = Child(scene, top, "SettingsButton");
    auto* gearRt = AddRect(gear, {0, 1}, {344, -22}, {84, 84}, {0, 1});
    auto* gearImg = gear->AddComponent<sl::Image>();
    gearImg->sprite = "gear";
    gearImg->color = kTextLight;
    auto* gearButton = gear->AddComponent<sl::Button>();

    GameObject* money = Child(scene, top, "MoneyPanel");
    auto* moneyRt = AddRect(money, {1, 1}, {-300, -76}, {400, 104});
    auto* mImg = money->AddComponent<sl::Image>();
    mImg->color = {0.05f, 0.06f, 0.14f, 0.95f};
    GameObject* moneyCoin = Child(scene, money, "Coin");
    AddRect(moneyCoin, {0, 0.5f}, {52, 0}, {68, 68});
    moneyCoin->AddComponent<sl::Image>()->sprite = "coin";
    sl::Text* moneyText =
        Label(scene, money, "MoneyText", {0.5f, 0.5f}, {36, 0}, {300, 92}, "0", 60, kGold);

    // Upgrade buttons along the bottom.
    GameObject* buttons = Child(scene, column, "UpgradeButtons");
    buttons->AddComponent<sl::RectTransform>()->Stretch();
    UpgradeButton* add = BuildUpgradeButton(scene, buttons, "Add", "ADD BALL", "+1 ball", -345,
                                            {0.20f, 0.68f, 0.42f, 1});
    UpgradeButton* power = BuildUpgradeButton(scene, buttons, "Power", "POWER", "more damage", 0,
                                              {0.90f, 0.38f, 0.30f, 1});
    UpgradeButton* income = BuildUpgradeButton(scene, buttons, "Income", "INCOME",
                                               "more money per hit", 345, {0.26f, 0.50f, 0.92f, 1});

    // The level's name, for a moment at its start, over the open field below the shape.
    GameObject* nameObj = Child(scene, column, "LevelNameBanner");
    AddRect(nameObj, {0.5f, 0.5f}, {0, -120}, {860, 150});
    auto* nameImg = nameObj->AddComponent<sl::Image>();
    nameImg->sprite = "rounded";
    nameImg->color = {0.98f, 0.98f, 1.0f, 0.94f};
    auto* banner = nameObj->AddComponent<LevelNameBanner>();
    banner->LevelName = level.name;
    banner->NameText = Label(scene, nameObj, "Text", {0.5f, 0.5f}, {0, 6}, {820, 130}, level.name,
                             76, {0.14f, 0.12f, 0.30f, 1});

    GameObject* unlock = Child(scene, column, "MachineUnlockPanel");
    AddRect(unlock, {0.5f, 0}, {0, 185}, {1000, 280});
    unlock->AddComponent<sl::Image>()->color = kPanel;
    Label(scene, unlock, "Text", {0.5f, 0.5f}, {0, 0}, {960, 120}, "NEW UPGRADES SOON", 56,
          kTextLight);

    GameObject* notEnough = Child(scene, column, "NotEnoughMoney");
    AddRect(notEnough, {0.5f, 0}, {0, 400}, {640, 110});
    notEnough->AddComponent<sl::Image>()->color = {0.85f, 0.25f, 0.30f, 0.95f};
    Label(scene, notEnough, "Text", {0.5f, 0.5f}, {0, 0}, {620, 100}, "NOT ENOUGH MONEY", 50,
          kTextLight);

    GameObject* cheeringObj = Child(scene, column, "CheeringMessage");
    AddRect(cheeringObj, {0.5f, 0.5f}, {0, 160}, {800, 190});
    cheeringObj->AddComponent<sl::Image>()->color = {0.98f, 0.72f, 0.20f, 0.96f};
    sl::Text* cheerText = Label(scene, cheeringObj, "Text", {0.5f, 0.5f}, {0, 0}, {800, 180}, "",
                                84, {0.20f, 0.10f, 0.05f, 1});
    auto* cheering = cheeringObj->AddComponent<CheeringMessage>();
    cheering->MessageTextComp = cheerText;
    cheering->MessagesList = {"Awesome!",     "Smashing!",  "Great job!", "Brilliant!",
                              "Unstoppable!", "Shattered!", "Wow!",       "Nice one!"};

    GameObject* tutorial = Placeholder(scene, root, "TutorialUI");

    // The tutorial hand points at the Add button until the first ball is bought.
    GameObject* handlerObj = Placeholder(scene, root, "TutorialHandler");
    GameObject* hand = Child(scene, handlerObj, "Hand");
    // The pivot is the fingertip at the bottom of the art: the hand rises above the point.
    auto* handRt = AddRect(hand, {0, 0}, {0, 0}, {110, 110}, {0.47f, 0.1f});
    auto* handImg = hand->AddComponent<sl::Image>();
    handImg->sprite = "hand";
    auto* handler = handlerObj->AddComponent<TutorialHandlerUI>();
    handler->AddNumberButton = add->gameObject().GetComponent<sl::RectTransform>();
    handler->HandImage = handRt;

    // The virtual joystick: a ring with a knob, faded out until a steering game asks for it.
    GameObject* joystick = Child(scene, root, "JoystickPanel");
    AddRect(joystick, {0, 0}, {540, 600}, {300, 300});
    auto* joyImg = joystick->AddComponent<sl::Image>();
    joyImg->sprite = "circle";
    joyImg->color = {1, 1, 1, 0.18f};
    joystick->AddComponent<sl::CanvasGroup>()->alpha = 0;
    GameObject* knob = Child(scene, joystick, "Knob");
    auto* knobRt = AddRect(knob, {0.5f, 0.5f}, {0, 0}, {120, 120});
    auto* knobImg = knob->AddComponent<sl::Image>();
    knobImg->sprite = "circle";
    knobImg->color = {1, 1, 1, 0.6f};
    joystick->AddComponent<JoystickPanel>()->m_Joystick = knobRt;

    // Settings: a dimmed screen that catches every press, with three switches and a close.
    GameObject* settingsObj = Placeholder(scene, root, "Settings");
    auto* settings = settingsObj->AddComponent<SettingsPanel>();
    GameObject* settingsPanel = Child(scene, settingsObj, "SettingsPanel");
    settingsPanel->AddComponent<sl::RectTransform>()->Stretch();
    auto* dim = settingsPanel->AddComponent<sl::Image>();
    dim->color = {0.02f, 0.02f, 0.06f, 0.75f};
    dim->raycastTarget = true;
    GameObject* box = Child(scene, settingsPanel, "Box");
    AddRect(box, {0.5f, 0.5f}, {0, 0}, {760, 900});
    auto* boxImg = box->AddComponent<sl::Image>();
    boxImg->sprite = "panel";
    boxImg->color = {0.16f, 0.19f, 0.38f, 1};
    Label(scene, box, "Title", {0.5f, 0.5f}, {0, 340}, {700, 110}, "SETTINGS", 84, kTextLight);
    auto settingsButton = [&](const char* name, float y, Color color, const char* text,
                              std::function<void()> onClick) {
        GameObject* b = Child(scene, box, name);
        AddRect(b, {0.5f, 0.5f}, {0, y}, {620, 140});
        auto* img = b->AddComponent<sl::Image>();
        img->sprite = "rounded";
        img->color = color;
        b->AddComponent<sl::Button>()->onClick.AddListener(std::move(onClick));
        return Label(scene, b, "Text", {0.5f, 0.5f}, {0, 6}, {600, 120}, text, 58, kTextLight);
    };
    settings->SoundText = settingsButton("SoundSwitch", 160, {0.26f, 0.50f, 0.92f, 1}, "SOUND",
                                         [settings] { settings->ToggleSound(); });
    settings->HapticsText = settingsButton("HapticsSwitch", 0, {0.26f, 0.50f, 0.92f, 1},
                                           "VIBRATION", [settings] { settings->ToggleHaptics(); });
    settings->PauseText = settingsButton("PauseSwitch", -160, {0.90f, 0.55f, 0.20f, 1}, "PAUSE",
                                         [settings] { settings->TogglePause(); });
    settingsButton("CloseSettings", -330, {0.20f, 0.68f, 0.42f, 1}, "CLOSE",
                   [settings] { settings->Close(); });
    settings->Panel = settingsPanel;
    settings->OpenAtStart = options.openSettings;
    settings->GearButton = gearRt;
    gearButton->onClick.AddListener([settings] { settings->Open(); });

    // Game over: a dimmed screen with a retry button.
    GameObject* gameOver = Child(scene, root, "GameOverUI");
    gameOver->AddComponent<sl::RectTransform>()->Stretch();
    gameOver->AddComponent<sl::Image>()->color = {0.02f, 0.02f, 0.06f, 0.8f};
    auto* overUi = gameOver->AddComponent<GameOverUI>();
    Label(scene, gameOver, "Title", {0.5f, 0.5f}, {0, 300}, {1000, 160}, "GAME OVER", 120,
          kTextLight);
    GameObject* retry = Child(scene, gameOver, "RetryButton");
    AddRect(retry, {0.5f, 0.5f}, {0, -200}, {520, 170});
    retry->AddComponent<sl::Image>()->color = {0.90f, 0.38f, 0.30f, 1};
    retry->AddComponent<sl::Button>()->onClick.AddListener([overUi] { overUi->OnRetryButton(); });
    Label(scene, retry, "Text", {0.5f, 0.5f}, {0, 0}, {500, 150}, "RETRY", 72, kTextLight);

    // Win: the collected money and a continue button; the title pops in.
    GameObject* gameWin = Child(scene, root, "GameWinUI");
    gameWin->AddComponent<sl::RectTransform>()->Stretch();
    gameWin->AddComponent<sl::Image>()->color = {0.03f, 0.04f, 0.12f, 0.85f};
    GameObject* winTitle = Child(scene, gameWin, "Title");
    auto* winTitleRt = AddRect(winTitle, {0.5f, 0.5f}, {0, 430}, {900, 220});
    winTitle->AddComponent<sl::Image>()->color = {0.98f, 0.72f, 0.20f, 1};
    Label(scene, winTitle, "Text", {0.5f, 0.5f}, {0, 0}, {880, 200}, "LEVEL CLEAR!", 110,
          {0.20f, 0.10f, 0.05f, 1});
    Label(scene, gameWin, "Collected", {0.5f, 0.5f}, {0, 150}, {900, 80}, "COLLECTED", 52,
          kTextDim);
    GameObject* winMoney = Child(scene, gameWin, "Money");
    AddRect(winMoney, {0.5f, 0.5f}, {0, 40}, {700, 140});
    GameObject* winCoin = Child(scene, winMoney, "Coin");
    AddRect(winCoin, {0, 0.5f}, {70, 0}, {100, 100});
    winCoin->AddComponent<sl::Image>()->sprite = "coin";
    sl::Text* winMoneyText =
        Label(scene, winMoney, "Text", {0.5f, 0.5f}, {50, 0}, {560, 130}, "+0", 110, kGold);
    auto* winUi = gameWin->AddComponent<GameWinUi>();
    winUi->GameWinTitleRect = winTitleRt;
    winUi->MoneyText = winMoneyText;
    GameObject* cont = Child(scene, gameWin, "ContinueButton");
    AddRect(cont, {0.5f, 0.5f}, {0, -260}, {600, 180});
    cont->AddComponent<sl::Image>()->color = {0.20f, 0.68f, 0.42f, 1};
    cont->AddComponent<sl::Button>()->onClick.AddListener([winUi] { winUi->OnContinueButton(); });
    Label(scene, cont, "Text", {0.5f, 0.5f}, {0, 0}, {580, 160}, "CONTINUE", 76, kTextLight);

    // The perfect banner slides and pops in over the win screen.
    GameObject* perfectObj = Child(scene, root, "PerfectUI");
    AddRect(perfectObj, {0.5f, 0.5f}, {0, 720}, {760, 170});
    perfectObj->AddComponent<sl::Image>()->color = {0.95f, 0.30f, 0.55f, 1};
    perfectObj->AddComponent<sl::CanvasGroup>();
    Label(scene, perfectObj, "Text", {0.5f, 0.5f}, {0, 0}, {740, 150}, "PERFECT!", 100, kTextLight);
    auto* anim = perfectObj->AddComponent<sl::Animator>();
    sl::AnimationState show{"Perfect_Anim_ShowUp", {}};
    sl::AnimationTrack scale;
    scale.property = sl::AnimationTrack::Property::LocalScale;
    scale.setFrom = true;
    scale.from = {0.2f, 0.2f, 1};
    scale.to = {1, 1, 1};
    scale.duration = 0.6f;
    scale.ease = sl::Ease::OutBack;
    sl::AnimationTrack fade;
    fade.property = sl::AnimationTrack::Property::Alpha;
    fade.setFrom = true;
    fade.from = {0, 0, 0};
    fade.to = {1, 0, 0};
    fade.duration = 0.3f;
    show.tracks = {scale, fade};
    anim->states.push_back(show);
    auto* perfect = perfectObj->AddComponent<PerfectUI>();
    perfect->m_Animator = anim;
    // The screens start switched off, so that their pop-ins play when they are first shown.
    gameOver->SetActive(false);
    gameWin->SetActive(false);
    perfectObj->SetActive(false);

    auto* mc = root->AddComponent<MainCanvas>();
    mc->m_GameOverUI = gameOver;
    mc->m_GameWinUI = gameWin;
    mc->m_GamePlayUI = play;
    mc->m_PerfectUI = perfect;
    mc->m_TutorialUI = tutorial;
    mc->m_LevelText = levelText;
    mc->m_LevelBGImage = levelBg;
    mc->m_JoystickPanel = joystick;
    mc->CheeringMessagePanel = cheering;
    mc->TutorialHandler = handler;
    mc->CursorImage = MakeCursorTexture();
    mc->AddButton = add;
    mc->PowerButton = power;
    mc->IncomeButton = income;
    mc->MachineUnlockPanel = &unlock->transform();
    mc->MoneyIncomePanel = moneyRt;
    mc->MoneyText = moneyText;
    mc->NotEnoughtMoney = notEnough->GetComponent<sl::RectTransform>();
    mc->BallCountText = ballText;
    mc->PercentageCountText = pct;
    mc->SFX_Click = clips.click;
    mc->Settings = settings;
    mc->TapRippleTemplate = sl::Template("TapRipple", [](GameObject& o) {
        AddRect(&o, {0, 0}, {0, 0}, {170, 170});
        auto* img = o.AddComponent<sl::Image>();
        img->sprite = "ring";
        img->color = {1, 1, 1, 0.85f};
        o.AddComponent<sl::CanvasGroup>();
    });
    mc->IncomeTextTemplate = sl::Template("IncomeText", [](GameObject& o) {
        AddRect(&o, {0, 0}, {0, 0}, {220, 70});
        auto* t = AddText(&o, "+0.0", 46, {1.0f, 0.93f, 0.55f, 1});
        t->outline = true;
    });
    mc->RadialProgressPanelTemplate = sl::Template("RadialProgressPanel", [](GameObject& o) {
        AddRect(&o, {0, 0}, {0, 0}, {140, 140});
        auto* back = o.AddComponent<sl::Image>();
        back->sprite = "circle";
        back->color = {0, 0, 0, 0.45f};
        GameObject* fill = Child(o.scene(), &o, "Fill");
        AddRect(fill, {0.5f, 0.5f}, {0, 0}, {120, 120});
        auto* img = fill->AddComponent<sl::Image>();
        img->sprite = "circle";
        img->color = kGold;
        img->fillMethod = sl::FillMethod::Radial360;
        img->fillAmount = 0;
        o.AddComponent<RadialProgressPanel>()->ProgressBarImage = img;
    });
    mc->m_CollectableValueUI = sl::Template("CollectableValue", [](GameObject& o) {
        AddRect(&o, {0, 0}, {0, 0}, {240, 80});
        auto* t = AddText(&o, "", 52, kGold);
        t->outline = true;
        o.AddComponent<CollectableValueUI>()->m_ValueText = t;
    });
    mc->MoneyPanelTemplate = sl::Template("MoneyCoin", [](GameObject& o) {
        AddRect(&o, {0, 0}, {0, 0}, {56, 56});
        o.AddComponent<sl::Image>()->sprite = "coin";
    });
}

}  // namespace

GameClips MakeGameClips() {
    return {sl::SynthBallBrickHit(), sl::SynthBrickBreak(), sl::SynthNewBall(), sl::SynthClick()};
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
    BuildCanvas(scene, level, clips, options);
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
