/*
 * Creates autoreleased programs, which a caller must retain to keep, and stores shader source
 * without compiling it; a null source becomes an empty string.
 */
#include "engine/render/ShaderProgram.h"

namespace engine {

ShaderProgram* ShaderProgram::create(const std::string& name, Kind kind) {
    auto* program = new ShaderProgram(name, kind);
    program->autorelease();
    return program;
}

bool ShaderProgram::initWithVertexShaderByteArray(const char* vertexSource, const char* fragmentSource) {
    m_vertexSource = vertexSource ? vertexSource : "";
    m_fragmentSource = fragmentSource ? fragmentSource : "";
    return true;
}

}  // namespace engine
