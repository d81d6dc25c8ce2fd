/*
 * Keeps one retained program per string key in a singleton built on first use. Construction
 * registers the two built-in programs, lookups return pointers without retaining them, and
 * destroying the cache releases its references.
 */
#include "engine/render/ShaderCache.h"

#include "engine/render/ShaderProgram.h"

namespace engine {

namespace {
ShaderCache* g_instance = nullptr;
}

ShaderCache* ShaderCache::getInstance() {
    if (!g_instance) g_instance = new ShaderCache();
    return g_instance;
}

void ShaderCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

ShaderCache::ShaderCache() {
    loadDefaultShaders();
}

ShaderCache::~ShaderCache() {
    for (auto& entry : m_programs) entry.second->release();
}

void ShaderCache::loadDefaultShaders() {
    addProgram(ShaderProgram::create(kShaderPositionTextureColor, ShaderProgram::Kind::Normal),
               kShaderPositionTextureColor);
    addProgram(ShaderProgram::create(kShaderPositionTextureGray, ShaderProgram::Kind::Grey),
               kShaderPositionTextureGray);
}

// Puts new program objects under the built-in keys and releases the old ones, so callers should
// look up again; programs under other keys stay.
void ShaderCache::reloadDefaultShaders() {
    loadDefaultShaders();
}

ShaderProgram* ShaderCache::programForKey(const std::string& key) const {
    auto it = m_programs.find(key);
    return it == m_programs.end() ? nullptr : it->second;
}

void ShaderCache::addProgram(ShaderProgram* program, const std::string& key) {
    if (!program) return;
    // Retaining before the release below keeps the count above zero when a program is added again
    // under its own key.
    program->retain();
    auto it = m_programs.find(key);
    if (it != m_programs.end()) {
        it->second->release();
        it->second = program;
    } else {
        m_programs[key] = program;
    }
}

}  // namespace engine
