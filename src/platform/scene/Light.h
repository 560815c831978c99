#pragma once
// Lights and the orthographic camera of the scene.

#include "platform/scene/Color.h"

namespace skerryvale::scene {

struct Light {
    enum class Kind { ambient, directional, omni };

    Kind kind = Kind::omni;
    Color color{1, 1, 1, 1};
    float intensity = 1000;  // lumens; 1000 is the neutral strength
    // Omni lights fade from full at attenuationStart to none at attenuationEnd, with
    // attenuationFalloff the exponent of the curve in between (0 means no fading).
    float attenuationStart = 0;
    float attenuationEnd = 0;
    float attenuationFalloff = 2;
};

struct Camera {
    // Half the visible height, in scene units.
    float orthographicScale = 1;
    float zNear = 1;
    float zFar = 100;
};

}  // namespace skerryvale::scene
