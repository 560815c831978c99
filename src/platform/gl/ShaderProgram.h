#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/gl/Objects.h"

namespace skerryvale::gl {

// A shader that did not compile or a program that did not link; what() names the program and
// the stage and carries the driver's log.
class ShaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ShaderStage {
    GLenum type;  // GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER ...
    std::string_view source;
};

// "vertex", "fragment", "compute" ... for messages.
const char* stageName(GLenum type);

// Compiles each stage and links them into one program; throws ShaderError on the first failure.
Program buildProgram(std::string_view name, std::initializer_list<ShaderStage> stages);

// The common pair: a vertex and a fragment stage.
Program buildProgram(std::string_view name, std::string_view vertexSource,
                     std::string_view fragmentSource);

// A float as GLSL source text that reads back as exactly the same float ("0.1" -> "0.100000001").
std::string glslFloat(float value);

}  // namespace skerryvale::gl
