#pragma once
// The effects shader: one GLSL text holding the GPU forms of the effect records (`Quad`,
// `Frame`) and the four programs the effect passes use, each stage picked by a define:
//
//   SPRITE_VERTEX         places every effect quad (vertex id 0 … 3 of a strip, the quad's
//                         index = quadBase + gl_InstanceID)
//   NEBULA_KERNEL         fills the nebula texture (compute, 8 × 8 groups)
//   FX_FRAGMENT           shades a quad by its program
//   OPAQUE_SHOT_FRAGMENT  draws opaque rounds and diamonds with a reconstructed surface depth
//
// Bindings: the quads in storage buffer 0, the frame in uniform buffer 1, the pickup sprite at
// texture unit 0, the nebula as image 0. Every picture is stored top row first (see
// gl::FullScreenTriangle), so a quad's top edge (smaller playfield y) goes to clip y −1.
//
// The bare forms the benchmark measures against come from the same text with PLAIN defined:
// the nebula kernel without its shortcuts (every texel, both fields in full).

#include <string>

#include "graphics/EffectRecords.h"

namespace skerryvale::graphics::EffectShader {

// The whole text, without a #version line.
const std::string& source();

// One stage: "#version 450 core", the stage's define (and PLAIN when asked), the programs' raw
// values (PROGRAM_EMBER ... PROGRAM_WARD, and PROGRAM_COUNT), the text.
std::string stage(const char* define, bool plain = false);
// The effect fragment stage for runs of one program only.
std::string fragmentFor(Program program);

// The nebula kernel's work-group size.
inline constexpr int kGroupWidth = 8;
inline constexpr int kGroupHeight = 8;

}  // namespace skerryvale::graphics::EffectShader
