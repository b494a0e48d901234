// Vertex array objects where the context offers them (core in OpenGL ES 3, OES_vertex_array_object
// on ES 2 and WebGL 1), and the batch layouts kept in them: after its first frame a pass binds one
// object instead of enabling and pointing each attribute, and in WebGL every call saved is a
// crossing into JavaScript and the browser's checks saved.
#pragma once

#include <cstddef>

namespace sl {

class GlState;

class VertexArrays {
  public:
    // Looks the entry points up in the current context; `allow` false leaves them unused.
    void Detect(bool allow);
    bool available() const { return make_ && bind_ && delete_; }

    unsigned Make() const;
    void Delete(unsigned array) const;
    // 0 binds the context's own attribute state back.
    void Bind(unsigned array) const;

  private:
    using MakeFn = void (*)(int, unsigned*);
    using BindFn = void (*)(unsigned);
    using DeleteFn = void (*)(int, const unsigned*);
    MakeFn make_ = nullptr;
    BindFn bind_ = nullptr;
    DeleteFn delete_ = nullptr;
};

// One batch's attributes: the slots it reads and how they are pointed. With vertex array objects
// the set-up lives in an object of the layout's own, made on first use and pointed again only when
// the first vertex changes (the 16-bit index path draws a large batch in chunks); nobody else
// binds that object, so what it holds stays true between frames. Without them every use sets the
// attributes up afresh in the context's shared state, which other layouts and other users of the
// context change.
class VertexLayout {
  public:
    // Points the attributes at vertex `firstVertex`, binding the buffers they read from.
    using PointFn = void (*)(GlState& gl, const void* context, size_t firstVertex);

    VertexLayout() = default;
    ~VertexLayout();
    VertexLayout(const VertexLayout&) = delete;
    VertexLayout& operator=(const VertexLayout&) = delete;

    // Slots [0, attributes) are read; `context` is handed to `point` and must outlive the layout.
    void Init(const VertexArrays& arrays, unsigned attributes, PointFn point, const void* context);
    void Release();

    // Makes the layout current: its attributes enabled and pointed at `firstVertex`, indexed from
    // the element buffer `elements`.
    void Use(GlState& gl, unsigned elements, size_t firstVertex);
    // Whether the set-up is kept in an object of its own, so that nothing it set (divisors
    // included) needs undoing for the layouts after it.
    bool ownsArray() const { return array_ != 0; }

  private:
    const VertexArrays* arrays_ = nullptr;
    unsigned array_ = 0;
    unsigned attributes_ = 0;
    PointFn point_ = nullptr;
    const void* context_ = nullptr;
    // What the own object holds; meaningless without one.
    bool enabled_ = false, pointed_ = false;
    unsigned elements_ = 0;
    size_t firstVertex_ = 0;
};

}  // namespace sl
