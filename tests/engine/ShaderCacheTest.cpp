/*
 * Checks that the shader cache starts with its two built-in programs under their keys, that a
 * program keeps a record of the set-up calls made on it, and that an entry can be replaced and
 * then restored. The cache is a shared instance, so the replacement test changes what other code
 * would get for that key until it reloads the defaults.
 */
#include "RenderTestSupport.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"

using engine::ShaderCache;
using engine::ShaderProgram;

namespace {

class ShaderCacheTest : public picture_test::PictureTest {};

TEST_F(ShaderCacheTest, HoldsTheNormalAndGreyProgramsFromTheStart) {
    ShaderProgram* normal = ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor");
    ShaderProgram* grey = ShaderCache::getInstance()->programForKey("ShaderPositionTextureGray");
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(normal->getKind(), ShaderProgram::Kind::Normal);
    EXPECT_EQ(grey->getKind(), ShaderProgram::Kind::Grey);
    EXPECT_EQ(ShaderCache::getInstance()->programForKey("Unknown"), nullptr);
}

TEST_F(ShaderCacheTest, ProgramsRecordTheirSetUpAndCanBeReplaced) {
    ShaderProgram* program = ShaderProgram::create("Mine", ShaderProgram::Kind::Grey);
    program->bindAttribLocation("a_position", 0);
    program->bindAttribLocation("a_color", 1);
    program->bindAttribLocation("a_texCoord", 2);
    EXPECT_TRUE(program->link());
    program->updateUniforms();
    EXPECT_TRUE(program->isLinked());
    // Counts the calls of updateUniforms, one so far.
    EXPECT_EQ(program->getUniformUpdates(), 1u);
    EXPECT_EQ(program->getAttributes().at("a_texCoord"), 2);

    ShaderCache::getInstance()->addProgram(program, "ShaderPositionTextureGray");
    EXPECT_EQ(ShaderCache::getInstance()->programForKey("ShaderPositionTextureGray"), program);
    // Puts a default program back under the key, so the lookup no longer gives the test's own.
    ShaderCache::getInstance()->reloadDefaultShaders();
    EXPECT_NE(ShaderCache::getInstance()->programForKey("ShaderPositionTextureGray"), program);
}

}  // namespace
