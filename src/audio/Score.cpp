#include "audio/Score.h"
namespace skerryvale::audio {}
