#pragma once

namespace skerryvale::audio {

// out[i] = tanh(in[i]) for a block of samples, within a few ulps of the exact value (the drive
// saturator's curve, worked out four samples at a time). NaN stays NaN, and the sign of zero is
// kept.
void hyperbolicTangents(const double* in, double* out, int count);

}  // namespace skerryvale::audio
