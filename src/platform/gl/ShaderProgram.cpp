/*
 * Turns GLSL text into a linked program and stops at the first error with the driver's log in the
 * exception. All stages are compiled before the program is created, then attached, linked and
 * detached. The shaders are deleted when buildProgram returns, while the linked program keeps its
 * own executable code. Owning wrappers hold the names throughout, so a throw at any step leaks
 * nothing. A current GL context is needed, except for stageName and glslFloat.
 */
#include "platform/gl/ShaderProgram.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace skerryvale::gl {

namespace {

// The reported length includes the closing null and is 0 when there is no log. The string is
// therefore sized to take the null too, and the loop strips it along with trailing newlines.
std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// Same trimming as shaderLog, but link messages belong to the program and have their own query
// calls.
std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

Shader compile(std::string_view name, const ShaderStage& stage) {
    Shader shader(glCreateShader(stage.type));
    if (!shader) {
        throw ShaderError(std::string(name) + ": cannot create a " + stageName(stage.type) +
                          " shader");
    }
    const GLchar* text = stage.source.data();
    // A string_view need not end in a null, so its length is passed; with a null length pointer GL
    // would read on to the next null.
    const GLint length = static_cast<GLint>(stage.source.size());
    glShaderSource(shader.get(), 1, &text, &length);
    glCompileShader(shader.get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log is copied into the message before unwinding destroys the shader it is read from.
        throw ShaderError(std::string(name) + ": " + stageName(stage.type) +
                          " shader failed to compile:\n" + shaderLog(shader.get()));
    }
    return shader;
}

}  // namespace

const char* stageName(GLenum type) {
    switch (type) {
        case GL_VERTEX_SHADER:
            return "vertex";
        case GL_FRAGMENT_SHADER:
            return "fragment";
        case GL_GEOMETRY_SHADER:
            return "geometry";
        case GL_TESS_CONTROL_SHADER:
            return "tessellation control";
        case GL_TESS_EVALUATION_SHADER:
            return "tessellation evaluation";
        case GL_COMPUTE_SHADER:
            return "compute";
        default:
            return "unknown";
    }
}

Program buildProgram(std::string_view name, std::initializer_list<ShaderStage> stages) {
    std::vector<Shader> shaders;
    shaders.reserve(stages.size());
    for (const ShaderStage& stage : stages) shaders.push_back(compile(name, stage));

    Program program(glCreateProgram());
    if (!program) throw ShaderError(std::string(name) + ": cannot create a program");
    for (const Shader& shader : shaders) glAttachShader(program.get(), shader.get());
    glLinkProgram(program.get());
    // GL keeps a deleted shader alive while it is attached, so detaching lets the wrappers really
    // free them. This comes before the status check, so it covers a failed link as well.
    for (const Shader& shader : shaders) glDetachShader(program.get(), shader.get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        throw ShaderError(std::string(name) + ": program failed to link:\n" +
                          programLog(program.get()));
    }
    return program;
}

Program buildProgram(std::string_view name, std::string_view vertexSource,
                     std::string_view fragmentSource) {
    return buildProgram(name,
                        {{GL_VERTEX_SHADER, vertexSource}, {GL_FRAGMENT_SHADER, fragmentSource}});
}

std::string glslFloat(float value) {
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, which makes the text read
    // back exactly.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string out = text;
    // Without a point or exponent GLSL would take the literal for an int: 2 prints as "2" and
    // becomes "2.0", while "1e+10" is left alone.
    if (out.find_first_of(".eE") == std::string::npos) out += ".0";
    return out;
}

}  // namespace skerryvale::gl
