#pragma once

namespace skerryvale::gl {

// In Debug builds, routes the driver's debug messages of high and medium severity (errors,
// undefined behaviour) to stderr as they happen; in other builds does nothing. Needs a current
// context, ideally one created with the debug flag (the headless context is, in Debug builds).
void installDebugOutput();

}  // namespace skerryvale::gl
