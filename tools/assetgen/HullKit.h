// Building blocks for the ship hulls: key-framed body profiles, wings, fins, blades and engines,
// and the material palette each hull is painted with.
#pragma once

#include <string>
#include <vector>

#include "assetgen/Model.h"

namespace skerryvale::assetgen {

// sRGB 0xRRGGBB to linear components.
std::array<double, 3> linear(unsigned rgb);

struct Palette {
    int plate = 0;  // main armour
    int trim = 0;   // darker metal for frames, intakes, undersides
    int glow = 0;   // emissive accents
    int glass = 0;  // canopies and sensor domes
    int panel = 0;  // a second plating tone for inset panels
};

Palette paint(Model& model, const std::string& hull, unsigned plate, unsigned panel, unsigned trim,
              unsigned glow, double glowStrength, const std::string& glowName = "");

// One station of a body: at parameter t (0 at the front, 1 at the back) the section's half width,
// its height above and depth below the centre line, squareness (2 = oval) and centre height.
struct Station {
    double t, width, top, bottom, power, y;
};

// A body lofted along z from z0 (front) to z1 (back) through smoothly blended stations, with
// panel grooves cut at the given parameters. x shifts the whole body sideways.
Shape body(const std::vector<Station>& stations, double z0, double z1, int steps, int around,
           const std::vector<double>& grooves = {}, double x = 0, bool pointedNose = true,
           bool pointedTail = false);

// A flat aerofoil panel from root to tip: chord along z, thickness along `thick` (y for wings,
// x for fins). root and tip are the chord centres. Centre, chord and thickness all change
// linearly along the span, so the panel is a ruled surface and one step already lies on it.
Shape wing(Vec3 root, Vec3 tip, double rootChord, double tipChord, double rootThick,
           double tipThick, Vec3 thickAxis = {0, 1, 0}, int steps = 1, int around = 10);

// A blade swept through a chain of points with sections across the path: width in the plane
// normal to `up`, thickness along `up`; ends in a point.
Shape ribbon(const std::vector<Vec3>& path, const std::vector<double>& widths,
             const std::vector<double>& thicknesses, Vec3 up = {0, 1, 0}, int around = 10,
             bool pointedEnd = true);

// Points along a circular arc in the xz plane: centre, radius, angles in radians (0 = +x,
// measured toward -z), n + 1 points.
std::vector<Vec3> arc(Vec3 centre, double radius, double from, double to, int n, double dy = 0);

// A smooth curve through the given points (Catmull-Rom), `per` points per span.
std::vector<Vec3> smoothPath(const std::vector<Vec3>& points, int per);

// A round engine along z from front to back, with a glowing nozzle face at the back.
void engine(PartBuilder& part, const Palette& paint, Vec3 front, double length, double radius,
            bool mirrored = false);

}  // namespace skerryvale::assetgen
