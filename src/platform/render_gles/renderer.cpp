// Frame assembly: the scene's draw list (walked again only where the tree changed) fills the
// batches, then four passes draw them: boxes (floor, shadows, faces), world labels, spheres,
// and the overlay (particles, canvases).
#include "platform/render_gles/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/render/camera.h"
#include "platform/render/font_atlas.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/render_art.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render_gles/box_batch.h"
#include "platform/render_gles/canvas_painter.h"
#include "platform/render_gles/draw_list.h"
#include "platform/render_gles/gl_state.h"
#include "platform/render_gles/instancing.h"
#include "platform/render_gles/overlay_batch.h"
#include "platform/render_gles/quad_indices.h"
#include "platform/render_gles/render_shaders.h"
#include "platform/render_gles/shader_program.h"
#include "platform/render_gles/sphere_batch.h"
#include "platform/render_gles/vertex_arrays.h"
#include "platform/render_gles/vertex_stream.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sl {

namespace {

constexpr int kAtlasSize = 1024;

// How far ahead along the draw lists memory is asked for, in entries.
constexpr size_t kFarAhead = 32, kNearAhead = 16;
// How far ahead along the meshes: the entry holds both addresses a mesh is read at, so both are
// asked for at once.
constexpr size_t kMeshAhead = 10;

void PrefetchLines(const void* at, int lines) {
    const char* p = static_cast<const char*>(at);
    for (int k = 0; k < lines; ++k)
        __builtin_prefetch(p + 64 * k);
}

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

GLuint MakeTexture(const AtlasImage& img) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width(), img.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.pixels().data());
    return tex;
}

void Attribute(GLuint slot, GLint size, GLenum type, bool normalized, GLsizei stride,
               size_t offset) {
    glVertexAttribPointer(slot, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

// The layouts' pointing: each binds the buffer its attributes read, then points them.

void PointBoxes(GlState& gl, const void* stream, size_t first) {
    gl.BindArrayBuffer(static_cast<const VertexStream*>(stream)->id());
    constexpr GLsizei s = sizeof(BoxVertex);
    const size_t base = first * s;
    Attribute(0, 3, GL_FLOAT, false, s, base + offsetof(BoxVertex, x));
    Attribute(1, 2, GL_FLOAT, false, s, base + offsetof(BoxVertex, localX));
    Attribute(2, 2, GL_FLOAT, false, s, base + offsetof(BoxVertex, halfX));
    Attribute(3, 4, GL_UNSIGNED_BYTE, true, s, base + offsetof(BoxVertex, color));
    Attribute(4, 4, GL_UNSIGNED_BYTE, true, s, base + offsetof(BoxVertex, info));
}

void PointSpheres(GlState& gl, const void* stream, size_t first) {
    gl.BindArrayBuffer(static_cast<const VertexStream*>(stream)->id());
    constexpr GLsizei s = sizeof(SphereVertex);
    const size_t base = first * s;
    Attribute(0, 3, GL_FLOAT, false, s, base + offsetof(SphereVertex, x));
    Attribute(1, 2, GL_FLOAT, false, s, base + offsetof(SphereVertex, u));
    Attribute(2, 4, GL_UNSIGNED_BYTE, true, s, base + offsetof(SphereVertex, color));
    Attribute(3, 2, GL_FLOAT, false, s, base + offsetof(SphereVertex, shadow));
}

// What the instanced sphere program reads: the quad's corners from a fixed buffer, the rest per
// record.
struct SphereInstanceSource {
    GLuint corners = 0;
    const VertexStream* records = nullptr;
    const Instancing* instancing = nullptr;
};

void PointSphereInstances(GlState& gl, const void* source, size_t) {
    const auto& from = *static_cast<const SphereInstanceSource*>(source);
    gl.BindArrayBuffer(from.corners);
    Attribute(0, 2, GL_FLOAT, false, 2 * sizeof(float), 0);
    gl.BindArrayBuffer(from.records->id());
    constexpr GLsizei s = sizeof(SphereInstance);
    Attribute(1, 4, GL_FLOAT, false, s, offsetof(SphereInstance, x));
    Attribute(2, 4, GL_UNSIGNED_BYTE, true, s, offsetof(SphereInstance, color));
    Attribute(3, 1, GL_FLOAT, false, s, offsetof(SphereInstance, pixel));
    for (GLuint slot = 1; slot <= 3; ++slot)
        gl.Divisor(*from.instancing, slot, 1);
}

void PointOverlay(GlState& gl, const void* stream, size_t first) {
    gl.BindArrayBuffer(static_cast<const VertexStream*>(stream)->id());
    constexpr GLsizei s = sizeof(OverlayVertex);
    const size_t base = first * s;
    Attribute(0, 2, GL_FLOAT, false, s, base + offsetof(OverlayVertex, x));
    Attribute(1, 2, GL_FLOAT, false, s, base + offsetof(OverlayVertex, u));
    Attribute(2, 4, GL_UNSIGNED_BYTE, true, s, base + offsetof(OverlayVertex, color));
    Attribute(3, 4, GL_FLOAT, false, s, base + offsetof(OverlayVertex, mode));
}

}  // namespace

struct Renderer::Impl {
    explicit Impl(RendererOptions o) : options(std::move(o)), painter(sprites, font) {
        for (const SpriteRecipe& recipe : options.art.sprites)
            sprites.Add(recipe);
    }

    // The camera's view of the field for this frame.
    struct View {
        Mat4 viewProj;
        Vec3 right{1, 0, 0}, up{0, 0, 1}, away{0, -1, 0};
        float worldPerPixel = 0.01f;
        int width = 1, height = 1;

        Vec2 ToPixel(Vec3 world) const {
            float w = 1;
            Vec3 c = viewProj.TransformPointW(world, w);
            if (std::fabs(w) < 1e-6f) w = 1e-6f;
            return {(c.x / w * 0.5f + 0.5f) * static_cast<float>(width),
                    (c.y / w * 0.5f + 0.5f) * static_cast<float>(height)};
        }
    };

    bool SetUpView(Camera& cam, int w, int h);
    void AddBox(MeshRenderer& mr);
    void AddSphere(MeshEntry& entry);
    AtlasImage PaintBoxFaces() const;
    void AddWorldText(const Text& text);
    // The sprites bursts are drawn with, found once a frame rather than once a burst; the last
    // Flip sprite found is kept by name, as most bursts name the same.
    struct BurstSprites {
        const Sprite* glow;
        const Sprite* white;
        const Sprite* ring;
        const std::string* flipName = nullptr;
        const Sprite* flip = nullptr;
    };
    void AddBurst(const ParticleBurst& burst, BurstSprites& found);
    void DrawPasses(bool world, size_t worldTextQuads);

    RendererOptions options;
    bool ready = false;
    RenderStats stats;

    ShaderProgram boxProgram, sphereProgram, sphereInstancedProgram, overlayProgram;
    GLint boxViewProj = -1, boxPixel = -1, boxLight = -1, boxFaces = -1;
    GLint sphereViewProj = -1;
    GLint instancedViewProj = -1, instancedRight = -1, instancedUp = -1, instancedAway = -1,
          instancedShadow = -1;
    Instancing instancing;
    // Known only within a frame: between frames the context may serve other code.
    GlState gl;
    GLuint sphereCorners = 0;
    GLint overlayScreen = -1, overlayAtlas = -1;
    GLuint atlasTexture = 0, faceTexture = 0;
    VertexStream boxStream, sphereStream, overlayStream;
    QuadIndices indices;
    VertexArrays vertexArrays;
    SphereInstanceSource instanceSource;
    VertexLayout boxLayout, sphereLayout, sphereInstanceLayout, overlayLayout;

    SpriteAtlas sprites;
    FontAtlas font;
    CanvasPainter painter;
    BoxBatch boxes;
    SphereBatch spheres;
    OverlayBatch overlay;

    // What the scene draws, kept between frames while its tree stands.
    DrawList drawList;
    // The sphere colour last read from a material, by the material's version.
    uint64_t lastLookVersion = MeshEntry::kUnread;
    SphereColor lastLookColor{};
    std::vector<GlyphQuad> glyphs;
    View view;
    Color clearColor{0.08f, 0.09f, 0.16f, 1};
};

Renderer::Renderer(RendererOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
    if (impl_->options.fontPath.empty()) impl_->options.fontPath = DefaultFontPath();
}

Renderer::~Renderer() {
    Shutdown();
}

bool Renderer::ready() const {
    return impl_->ready;
}
bool Renderer::fontLoaded() const {
    return impl_->font.loaded();
}
const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

bool Renderer::Init() {
    Impl& r = *impl_;
    if (r.ready) return true;
    using namespace shaders;
    if (!r.boxProgram.Build("box", kBoxVertex, kBoxFragment,
                            {"a_pos", "a_local", "a_half", "a_color", "a_info"}) ||
        !r.sphereProgram.Build("sphere", kSphereVertex, kSphereFragment,
                               {"a_pos", "a_uv", "a_color", "a_misc"}) ||
        !r.overlayProgram.Build("overlay", kOverlayVertex, kOverlayFragment,
                                {"a_pos", "a_uv", "a_color", "a_params"})) {
        Shutdown();
        return false;
    }
    r.instancing.Detect(r.options.allowInstancing);
    if (r.instancing.available()) {
        if (r.sphereInstancedProgram.Build("sphere instances", kSphereInstancedVertex,
                                           kSphereFragment,
                                           {"a_corner", "a_sphere", "a_color", "a_pixel"})) {
            r.instancedViewProj = r.sphereInstancedProgram.Uniform("u_viewProj");
            r.instancedRight = r.sphereInstancedProgram.Uniform("u_right");
            r.instancedUp = r.sphereInstancedProgram.Uniform("u_up");
            r.instancedAway = r.sphereInstancedProgram.Uniform("u_away");
            r.instancedShadow = r.sphereInstancedProgram.Uniform("u_shadow");
            // The corners in the order the vertex path writes them.
            const float corners[8] = {-1, -1, -1, 1, 1, 1, 1, -1};
            glGenBuffers(1, &r.sphereCorners);
            glBindBuffer(GL_ARRAY_BUFFER, r.sphereCorners);
            glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        } else {
            // Still drawable: the vertex path needs nothing the context lacks.
            r.instancing.Detect(false);
        }
    }
    r.vertexArrays.Detect(r.options.allowVertexArrays);
    r.boxLayout.Init(r.vertexArrays, 5, PointBoxes, &r.boxStream);
    r.sphereLayout.Init(r.vertexArrays, 4, PointSpheres, &r.sphereStream);
    r.overlayLayout.Init(r.vertexArrays, 4, PointOverlay, &r.overlayStream);
    if (r.instancing.available()) {
        r.instanceSource = {r.sphereCorners, &r.sphereStream, &r.instancing};
        r.sphereInstanceLayout.Init(r.vertexArrays, 4, PointSphereInstances, &r.instanceSource);
    }
    r.boxViewProj = r.boxProgram.Uniform("u_viewProj");
    r.boxPixel = r.boxProgram.Uniform("u_pixel");
    r.boxLight = r.boxProgram.Uniform("u_light");
    r.boxFaces = r.boxProgram.Uniform("u_faces");
    r.sphereViewProj = r.sphereProgram.Uniform("u_viewProj");
    r.overlayScreen = r.overlayProgram.Uniform("u_screen");
    r.overlayAtlas = r.overlayProgram.Uniform("u_atlas");
    // What never changes is set once: a uniform belongs to its program, which only this
    // renderer knows, so no other user of the context changes it between frames.
    glUseProgram(r.boxProgram.id());
    glUniform2f(r.boxLight, -0.6f, 0.8f);
    glUniform1i(r.boxFaces, 0);
    glUseProgram(r.overlayProgram.id());
    glUniform1i(r.overlayAtlas, 0);
    glUseProgram(0);

    AtlasImage atlas(kAtlasSize, kAtlasSize);
    if (!r.sprites.Paint(atlas)) {
        Log::Error("renderer: the sprite atlas is too small for its sprites");
        Shutdown();
        return false;
    }
    r.font.Load(r.options.fontPath, atlas);
    r.atlasTexture = MakeTexture(atlas);
    r.faceTexture = MakeTexture(r.PaintBoxFaces());
    r.indices.Init(r.gl, r.options.allow32BitIndices);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        Log::Error("renderer: GL error " + std::to_string(e) + " while setting up");
        Shutdown();
        return false;
    }
    r.ready = true;
    return true;
}

void Renderer::Shutdown() {
    Impl& r = *impl_;
    if (r.atlasTexture) glDeleteTextures(1, &r.atlasTexture);
    if (r.faceTexture) glDeleteTextures(1, &r.faceTexture);
    r.atlasTexture = r.faceTexture = 0;
    r.boxProgram.Release();
    r.sphereProgram.Release();
    r.sphereInstancedProgram.Release();
    r.overlayProgram.Release();
    if (r.sphereCorners) glDeleteBuffers(1, &r.sphereCorners);
    r.sphereCorners = 0;
    r.boxStream.Release();
    r.sphereStream.Release();
    r.overlayStream.Release();
    r.indices.Release();
    r.boxLayout.Release();
    r.sphereLayout.Release();
    r.sphereInstanceLayout.Release();
    r.overlayLayout.Release();
    // Deleting a bound buffer unbinds it, and its name may come back from the next glGenBuffers.
    r.gl.Reset();
    r.ready = false;
}

AtlasImage Renderer::Impl::PaintBoxFaces() const {
    constexpr int kWidth = BoxFaceStrip::kCell * BoxFaceStrip::kCells;
    const BoxFaceStrip& strip = options.art.boxFaces;
    if (strip.paint) {
        AtlasImage img = strip.paint();
        if (img.width() == kWidth && img.height() == BoxFaceStrip::kCell) return img;
        Log::Error("renderer: the box face strip is " + std::to_string(img.width()) + "x" +
                   std::to_string(img.height()) + " texels, not " + std::to_string(kWidth) + "x" +
                   std::to_string(BoxFaceStrip::kCell) + "; boxes are drawn unmarked");
    }
    return AtlasImage(kWidth, BoxFaceStrip::kCell);
}

// --- Scene walk ------------------------------------------------------------------------------

bool Renderer::Impl::SetUpView(Camera& cam, int w, int h) {
    view.width = w;
    view.height = h;
    view.viewProj = cam.ProjectionMatrix() * cam.ViewMatrix();
    const Mat4 rot = Mat4::RotationEuler(cam.transform().localEulerAngles());
    view.right = Normalized(rot.TransformVector({1, 0, 0}));
    view.up = Normalized(rot.TransformVector({0, 1, 0}));
    view.away = Normalized(rot.TransformVector({0, 0, 1}));
    if (cam.orthographic) {
        view.worldPerPixel = 2.f * cam.orthographicSize / static_cast<float>(h);
    } else {
        // Measured where the view meets the field plane, or at a middling distance.
        Vec3 p = cam.transform().position();
        float dist = std::fabs(view.away.y) > 1e-3f ? std::fabs(p.y / view.away.y) : 10.f;
        float viewHeight = 2.f * dist * std::tan(cam.fieldOfView * kDegToRad * 0.5f);
        view.worldPerPixel = viewHeight / static_cast<float>(h);
    }
    return view.worldPerPixel > 0;
}

void Renderer::Impl::AddBox(MeshRenderer& mr) {
    // The box of the unit cube under the object's matrix, as seen along the world's y axis.
    const Mat4& m = mr.transform().localToWorldMatrix();
    const float cx = m.At(0, 3), cy = m.At(1, 3), cz = m.At(2, 3);
    auto extent = [&](int row) {
        return 0.5f * (std::fabs(m.At(row, 0)) + std::fabs(m.At(row, 1)) + std::fabs(m.At(row, 2)));
    };
    const float ex = extent(0), ey = extent(1), ez = extent(2);
    if (ex <= 1e-5f || ez <= 1e-5f) return;

    const Material& mat = mr.material();
    const Color tint = mat.GetColor(prop::kColor, {1, 1, 1, 1});
    const float blend = std::clamp(mat.GetFloat(prop::kVertexColorAlpha, 0.f), 0.f, 1.f);
    Color intact;
    if (mat.HasProperty(prop::kBaseColor)) {
        intact = mat.GetColor(prop::kBaseColor);
    } else {
        float vy = 0.5f;
        float w = 1;
        Vec3 c = view.viewProj.TransformPointW({cx, cy, cz}, w);
        if (std::fabs(w) > 1e-6f) vy = c.y / w * 0.5f + 0.5f;
        intact =
            options.art.boxPalette ? options.art.boxPalette(vy, {cx, cy, cz}) : Color{1, 1, 1, 1};
    }
    // The base colour is the box's own; the blend goes over to the plain tint.
    Color base = Lerp(intact, {1, 1, 1, intact.a}, blend);
    Color face{base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
    const int cell = options.art.boxFaces.CellForOffset(mat.GetTextureOffset(prop::kMainTex).x);
    boxes.Add({cx, cz, cy + ey, cy - ey, ex, ez, face, cell, blend});
}

void Renderer::Impl::AddSphere(MeshEntry& entry) {
    // As Transform::lossyScale and position() compute them, from the parent the entry keeps;
    // the parents are few and stay in the cache.
    const Transform& t = *entry.transform;
    float scale = t.localScale().x;
    for (const Transform* p = entry.parent; p; p = p->parent())
        scale *= p->localScale().x;
    const float radius = 0.5f * std::fabs(scale);
    if (radius <= 1e-5f) return;
    const Material& mat = entry.mesh->material();
    if (mat.version() != entry.lookVersion) {
        // A version stands for the same properties in every material that has it, and copies of
        // one template share it: after a walk refills the list, a fleet of balls reads its
        // colour by name once rather than once a ball.
        if (mat.version() != lastLookVersion) {
            lastLookColor = PackSphereColor(mat.GetColor(prop::kColor, {1, 1, 1, 1}));
            lastLookVersion = mat.version();
        }
        entry.color = lastLookColor;
        entry.lookVersion = lastLookVersion;
    }
    const Vec3 local = t.localPosition();
    spheres.Add(entry.parent ? entry.parent->localToWorldMatrix().TransformPoint(local) : local,
                radius, entry.color);
}

void Renderer::Impl::AddWorldText(const Text& text) {
    if (text.text.empty() || text.color.a <= 0.002f) return;
    const Transform& t = text.transform();
    const float size = text.fontSize * std::fabs(t.lossyScale().x);
    if (size <= 1e-5f) return;
    const Vec3 p = t.position();
    glyphs.clear();
    font.Layout(text.text, size, text.align, 0, glyphs);
    OverlayStyle style;
    style.mode = 1;
    style.softness = FontAtlas::DistancePerPixel(size / view.worldPerPixel);
    style.outline = text.outline ? FontAtlas::OutlineEdge(CanvasPainter::kOutlineEm) : 0.f;
    // Flat on the field, reading along world +x with its top towards +z (the screen's up).
    for (const GlyphQuad& g : glyphs) {
        const Vec2 q[4] = {view.ToPixel({p.x + g.x0, p.y, p.z + g.y0}),
                           view.ToPixel({p.x + g.x0, p.y, p.z + g.y1}),
                           view.ToPixel({p.x + g.x1, p.y, p.z + g.y1}),
                           view.ToPixel({p.x + g.x1, p.y, p.z + g.y0})};
        overlay.Quad(q, g.u0, g.v0, g.u1, g.v1, text.color, style);
    }
    stats.glyphs += static_cast<int>(glyphs.size());
}

void Renderer::Impl::AddBurst(const ParticleBurst& burst, BurstSprites& found) {
    const Vec3 origin = burst.transform().position();
    const ParticleSettings& settings = burst.settings();
    const float pxPerWorld = 1.f / view.worldPerPixel;
    const Sprite& glow = *found.glow;
    const Sprite& white = *found.white;
    const Sprite& ring = *found.ring;
    if (!found.flipName || *found.flipName != settings.sprite.str()) {
        found.flip = &sprites.Find(settings.sprite.str());
        found.flipName = &settings.sprite.str();
    }
    const Sprite& flip = *found.flip;
    // The particles of a burst share their age, so what follows from it is worked out once.
    const ParticleRun run = burst.particles();
    const float age = run.age();
    if (run.empty() || age >= settings.lifetime) return;
    const float t = std::clamp(burst.Progress(age), 0.f, 1.f);
    const Color color = Lerp(settings.color, settings.endColor, t);
    if (color.a <= 0.002f) return;
    const OverlayColor packed = OverlayBatch::Pack(color);
    const float sparkShrink = 1.f - 0.5f * t;
    const float squareShrink = 1.f - 0.3f * t;
    const float ringGrowth = 0.5f + 2.5f * t;
    for (size_t i = 0; i < run.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const Vec3 position = run.position(i);
        const Vec2 c = view.ToPixel(origin + position);
        const float size = run.particleSize(i) * pxPerWorld;
        Vec2 ax{1, 0}, ay{0, 1};  // the quad's half axes before scaling
        float hx = size * 0.5f, hy = size * 0.5f;
        const Sprite* s = &white;
        OverlayStyle style;
        switch (settings.shape) {
            case ParticleShape::Spark: {
                // A streak along the screen direction of flight, glowing additively.
                const Vec3 velocity = run.velocity(i);
                Vec2 d = view.ToPixel(origin + position + velocity * 0.05f) - c;
                float len = std::sqrt(d.x * d.x + d.y * d.y);
                if (len > 1e-3f) {
                    ax = {d.x / len, d.y / len};
                    ay = {-ax.y, ax.x};
                }
                float speed = Length(velocity);
                hx = size * (0.7f + 0.22f * speed) * sparkShrink;
                hy = size * 0.45f * sparkShrink;
                s = &glow;
                style.mode = 2;
                break;
            }
            case ParticleShape::Square: {
                float a = age * 7.f + static_cast<float>(index) * 1.3f;
                ax = {std::cos(a), std::sin(a)};
                ay = {-ax.y, ax.x};
                hx = hy = size * 0.5f * squareShrink;
                break;
            }
            case ParticleShape::Ring:
                hx = hy = size * ringGrowth;
                s = &ring;
                break;
            case ParticleShape::Flip:
                // Turning about its upright axis: the sprite's width follows the turn.
                hx = size * 0.5f *
                     std::max(0.15f, std::fabs(std::cos(age * 9.f + static_cast<float>(index))));
                hy = size * 0.5f;
                s = &flip;
                break;
        }
        const Vec2 q[4] = {c - ax * hx - ay * hy, c - ax * hx + ay * hy, c + ax * hx + ay * hy,
                           c + ax * hx - ay * hy};
        overlay.Quad(q, s->u0, s->v0, s->u1, s->v1, packed, style);
        ++stats.particles;
    }
}

// --- Drawing ---------------------------------------------------------------------------------

void Renderer::Draw(Scene& scene, int w, int h) {
    Impl& r = *impl_;
    r.stats = {};
    if (!r.ready || w <= 0 || h <= 0) return;
    const auto start = std::chrono::steady_clock::now();
    scene.screen() = {w, h};
    r.stats.walked = r.drawList.Update(scene);
    Camera* camera = r.drawList.camera();

    r.boxes.Clear();
    r.spheres.Begin(0, 1);
    r.overlay.Clear();
    r.painter.ResetCounters();
    const bool world = camera && r.SetUpView(*camera, w, h);
    r.clearColor = world ? camera->backgroundColor : Color{0.08f, 0.09f, 0.16f, 1};
    if (world) {
        // The list is read in order while the memory of an entry some way ahead is asked for:
        // the line of its mesh's kind, with the material's version just before it, and the
        // lines of its transform's local position and scale, which lie within the transform's
        // first 96 bytes after the links (48 bytes apart at most, so two lines).
        std::vector<MeshEntry>& meshes = r.drawList.meshes();
        const size_t n = meshes.size();
        r.spheres.Begin(n, r.view.worldPerPixel);
        for (size_t i = 0; i < n; ++i) {
            if (i + kMeshAhead < n) {
                const MeshEntry& ahead = meshes[i + kMeshAhead];
                const char* kind = reinterpret_cast<const char*>(&ahead.mesh->kind);
                __builtin_prefetch(kind - sizeof(uint64_t));
                __builtin_prefetch(kind);
                const char* t = reinterpret_cast<const char*>(ahead.transform);
                __builtin_prefetch(t + 48);
                __builtin_prefetch(t + 95);
            }
            MeshEntry& e = meshes[i];
            if (e.mesh->kind == MeshKind::Box) {
                r.AddBox(*e.mesh);
            } else {
                r.AddSphere(e);
            }
        }
        const std::vector<const Text*>& texts = r.drawList.worldTexts();
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i + kFarAhead < texts.size()) PrefetchLines(texts[i + kFarAhead], 2);
            r.AddWorldText(*texts[i]);
        }
    }
    const size_t worldTextQuads = r.overlay.quadCount();
    if (world) {
        Impl::BurstSprites found{&r.sprites.Find("glow"), &r.sprites.white(),
                                 &r.sprites.Find("ring")};
        const std::vector<const ParticleBurst*>& bursts = r.drawList.bursts();
        for (size_t i = 0; i < bursts.size(); ++i) {
            if (i + kFarAhead < bursts.size()) PrefetchLines(bursts[i + kFarAhead], 3);
            if (i + kNearAhead < bursts.size())
                PrefetchLines(&bursts[i + kNearAhead]->gameObject().transform(), 2);
            r.AddBurst(*bursts[i], found);
        }
        // Debugging aids: each segment as a thin quad between its ends' screen points.
        for (const DebugLine& l : scene.debugLines()) {
            Vec2 a = r.view.ToPixel(l.from), b = r.view.ToPixel(l.to);
            Vec2 d = b - a;
            float len = std::sqrt(d.x * d.x + d.y * d.y);
            if (len < 1e-3f) continue;
            Vec2 n{-d.y / len * 1.5f, d.x / len * 1.5f};
            const Vec2 q[4] = {a - n, a + n, b + n, b - n};
            const Sprite& white = r.sprites.white();
            r.overlay.Quad(q, white.u0, white.v0, white.u1, white.v1, l.color, OverlayStyle{});
        }
    }
    for (Canvas* c : r.drawList.canvases())
        r.painter.Paint(*c, r.overlay);

    r.view.width = w;
    r.view.height = h;
    r.stats.boxes = static_cast<int>(r.boxes.boxCount());
    r.stats.spheres = static_cast<int>(r.spheres.sphereCount());
    r.stats.glyphs += r.painter.glyphs();
    r.stats.overlayQuads = static_cast<int>(r.overlay.quadCount());
    if (world) {
        r.boxes.Build(&r.clearColor);
        if (!r.instancing.available()) r.spheres.Build(r.view.right, r.view.up, r.view.away);
        r.stats.instancedSpheres = r.instancing.available();
    }
    r.stats.prepareMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.DrawPasses(world, world ? worldTextQuads : 0);
}

void Renderer::Impl::DrawPasses(bool world, size_t worldTextQuads) {
    gl.Reset();
    stats.vertexArrays = vertexArrays.available();
    glViewport(0, 0, view.width, view.height);
    glDepthMask(GL_TRUE);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.SetCapability(GL_BLEND, true);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied alpha throughout
    gl.SetCapability(GL_CULL_FACE, false);
    glActiveTexture(GL_TEXTURE0);

    if (world) {
        gl.SetCapability(GL_DEPTH_TEST, true);
        glDepthFunc(GL_LEQUAL);
        gl.UseProgram(boxProgram.id());
        glUniformMatrix4fv(boxViewProj, 1, GL_FALSE, view.viewProj.m);
        glUniform1f(boxPixel, view.worldPerPixel);
        glBindTexture(GL_TEXTURE_2D, faceTexture);
        boxStream.Upload(gl, boxes.vertices().data(), boxes.vertices().size() * sizeof(BoxVertex));
        stats.drawCalls += indices.Draw(gl, 0, boxes.quadCount(), boxLayout);
    }

    // The overlay program serves twice: labels on the field, then everything on top.
    gl.SetCapability(GL_DEPTH_TEST, false);
    gl.UseProgram(overlayProgram.id());
    glUniform2f(overlayScreen, static_cast<float>(view.width), static_cast<float>(view.height));
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    overlayStream.Upload(gl, overlay.vertices().data(),
                         overlay.vertices().size() * sizeof(OverlayVertex));
    stats.drawCalls += indices.Draw(gl, 0, worldTextQuads, overlayLayout);

    if (world && spheres.sphereCount() > 0 && instancing.available()) {
        gl.SetCapability(GL_DEPTH_TEST, true);
        gl.UseProgram(sphereInstancedProgram.id());
        glUniformMatrix4fv(instancedViewProj, 1, GL_FALSE, view.viewProj.m);
        glUniform3f(instancedRight, view.right.x, view.right.y, view.right.z);
        glUniform3f(instancedUp, view.up.x, view.up.y, view.up.z);
        glUniform3f(instancedAway, view.away.x, view.away.y, view.away.z);
        sphereStream.Upload(gl, spheres.instances(),
                            spheres.sphereCount() * sizeof(SphereInstance));
        // Every shadow goes down before any sphere, as on the vertex path: two draws over the
        // same records.
        glUniform1f(instancedShadow, 1);
        stats.drawCalls +=
            indices.DrawInstanced(gl, spheres.sphereCount(), instancing, sphereInstanceLayout);
        glUniform1f(instancedShadow, 0);
        stats.drawCalls +=
            indices.DrawInstanced(gl, spheres.sphereCount(), instancing, sphereInstanceLayout);
        // In the context's shared attribute state the divisors would hold for the overlay too.
        if (!sphereInstanceLayout.ownsArray()) {
            for (GLuint slot = 1; slot <= 3; ++slot)
                gl.Divisor(instancing, slot, 0);
        }
        gl.SetCapability(GL_DEPTH_TEST, false);
    } else if (world && spheres.sphereCount() > 0) {
        gl.SetCapability(GL_DEPTH_TEST, true);
        gl.UseProgram(sphereProgram.id());
        glUniformMatrix4fv(sphereViewProj, 1, GL_FALSE, view.viewProj.m);
        sphereStream.Upload(gl, spheres.vertices().data(),
                            spheres.vertices().size() * sizeof(SphereVertex));
        stats.drawCalls += indices.Draw(gl, 0, spheres.quadCount(), sphereLayout);
        gl.SetCapability(GL_DEPTH_TEST, false);
    }

    gl.UseProgram(overlayProgram.id());
    stats.drawCalls +=
        indices.Draw(gl, worldTextQuads, overlay.quadCount() - worldTextQuads, overlayLayout);
    // Whoever uses the context next sets attributes in its own state, not in one of ours.
    if (vertexArrays.available()) gl.BindVertexArray(vertexArrays, 0);
}

bool Renderer::SaveScreenshot(const std::string& path, int width, int height) const {
    if (width <= 0 || height <= 0) return false;
    const size_t row = static_cast<size_t>(width) * 4;
    const size_t rows = static_cast<size_t>(height);
    std::vector<unsigned char> pixels(row * rows), flipped(row * rows);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's first row is the bottom one; image files start at the top. The window's alpha is
    // meaningless in a picture, so it is written opaque.
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = &pixels[static_cast<size_t>(height - 1 - y) * row];
        unsigned char* dst = &flipped[static_cast<size_t>(y) * row];
        for (size_t x = 0; x < row; x += 4) {
            dst[x] = src[x];
            dst[x + 1] = src[x + 1];
            dst[x + 2] = src[x + 2];
            dst[x + 3] = 255;
        }
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        Log::Error("screenshot " + path + ": cannot write the file");
        return false;
    }
    return true;
}

}  // namespace sl
