// The looks live here: bevelled boxes with rims and a face texture, lit spheres, sprites and
// text.
// Light comes from the screen's upper left everywhere, so shading and shadows agree.
#include "platform/render_gles/render_shaders.h"

namespace sl::shaders {

// Expands to string literals that the compiler joins to the raw string after it, so each fragment
// shader begins with its precision block. GLSL ES 1.00 gives fragment floats no default precision,
// so without this the shaders would not compile; highp is optional there, hence the mediump
// branch. The \n escapes are needed because each # directive must stand on a line of its own.
#define SL_FRAGMENT_PRECISION                                                              \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump " \
    "float;\n#endif\n"

// Kinds (a_info.x): 0 top face, 1 drop shadow, 2 floor (a_pos already in clip space, a_local
// the screen position 0..1). a_local and a_half are in world units on the face.
const char* const kBoxVertex = R"(
attribute vec3 a_pos;
attribute vec2 a_local;
attribute vec2 a_half;
attribute vec4 a_color;
attribute vec4 a_info;
uniform mat4 u_viewProj;
varying vec2 v_local;
varying vec2 v_half;
varying vec4 v_color;
varying vec4 v_info;
void main() {
    v_local = a_local;
    v_half = a_half;
    v_color = a_color;
    v_info = a_info * 255.0;
    if (v_info.x > 1.5) {
        gl_Position = vec4(a_pos.xy, 0.9999, 1.0);
    } else {
        gl_Position = u_viewProj * vec4(a_pos, 1.0);
    }
}
)";

// BoxDistance is negative inside the rounded box, zero on its edge and positive outside: with h =
// (1, 1) and r = 0.26 the centre gives -0.74 - 0.26 = -1. Dividing by u_pixel, which must be above
// zero, turns distance into coverage over one pixel, 0.5 on the edge. For that same box side is
// 0.30, so the top face is centred 0.15 higher with half height 0.85: its upper edge stays at 1
// and its lower edge rises to -0.7. The face strip has eight cells; the middle of cell 3 samples x
// = 3.5 / 8. The clamp on cu keeps samples off the neighbouring cells. Colour leaves premultiplied
// by alpha.
const char* const kBoxFragment = SL_FRAGMENT_PRECISION R"(
uniform sampler2D u_faces;
uniform float u_pixel;      // world units per screen pixel
uniform vec2 u_light;       // towards the light, on the field (x, z)
varying vec2 v_local;
varying vec2 v_half;
varying vec4 v_color;
varying vec4 v_info;

float BoxDistance(vec2 p, vec2 h, float r) {
    vec2 q = abs(p) - (h - r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    float kind = v_info.x;
    if (kind > 1.5) {
        // The floor: the camera's colour, a touch lighter towards the top, with a vignette.
        vec2 s = v_local;
        vec2 c = s - vec2(0.5, 0.55);
        float vignette = 1.0 - 0.9 * dot(c, c);
        vec3 col = v_color.rgb * (0.82 + 0.36 * s.y) * vignette;
        // Faint diagonal stripes give the floor a surface without competing with the boxes.
        float stripe = step(0.5, fract((gl_FragCoord.x + gl_FragCoord.y) / 48.0));
        col *= 1.0 + 0.035 * stripe;
        gl_FragColor = vec4(col, 1.0);
        return;
    }
    vec2 p = v_local;
    vec2 h = v_half;
    float m = min(h.x, h.y);
    float radius = m * 0.26;
    if (kind > 0.5) {
        float blur = m * 0.5;
        float d = BoxDistance(p, h, radius);
        float a = 0.70 * (1.0 - smoothstep(-blur, blur, d)) * v_color.a;
        gl_FragColor = vec4(0.0, 0.0, 0.0, a);
        return;
    }
    float d = BoxDistance(p, h, radius);
    float cover = clamp(0.5 - d / u_pixel, 0.0, 1.0);
    if (cover <= 0.0) discard;
    vec3 base = v_color.rgb;
    float blend = v_info.z / 255.0;

    // The box's near side shows as a band along its bottom edge; the top face sits above it.
    float side = min(h.y * 0.34, m * 0.30);
    vec2 tp = p - vec2(0.0, side * 0.5);
    vec2 th = vec2(h.x, h.y - side * 0.5);
    float td = BoxDistance(tp, th, radius);
    float topCover = clamp(0.5 - td / u_pixel, 0.0, 1.0);
    float inside = -td;

    // The outward normal of the top's nearest edge, for the bevel's shading.
    vec2 q = abs(tp) - (th - radius);
    vec2 n;
    if (q.x > 0.0 && q.y > 0.0) {
        n = normalize(q);
    } else if (q.x > q.y) {
        n = vec2(1.0, 0.0);
    } else {
        n = vec2(0.0, 1.0);
    }
    n *= vec2(tp.x < 0.0 ? -1.0 : 1.0, tp.y < 0.0 ? -1.0 : 1.0);
    float lit = dot(n, u_light);

    vec2 uv = tp / th;
    vec3 col = base * (1.0 + 0.07 * uv.y - 0.05 * uv.x);

    // Bevel: a rounded slope around the top, lit on the upper-left, shaded on the lower-right.
    float bevel = max(m * 0.22, 2.0 * u_pixel);
    float slope = 1.0 - clamp(inside / bevel, 0.0, 1.0);
    slope = slope * slope * (3.0 - 2.0 * slope);
    col = mix(col, vec3(1.0), 0.50 * max(lit, 0.0) * slope);
    col *= 1.0 - 0.40 * max(-lit, 0.0) * slope;
    // A thin highlight where the bevel meets the flat top.
    float crest = 1.0 - smoothstep(0.0, 1.4 * u_pixel, abs(inside - bevel));
    col = mix(col, vec3(1.0), crest * 0.25 * (0.3 + 0.7 * max(lit, 0.0)));

    // Gloss on the upper left of the top, dulled as the face blends over to its tint.
    vec2 g = uv - vec2(-0.40, 0.50);
    float gloss = exp(-3.0 * dot(g, g)) * 0.24 * (1.0 - 0.7 * blend) * (1.0 - slope);
    col = mix(col, vec3(1.0), gloss);

    // The face strip's cell: alpha marks deep and slightly cool, red a light lip beside the
    // marks, so they read on pale colours.
    vec2 cu = clamp(uv * 0.5 + 0.5, 0.01, 0.99);
    vec4 mark = texture2D(u_faces, vec2((v_info.y + cu.x) / 8.0, cu.y));
    col = mix(col, col * 0.10 + vec3(0.02, 0.02, 0.06), mark.a) +
          vec3(0.35) * mark.r * (1.0 - mark.a);
    col *= 1.0 - 0.10 * blend;
    // A dark line around the top face.
    col *= mix(0.55, 1.0, smoothstep(0.0, 1.6 * u_pixel, inside));

    // The side: the colour in shade, darker towards the base.
    float down = clamp((-h.y - p.y) / side + 1.0, 0.0, 1.0);
    vec3 sideCol = base * mix(0.64, 0.42, down) * (1.0 - 0.10 * blend);
    col = mix(sideCol, col, topCover);

    // The dark rim that separates neighbouring boxes.
    col *= mix(0.45, 1.0, smoothstep(0.0, 1.6 * u_pixel, -d));
    float a = cover * v_color.a;
    gl_FragColor = vec4(col * a, a);
}
)";

// a_misc: x = 1 for the shadow, y = one screen pixel in units of the radius.
const char* const kSphereVertex = R"(
attribute vec3 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute vec2 a_misc;
uniform mat4 u_viewProj;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_misc;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_misc = a_misc;
    gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

// The sphere program's vertex stage for one record per sphere, drawn once for the shadows
// (u_shadow 1) and once for the bodies: the corners are placed with the same operations, in the
// same order, as the batch places them for the vertex path, so both paths draw the same pixels.
const char* const kSphereInstancedVertex = R"(
attribute vec2 a_corner;
attribute vec4 a_sphere;
attribute vec4 a_color;
attribute float a_pixel;
uniform mat4 u_viewProj;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_away;
uniform float u_shadow;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_misc;
void main() {
    float r = a_sphere.w;
    vec3 p;
    if (u_shadow > 0.5) {
        float sr = r * 1.3;
        vec3 sc = a_sphere.xyz + u_right * (0.28 * r) - u_up * (0.38 * r) + u_away * r;
        p = sc + u_right * (a_corner.x * sr) + u_up * (a_corner.y * sr);
    } else {
        p = a_sphere.xyz + u_right * (a_corner.x * r) + u_up * (a_corner.y * r);
    }
    v_uv = a_corner;
    v_color = a_color;
    v_misc = vec2(u_shadow, a_pixel);
    gl_Position = u_viewProj * vec4(p, 1.0);
}
)";

const char* const kSphereFragment = SL_FRAGMENT_PRECISION R"(
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_misc;
void main() {
    float d2 = dot(v_uv, v_uv);
    float d = sqrt(d2);
    if (v_misc.x > 0.5) {
        float a = 0.45 * (1.0 - smoothstep(0.35, 1.0, d)) * v_color.a;
        if (a < 0.004) discard;
        gl_FragColor = vec4(0.0, 0.0, 0.0, a);
        return;
    }
    float cover = clamp((1.0 - d) / v_misc.y + 0.5, 0.0, 1.0);
    if (cover <= 0.0) discard;
    vec3 n = vec3(v_uv, sqrt(max(1.0 - d2, 0.0)));
    vec3 l = normalize(vec3(-0.5, 0.6, 0.75));
    float diffuse = max(dot(n, l), 0.0);
    vec3 base = v_color.rgb;
    vec3 col = base * (0.42 + 0.68 * diffuse);
    // Light bounced off the field onto the lower-right rim.
    col += base * 0.22 * smoothstep(0.55, 1.0, d) * max(dot(n.xy, vec2(0.6, -0.7)), 0.0);
    vec3 hv = normalize(l + vec3(0.0, 0.0, 1.0));
    col += vec3(0.55) * pow(max(dot(n, hv), 0.0), 48.0);
    vec2 s = v_uv - vec2(-0.33, 0.38);
    col = mix(col, vec3(1.0), 0.30 * exp(-14.0 * dot(s, s)));
    col *= mix(0.7, 1.0, smoothstep(0.0, 3.0 * v_misc.y, 1.0 - d));
    float a = cover * v_color.a;
    gl_FragColor = vec4(col * a, a);
}
)";

// a_params: x = mode (0 sprite, 1 distance-field text, 2 additive sprite), y = greyed-out
// factor, z = distance change per pixel (text), w = outline edge (text; 0 for none).
const char* const kOverlayVertex = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute vec4 a_params;
uniform vec2 u_screen;
varying vec2 v_uv;
varying vec4 v_color;
varying vec4 v_params;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_params = a_params;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// For text the atlas alpha is a distance, with the glyph's edge at 0.502: when px is 0.1, fill
// runs from 0 at 0.452 to 1 at 0.552. px divides, so text quads need a softness above zero. An
// outline edge below 0.502 reaches further out than the fill, and ink shows where outer covers but
// fill does not. Text colour is multiplied by its coverage here; sprite colour is not multiplied
// by the texel's alpha, only by the vertex alpha. Zero alpha in mode 2 makes a premultiplied blend
// add the colour and keep what lies beneath. Fully greyed white comes out at 0.55.
const char* const kOverlayFragment = SL_FRAGMENT_PRECISION R"(
uniform sampler2D u_atlas;
varying vec2 v_uv;
varying vec4 v_color;
varying vec4 v_params;
void main() {
    vec4 t = texture2D(u_atlas, v_uv);
    float mode = v_params.x;
    if (mode > 0.5 && mode < 1.5) {
        float px = v_params.z;
        float fill = clamp((t.a - 0.502) / px + 0.5, 0.0, 1.0);
        if (v_params.w > 0.0) {
            float outer = clamp((t.a - v_params.w) / px + 0.5, 0.0, 1.0);
            vec3 ink = vec3(0.04, 0.05, 0.13);
            vec3 rgb = mix(ink, v_color.rgb, fill);
            gl_FragColor = vec4(rgb * outer, outer) * v_color.a;
        } else {
            gl_FragColor = vec4(v_color.rgb * fill, fill) * v_color.a;
        }
        return;
    }
    vec3 rgb = t.rgb * v_color.rgb;
    // Greyed out: desaturated and darker.
    float grey = v_params.y;
    float lum = dot(rgb, vec3(0.299, 0.587, 0.114));
    rgb = mix(rgb, vec3(lum * 0.55), grey);
    vec4 c = vec4(rgb, t.a) * v_color.a;
    if (mode > 1.5) c.a = 0.0;
    gl_FragColor = c;
}
)";

#undef SL_FRAGMENT_PRECISION

}  // namespace sl::shaders
