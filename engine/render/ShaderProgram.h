#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

// What a sprite asks the backend to do with its texels. The SDL backend has no programmable
// shaders, so a program is a named choice of effect; the GL-style calls are kept so game
// code can set programs up the way it always has, and they record what was asked.
class ShaderProgram : public Ref {
public:
    enum class Kind { Normal, Grey };

    static ShaderProgram* create(const std::string& name, Kind kind);
    // Source text is kept for reference only; the effect follows the kind.
    bool initWithVertexShaderByteArray(const char* vertexSource, const char* fragmentSource);

    const std::string& getName() const { return m_name; }
    Kind getKind() const { return m_kind; }

    void bindAttribLocation(const std::string& attribute, int index) { m_attributes[attribute] = index; }
    bool link() {
        m_linked = true;
        return true;
    }
    void updateUniforms() { ++m_uniformUpdates; }
    void use() {}

    const std::map<std::string, int>& getAttributes() const { return m_attributes; }
    bool isLinked() const { return m_linked; }
    unsigned getUniformUpdates() const { return m_uniformUpdates; }

private:
    ShaderProgram(std::string name, Kind kind) : m_name(std::move(name)), m_kind(kind) {}

    std::string m_name;
    Kind m_kind;
    std::string m_vertexSource;
    std::string m_fragmentSource;
    std::map<std::string, int> m_attributes;
    bool m_linked = false;
    unsigned m_uniformUpdates = 0;
};

}  // namespace engine
