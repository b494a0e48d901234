// The GLES2 renderer: a scene's world through its first active camera, then its canvases, in
// a few batched draw calls. Needs a current GLES2 / WebGL 1 context; the hosts make that.
//
// Draw order: floor, box shadows and faces (one call), texts lying on the field (one call),
// spheres with their shadows (one call), particle bursts and every canvas (one call). A canvas is
// a root object with a Canvas, drawn depth-first in child order; the camera is the first active
// one in tree order. Premultiplied alpha throughout.
#pragma once

#include <memory>
#include <string>

#include "platform/render/render_art.h"

namespace sl {

class Scene;

// What the renderer is set up with.
struct RendererOptions {
    // The TrueType font for all text; empty for the default (see DefaultFontPath).
    std::string fontPath;
    // Draw any number of quads in one call where OES_element_index_uint exists; off forces
    // the 16-bit path that splits draws at 16384 quads.
    bool allow32BitIndices = true;
    // Draw each sphere from one record where the context offers instancing; off forces the
    // path that writes four vertices per quad, as on a context without it.
    bool allowInstancing = true;
    // Keep each batch's attribute set-up in a vertex array object where the context offers
    // them; off sets the attributes up in every pass of every frame, as on a context without.
    bool allowVertexArrays = true;
    // The sprites, box faces and box palette to draw with; painted when Init runs.
    RenderArt art;
};

// What the last Draw did, for tests and benchmarks.
struct RenderStats {
    int drawCalls = 0;
    int boxes = 0;
    int spheres = 0;
    int glyphs = 0;
    int particles = 0;
    int overlayQuads = 0;
    // Whether the spheres went out as instances.
    bool instancedSpheres = false;
    // Whether the passes bound vertex array objects of their own.
    bool vertexArrays = false;
    // Whether the scene's tree was walked, rather than the last walk's lists reused.
    bool walked = false;
    // CPU time spent walking the scene and filling the batches, before any GL call.
    double prepareMs = 0;
};

// Draws a scene's meshes through its camera, then its canvases, with GLES2.
class Renderer {
  public:
    explicit Renderer(RendererOptions options = {});
    // Releases GL objects, so the context must still be current.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the programs and makes the atlases. False (with an error line) if GL fails; a
    // missing font is logged and leaves text undrawn but is not a failure.
    bool Init();
    void Shutdown();
    bool ready() const;
    bool fontLoaded() const;

    // Draws one frame of `scene` into the current framebuffer of `fbWidth` x `fbHeight` pixels,
    // with the scene's debug lines. Sets the scene's screen to that size, so cameras and
    // canvases agree with the surface.
    void Draw(Scene& scene, int fbWidth, int fbHeight);

    // Writes the current framebuffer (bottom row last, as images expect) to a PNG file.
    bool SaveScreenshot(const std::string& pngPath, int width, int height) const;

    const RenderStats& stats() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sl
