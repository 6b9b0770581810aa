/*
 * Draws frames that ask the renderer's cache for texts and sprites, then asks again and compares
 * serials: the same serial means the texture was kept, a new one that it was freed and made again.
 * Requests go between BeginFrame and EndFrame, since the frames drawn are what a texture's age is
 * measured by. One test frees at once what the last frame did not use, the other lets unused
 * textures age over many frames.
 */
#include "platform/desktop/texture_cache.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/desktop/software_renderer_test_base.h"

namespace desktop {
namespace {

// Which textures the cache lets go of, told by their serials: a texture made again has a new one.
class TextureCacheLifetime : public SoftwareRendererTest {
protected:
    TextureCache& Cache() { return renderer->Textures(); }

    // Size and weight are fixed, so asking for the same string twice is the same request. 0 stands
    // for no texture.
    unsigned long long Text(const char* text) {
        const CachedTexture* t = Cache().Text(text, *metrics, 20, false);
        return t ? t->serial : 0;
    }

    unsigned long long Sprite(const char* path) {
        const CachedTexture* t = Cache().Sprite(path);
        return t ? t->serial : 0;
    }

    // One drawn frame that asks for these texts and sprites.
    void Frame(std::initializer_list<const char*> texts, std::initializer_list<const char*> sprites) {
        renderer->BeginFrame(540, 960);
        for (const char* text : texts) Text(text);
        for (const char* sprite : sprites) Sprite(sprite);
        renderer->EndFrame();
    }
};

constexpr const char* kSpinner = "ui/spinner_arc.png";
constexpr const char* kIcon = "app_icon.png";

TEST_F(TextureCacheLifetime, AStillScreenKeepsOnlyWhatItsFrameDrew) {
    renderer->BeginFrame(540, 960);
    const auto percent = Text("48 %"), spinner = Sprite(kSpinner);
    renderer->EndFrame();
    renderer->BeginFrame(540, 960);
    const auto play = Text("Play"), icon = Sprite(kIcon);
    renderer->EndFrame();
    // A sprite that failed to load would give 0 both times, and the "kept" comparison below would
    // pass on nothing.
    ASSERT_NE(spinner, 0u);
    ASSERT_NE(icon, 0u);

    Cache().FreeUnshown();
    EXPECT_EQ(Cache().Held(), 2u);
    renderer->BeginFrame(540, 960);
    EXPECT_EQ(Text("Play"), play) << "on screen: kept";
    EXPECT_EQ(Sprite(kIcon), icon) << "on screen: kept";
    const auto spinnerAgain = Sprite(kSpinner);
    EXPECT_NE(spinnerAgain, spinner) << "not on screen: freed";
    EXPECT_NE(spinnerAgain, 0u) << "read from its file again";
    EXPECT_NE(Text("48 %"), percent) << "not on screen: freed";
    renderer->EndFrame();
}

TEST_F(TextureCacheLifetime, ASpriteUnusedForNinetyDrawnFramesIsFreedAsTextIs) {
    renderer->BeginFrame(540, 960);
    const auto percent = Text("48 %"), spinner = Sprite(kSpinner);
    const auto play = Text("Play"), icon = Sprite(kIcon);
    renderer->EndFrame();
    for (int i = 0; i < 60; ++i) Frame({"Play"}, {kIcon});
    {
        SCOPED_TRACE("60 frames unused: both kept");
        renderer->BeginFrame(540, 960);
        EXPECT_EQ(Sprite(kSpinner), spinner);
        EXPECT_EQ(Text("48 %"), percent);
        renderer->EndFrame();
    }
    // The check above used both again, so their unused time starts over there: 120 frames, past
    // the ninety.
    for (int i = 0; i < 120; ++i) Frame({"Play"}, {kIcon});
    renderer->BeginFrame(540, 960);
    EXPECT_EQ(Text("Play"), play) << "drawn every frame";
    EXPECT_EQ(Sprite(kIcon), icon) << "drawn every frame";
    EXPECT_NE(Sprite(kSpinner), spinner) << "120 frames unused";
    EXPECT_NE(Text("48 %"), percent) << "120 frames unused";
    renderer->EndFrame();
}

}  // namespace
}  // namespace desktop
