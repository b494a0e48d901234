// The renderer's memory of the GL state it last set, so that a call which would leave the state
// as it is never reaches the driver; in WebGL every call crosses into JavaScript and is checked.
// It knows only what went through it: whoever changes GL behind it must Reset it first.
#pragma once

namespace sl {

class Instancing;
class VertexArrays;

class GlState {
  public:
    // The attribute slots the renderer's programs use; arrays beyond them are never enabled.
    static constexpr unsigned kSlots = 5;

    // Forgets everything, so the next call of each kind goes through: for the start of a frame,
    // since other code (another renderer, a host) may share the context between frames.
    void Reset();

    void UseProgram(unsigned program);
    // GL_BLEND, GL_DEPTH_TEST or GL_CULL_FACE switched on or off.
    void SetCapability(unsigned cap, bool on);
    void BindArrayBuffer(unsigned buffer);
    void BindElementBuffer(unsigned buffer);
    // Arrays [0, count) enabled and the rest of the renderer's slots disabled.
    void UseAttributes(unsigned count);
    void Divisor(const Instancing& instancing, unsigned slot, unsigned divisor);
    // The attribute slots, their divisors and the element buffer belong to the vertex array
    // bound, so binding another forgets them.
    void BindVertexArray(const VertexArrays& arrays, unsigned array);
    // Takes `buffer` as the element buffer without a call: for a vertex array that is known to
    // hold it.
    void AssumeElementBuffer(unsigned buffer);

  private:
    static constexpr int kCapabilities = 3;

    // Each value stands only while its `known` bit is set.
    bool programKnown_ = false, arrayKnown_ = false, elementKnown_ = false;
    bool vertexArrayKnown_ = false;
    unsigned program_ = 0, arrayBuffer_ = 0, elementBuffer_ = 0, vertexArray_ = 0;
    bool capKnown_[kCapabilities] = {}, capOn_[kCapabilities] = {};
    bool slotKnown_[kSlots] = {}, slotOn_[kSlots] = {};
    bool divisorKnown_[kSlots] = {};
    unsigned divisor_[kSlots] = {};
};

}  // namespace sl
