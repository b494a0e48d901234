// Each setter compares with what it last sent and calls GL only on a change or while unknown.
#include "platform/render_gles/gl_state.h"

#include <GLES2/gl2.h>

#include "platform/render_gles/instancing.h"
#include "platform/render_gles/vertex_arrays.h"

namespace sl {

namespace {

// The capabilities kept, by their index in the cache; -1 for any other, which always goes through.
int CapabilityIndex(unsigned cap) {
    // The numbers index capKnown_ and capOn_, which hold kCapabilities (3) entries, so a new case
    // needs that constant raised with it.
    switch (cap) {
        case GL_BLEND:
            return 0;
        case GL_DEPTH_TEST:
            return 1;
        case GL_CULL_FACE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// Assigning a fresh object clears every known bit without a GL call; the context keeps its state
// until the next setters send theirs.
void GlState::Reset() {
    *this = GlState{};
}

void GlState::UseProgram(unsigned program) {
    if (programKnown_ && program_ == program) return;
    glUseProgram(program);
    program_ = program;
    programKnown_ = true;
}

void GlState::SetCapability(unsigned cap, bool on) {
    const int i = CapabilityIndex(cap);
    // The test for i >= 0 comes first because an untracked capability gives -1, which would read
    // before the arrays.
    if (i >= 0 && capKnown_[i] && capOn_[i] == on) return;
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
    if (i < 0) return;
    capOn_[i] = on;
    capKnown_[i] = true;
}

void GlState::BindArrayBuffer(unsigned buffer) {
    if (arrayKnown_ && arrayBuffer_ == buffer) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    arrayBuffer_ = buffer;
    arrayKnown_ = true;
}

void GlState::BindElementBuffer(unsigned buffer) {
    if (elementKnown_ && elementBuffer_ == buffer) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    elementBuffer_ = buffer;
    elementKnown_ = true;
}

void GlState::UseAttributes(unsigned count) {
    // Visits every slot, not just the first count: with count 3, slots 0 to 2 end enabled and 3
    // and 4 disabled, so no array from an earlier layout stays on.
    for (unsigned i = 0; i < kSlots; ++i) {
        const bool on = i < count;
        if (slotKnown_[i] && slotOn_[i] == on) continue;
        if (on) {
            glEnableVertexAttribArray(i);
        } else {
            glDisableVertexAttribArray(i);
        }
        slotOn_[i] = on;
        slotKnown_[i] = true;
    }
}

void GlState::Divisor(const Instancing& instancing, unsigned slot, unsigned divisor) {
    if (slot >= kSlots) {
        instancing.Divisor(slot, divisor);
        return;
    }
    if (divisorKnown_[slot] && divisor_[slot] == divisor) return;
    instancing.Divisor(slot, divisor);
    divisor_[slot] = divisor;
    divisorKnown_[slot] = true;
}

void GlState::BindVertexArray(const VertexArrays& arrays, unsigned array) {
    if (vertexArrayKnown_ && vertexArray_ == array) return;
    arrays.Bind(array);
    vertexArray_ = array;
    vertexArrayKnown_ = true;
    // arrayKnown_ stays, because GL keeps the GL_ARRAY_BUFFER binding outside the vertex array.
    elementKnown_ = false;
    for (unsigned i = 0; i < kSlots; ++i)
        slotKnown_[i] = divisorKnown_[i] = false;
}

// Call it after BindVertexArray, which clears elementKnown_. A wrong buffer here would make a
// later BindElementBuffer skip a bind that is needed.
void GlState::AssumeElementBuffer(unsigned buffer) {
    elementBuffer_ = buffer;
    elementKnown_ = true;
}

}  // namespace sl
