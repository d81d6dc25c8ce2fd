#pragma once

#include <map>
#include <string>

namespace engine {

class ShaderProgram;

// Names of the programs registered at first use.
inline constexpr const char* kShaderPositionTextureColor = "ShaderPositionTextureColor";
inline constexpr const char* kShaderPositionTextureGray = "ShaderPositionTextureGray";

// Shader programs by key. At first use it holds "ShaderPositionTextureColor" (normal drawing)
// and "ShaderPositionTextureGray" (grey = dot(rgb, (0.299, 0.587, 0.114)), alpha kept).
class ShaderCache {
public:
    static ShaderCache* getInstance();
    static void destroyInstance();

    ShaderProgram* programForKey(const std::string& key) const;
    ShaderProgram* getProgram(const std::string& key) const { return programForKey(key); }
    // Retains the program; replaces any program under the same key.
    void addProgram(ShaderProgram* program, const std::string& key);
    // Brings the built-in programs back to their first state.
    void reloadDefaultShaders();

private:
    ShaderCache();
    ~ShaderCache();
    void loadDefaultShaders();

    std::map<std::string, ShaderProgram*> m_programs;
};

}  // namespace engine
