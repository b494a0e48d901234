// Cost of one contact-detection step of PhysicsWorld next to Box2D 2.4.1 used only as a detector.
// Every contender sees the same boxes and replays the same precomputed sphere paths.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "alloc_counter.h"
#include "platform/physics/physics_world.h"

namespace {

constexpr float kHalfWidth = 4.5f;
constexpr float kHalfDepth = 8.0f;
constexpr int kBrickCount = 1996;  // plus 4 walls: 2,000 static boxes
constexpr int kFrames = 128;       // replayed forwards then backwards, so motion never jumps

struct BoxShape {
    float cx, cz, hx, hz;
};

std::vector<BoxShape> MakeBoxes() {
    std::vector<BoxShape> boxes;
    const float wall = 0.25f;
    boxes.push_back({-kHalfWidth - wall, 0, wall, kHalfDepth + 2 * wall});
    boxes.push_back({kHalfWidth + wall, 0, wall, kHalfDepth + 2 * wall});
    boxes.push_back({0, -kHalfDepth - wall, kHalfWidth + 2 * wall, wall});
    boxes.push_back({0, kHalfDepth + wall, kHalfWidth + 2 * wall, wall});
    // 40 columns by 50 rows over the upper half of the field.
    const float pitchX = 2 * kHalfWidth / 40, pitchZ = 0.15f;
    for (int i = 0; i < kBrickCount; ++i) {
        const int col = i % 40, row = i / 40;
        boxes.push_back({-kHalfWidth + pitchX * (static_cast<float>(col) + 0.5f),
                         0.3f + pitchZ * static_cast<float>(row), 0.1f, 0.06f});
    }
    return boxes;
}

// Bounce: spheres start below the bricks and reflect off walls and bricks, the way balls move
// in play. PassThrough: spheres start anywhere and fly through the bricks, so about half of them
// overlap several bricks at every step; a worst case for contact bookkeeping.
enum class Scene { kBounce, kPassThrough };

// Positions of every sphere for every frame, computed once and shared by all contenders.
struct Paths {
    std::vector<float> radius;
    std::vector<float> x, z;  // [frame * count + sphere]
    size_t count = 0;
};

const Paths& PathsFor(Scene scene, size_t count) {
    static std::map<std::pair<Scene, size_t>, std::unique_ptr<Paths>> cache;
    auto& slot = cache[{scene, count}];
    if (slot) return *slot;
    slot = std::make_unique<Paths>();
    Paths& p = *slot;
    p.count = count;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> px(count), pz(count), vx(count), vz(count);
    p.radius.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const float r = 0.15f + 0.15f * unit(rng);
        p.radius[i] = r;
        px[i] = (2 * unit(rng) - 1) * (kHalfWidth - r);
        pz[i] = scene == Scene::kBounce ? -kHalfDepth + r + (kHalfDepth - 2 * r) * unit(rng)
                                        : (2 * unit(rng) - 1) * (kHalfDepth - r);
        const float angle = 6.2831853f * unit(rng), speed = 0.03f + 0.06f * unit(rng);
        vx[i] = speed * std::cos(angle);
        vz[i] = speed * std::sin(angle);
    }

    // The bounce paths take their brick hits from PhysicsWorld itself; the replay below is the
    // same for every contender, so this favours no one.
    sl::PhysicsWorld bricks;
    std::vector<sl::BodyId> ids;
    if (scene == Scene::kBounce) {
        const std::vector<BoxShape> boxes = MakeBoxes();
        for (size_t b = 4; b < boxes.size(); ++b) {
            bricks.AddBox({boxes[b].cx, 0, boxes[b].cz}, {boxes[b].hx, 0.5f, boxes[b].hz}, 0);
        }
        for (size_t i = 0; i < count; ++i)
            ids.push_back(bricks.AddSphere({px[i], 0, pz[i]}, p.radius[i], i));
        bricks.DetectContacts();
    }

    p.x.resize(size_t(kFrames) * count);
    p.z.resize(size_t(kFrames) * count);
    for (size_t f = 0; f < size_t(kFrames); ++f) {
        for (size_t i = 0; i < count; ++i) {
            const float r = p.radius[i];
            px[i] += vx[i];
            pz[i] += vz[i];
            if (std::abs(px[i]) > kHalfWidth - r) {
                vx[i] = -vx[i];
                px[i] = std::clamp(px[i], -(kHalfWidth - r), kHalfWidth - r);
            }
            if (std::abs(pz[i]) > kHalfDepth - r) {
                vz[i] = -vz[i];
                pz[i] = std::clamp(pz[i], -(kHalfDepth - r), kHalfDepth - r);
            }
            if (scene == Scene::kBounce) bricks.SetSpherePosition(ids[i], {px[i], 0, pz[i]});
        }
        if (scene == Scene::kBounce) {
            for (const auto& c : bricks.DetectContacts()) {
                const size_t i = c.sphereUser;
                const float along = vx[i] * c.cp.normal.x + vz[i] * c.cp.normal.z;
                if (along < 0) {
                    vx[i] -= 2 * along * c.cp.normal.x;
                    vz[i] -= 2 * along * c.cp.normal.z;
                }
            }
        }
        std::copy(px.begin(), px.end(), p.x.begin() + ptrdiff_t(f * count));
        std::copy(pz.begin(), pz.end(), p.z.begin() + ptrdiff_t(f * count));
    }
    return p;
}

int FrameOf(uint64_t step) {
    const int phase = int(step % (2 * kFrames));
    return phase < kFrames ? phase : 2 * kFrames - 1 - phase;
}

// --- PhysicsWorld -----------------------------------------------------------------------

class OursDetector {
  public:
    // One full forward-and-back replay, so every buffer has reached its peak size.
    static constexpr int kWarmupSteps = 2 * kFrames;
    explicit OursDetector(const Paths& paths) : paths_(paths) {
        for (const BoxShape& b : MakeBoxes()) {
            world_.AddBox({b.cx, 0.5f, b.cz}, {b.hx, 0.5f, b.hz}, 0);
        }
        for (size_t i = 0; i < paths.count; ++i) {
            ids_.push_back(world_.AddSphere({paths.x[i], 0.5f, paths.z[i]}, paths.radius[i], i));
        }
    }
    size_t Step(int frame) {
        const float* x = paths_.x.data() + size_t(frame) * paths_.count;
        const float* z = paths_.z.data() + size_t(frame) * paths_.count;
        for (size_t i = 0; i < paths_.count; ++i)
            world_.SetSpherePosition(ids_[i], {x[i], 0.5f, z[i]});
        const auto& began = world_.DetectContacts();
        benchmark::DoNotOptimize(began.data());
        return began.size();
    }

  private:
    const Paths& paths_;
    sl::PhysicsWorld world_;
    std::vector<sl::BodyId> ids_;
};

// --- Box2D: dynamic tree + manifolds, with the same began/continued bookkeeping -----------

class Box2DTreeDetector {
  public:
    static constexpr int kWarmupSteps = 2 * kFrames;
    explicit Box2DTreeDetector(const Paths& paths) : paths_(paths) {
        const float ext = b2_aabbExtension;
        for (const BoxShape& b : MakeBoxes()) {
            b2PolygonShape poly;
            poly.SetAsBox(b.hx, b.hz);
            poly.m_radius = 0.0f;  // no skin, so touching means the same as in PhysicsWorld
            polys_.push_back(poly);
            b2Transform xf;
            xf.Set(b2Vec2(b.cx, b.cz), 0.0f);
            boxXf_.push_back(xf);
            // The tree fattens every proxy by b2_aabbExtension; static boxes never move, so hand
            // it a shrunk box and let the fat one be exact, which only helps Box2D.
            b2AABB aabb;
            aabb.lowerBound.Set(b.cx - b.hx + ext, b.cz - b.hz + ext);
            aabb.upperBound.Set(b.cx + b.hx - ext, b.cz + b.hz - ext);
            tree_.CreateProxy(aabb, reinterpret_cast<void*>(uintptr_t(polys_.size() - 1)));
        }
        circles_.resize(paths.count);
        for (size_t i = 0; i < paths.count; ++i)
            circles_[i].m_radius = paths.radius[i];
    }

    bool QueryCallback(int32 proxy) {
        const auto box = uint32_t(reinterpret_cast<uintptr_t>(tree_.GetUserData(proxy)));
        b2Manifold m;
        b2CollidePolygonAndCircle(&m, &polys_[box], boxXf_[box], &circles_[sphere_], sphereXf_);
        if (m.pointCount > 0) hits_.push_back(box);
        return true;
    }

    size_t Step(int frame) {
        const float* x = paths_.x.data() + size_t(frame) * paths_.count;
        const float* z = paths_.z.data() + size_t(frame) * paths_.count;
        current_.clear();
        began_.clear();
        size_t old = 0;
        for (size_t i = 0; i < paths_.count; ++i) {
            sphere_ = uint32_t(i);
            sphereXf_.Set(b2Vec2(x[i], z[i]), 0.0f);
            const float r = circles_[i].m_radius;
            b2AABB aabb;
            aabb.lowerBound.Set(x[i] - r, z[i] - r);
            aabb.upperBound.Set(x[i] + r, z[i] + r);
            hits_.clear();
            tree_.Query(this, aabb);
            if (hits_.empty()) continue;
            std::sort(hits_.begin(), hits_.end());
            while (old < previous_.size() && previous_[old].first < sphere_)
                ++old;
            for (const uint32_t box : hits_) {
                while (old < previous_.size() && previous_[old].first == sphere_ &&
                       previous_[old].second < box) {
                    ++old;
                }
                current_.push_back({sphere_, box});
                if (old < previous_.size() && previous_[old] == std::pair(sphere_, box)) continue;
                b2Manifold m;
                b2CollidePolygonAndCircle(&m, &polys_[box], boxXf_[box], &circles_[i], sphereXf_);
                b2WorldManifold wm;
                wm.Initialize(&m, boxXf_[box], 0.0f, sphereXf_, r);
                began_.push_back({sphere_, box, wm});
            }
        }
        std::swap(previous_, current_);
        benchmark::DoNotOptimize(began_.data());
        return began_.size();
    }

  private:
    struct Begin {
        uint32_t sphere, box;
        b2WorldManifold manifold;
    };
    const Paths& paths_;
    b2DynamicTree tree_;
    std::vector<b2PolygonShape> polys_;
    std::vector<b2Transform> boxXf_;
    std::vector<b2CircleShape> circles_;
    uint32_t sphere_ = 0;
    b2Transform sphereXf_;
    std::vector<uint32_t> hits_;
    std::vector<std::pair<uint32_t, uint32_t>> previous_, current_;
    std::vector<Begin> began_;
};

// --- Box2D: a whole b2World with sensor circles, reporting through BeginContact -----------

class Box2DWorldDetector : public b2ContactListener {
  public:
    // A full replay would take half a minute at 10,000 bodies; Box2D allocates via malloc,
    // which the allocation counter does not see anyway.
    static constexpr int kWarmupSteps = 4;
    explicit Box2DWorldDetector(const Paths& paths) : paths_(paths), world_(b2Vec2(0, 0)) {
        world_.SetContactListener(this);
        for (const BoxShape& b : MakeBoxes()) {
            b2BodyDef def;
            def.position.Set(b.cx, b.cz);
            b2Body* body = world_.CreateBody(&def);
            b2PolygonShape poly;
            poly.SetAsBox(b.hx, b.hz);
            poly.m_radius = 0.0f;
            b2FixtureDef fd;
            fd.shape = &poly;
            fd.filter.categoryBits = 1;
            fd.filter.maskBits = 2;  // boxes never pair with boxes, circles never with circles
            body->CreateFixture(&fd);
        }
        // Box2D only pairs fixtures when one body is dynamic; sensors keep the solver out.
        for (size_t i = 0; i < paths.count; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.allowSleep = false;
            def.fixedRotation = true;
            def.position.Set(paths.x[i], paths.z[i]);
            b2Body* body = world_.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = paths.radius[i];
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.isSensor = true;
            fd.density = 1.0f;
            fd.filter.categoryBits = 2;
            fd.filter.maskBits = 1;
            body->CreateFixture(&fd);
            bodies_.push_back(body);
        }
    }

    void BeginContact(b2Contact*) override { ++began_; }

    size_t Step(int frame) {
        const float* x = paths_.x.data() + size_t(frame) * paths_.count;
        const float* z = paths_.z.data() + size_t(frame) * paths_.count;
        for (size_t i = 0; i < paths_.count; ++i)
            bodies_[i]->SetTransform(b2Vec2(x[i], z[i]), 0.0f);
        began_ = 0;
        world_.Step(1.0f / 60.0f, 1, 1);
        return began_;
    }

  private:
    const Paths& paths_;
    b2World world_;
    std::vector<b2Body*> bodies_;
    size_t began_ = 0;
};

template <class Detector>
void BM_Step(benchmark::State& state, Scene scene) {
    const Paths& paths = PathsFor(scene, size_t(state.range(0)));
    Detector detector(paths);
    uint64_t step = 0;
    for (; step < Detector::kWarmupSteps; ++step)
        detector.Step(FrameOf(step));

    size_t began = 0;
    const long long allocationsBefore = AllocationCount();
    for (auto _ : state)
        began += detector.Step(FrameOf(step++));
    const long long allocations = AllocationCount() - allocationsBefore;

    const double steps = double(state.iterations());
    state.counters["began/step"] = double(began) / steps;
    state.counters["new/step"] = double(allocations) / steps;
}

// Cost of the grid rebuild that follows any AddBox, MoveBox or RemoveBox, with no spheres.
void BM_GridRebuild(benchmark::State& state) {
    sl::PhysicsWorld world;
    std::vector<sl::BodyId> ids;
    for (const BoxShape& b : MakeBoxes()) {
        ids.push_back(world.AddBox({b.cx, 0.5f, b.cz}, {b.hx, 0.5f, b.hz}, 0));
    }
    world.DetectContacts();
    const BoxShape moved = MakeBoxes()[4];
    float shift = 0.0f;
    const long long allocationsBefore = AllocationCount();
    for (auto _ : state) {
        shift = shift == 0.0f ? 0.01f : 0.0f;
        world.MoveBox(ids[4], {moved.cx + shift, 0.5f, moved.cz}, {moved.hx, 0.5f, moved.hz});
        benchmark::DoNotOptimize(world.DetectContacts().data());
    }
    state.counters["new/step"] =
        double(AllocationCount() - allocationsBefore) / double(state.iterations());
}

// Keeps per-benchmark CPU time so main can print the ratios after the normal table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Colour only on a terminal, so logs stay readable.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            const double t = run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") median_[name] = t;
            } else if (!best_.count(name) || t < best_[name]) {
                best_[name] = t;
            }
        }
    }
    double Time(const std::string& name) const {
        if (auto it = median_.find(name); it != median_.end()) return it->second;
        auto it = best_.find(name);
        return it == best_.end() ? 0.0 : it->second;
    }

  private:
    std::map<std::string, double> best_, median_;
};

std::string NameOf(const char* family, int spheres) {
    char name[96];
    std::snprintf(name, sizeof name, "%s/%d", family, spheres);
    return name;
}

// The largest fleet shows whether the cost per sphere holds as the spheres outgrow the caches;
// Box2D's world, at over a second a step there, sits it out.
constexpr int kCounts[] = {1000, 10000, 100000};
constexpr int kWorldMaxCount = 10000;
constexpr std::pair<const char*, Scene> kScenes[] = {{"Bounce", Scene::kBounce},
                                                     {"PassThrough", Scene::kPassThrough}};

}  // namespace

int main(int argc, char** argv) {
    for (const auto& [sceneName, scene] : kScenes) {
        const std::string prefix = std::string(sceneName) + "/";
        auto sizes = [](benchmark::internal::Benchmark* b, int largest) {
            for (const int n : kCounts) {
                if (n <= largest) b->Arg(n);
            }
            b->Unit(benchmark::kMicrosecond);
        };
        sizes(benchmark::RegisterBenchmark((prefix + "Shatterloop").c_str(), BM_Step<OursDetector>,
                                           scene),
              kCounts[std::size(kCounts) - 1]);
        sizes(benchmark::RegisterBenchmark((prefix + "Box2DTree").c_str(),
                                           BM_Step<Box2DTreeDetector>, scene),
              kCounts[std::size(kCounts) - 1]);
        sizes(benchmark::RegisterBenchmark((prefix + "Box2DWorld").c_str(),
                                           BM_Step<Box2DWorldDetector>, scene),
              kWorldMaxCount);
    }
    benchmark::RegisterBenchmark("GridRebuild/Shatterloop", BM_GridRebuild)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Debian's libbox2d 2.4.1 still carries the 2.4.0 value in b2_version.
    std::printf(
        "\nOne detection step among %d static boxes, CPU time per step."
        " Ratio = PhysicsWorld / Box2D (below 1: PhysicsWorld is faster)."
        " Box2D b2_version %d.%d.%d (Debian's libbox2d 2.4.1 reports 2.4.0).\n",
        kBrickCount + 4, b2_version.major, b2_version.minor, b2_version.revision);
    for (const auto& [sceneName, scene] : kScenes) {
        for (const int n : kCounts) {
            const std::string prefix = std::string(sceneName) + "/";
            const double ours = reporter.Time(NameOf((prefix + "Shatterloop").c_str(), n));
            const double tree = reporter.Time(NameOf((prefix + "Box2DTree").c_str(), n));
            const double world = reporter.Time(NameOf((prefix + "Box2DWorld").c_str(), n));
            if (ours <= 0.0) continue;
            std::printf("%-11s %6d spheres: ours %8.1f us (%.1f ns a sphere)", sceneName, n, ours,
                        ours * 1e3 / n);
            if (tree > 0.0) std::printf(" | ratio vs Box2D tree+manifolds %.3f", ours / tree);
            if (world > 0.0) std::printf(" | ratio vs Box2D b2World sensors %.4f", ours / world);
            std::printf("\n");
        }
    }
    return 0;
}
