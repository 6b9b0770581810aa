#include "platform/desktop/sdl_renderer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/desktop/software_renderer_test_base.h"

namespace desktop {
namespace {

// Fills go through the textured path (a white texel tinted with the fill's colour): drawn by SDL's
// software renderer into memory, they must still cover their area in exactly their colour.
class SdlRendererFills : public SoftwareRendererTest {
protected:
    void SetUp() override {
        SoftwareRendererTest::SetUp();
        if (renderer) renderer->BeginFrame(1080, 1920);
    }

    // The colour at a canvas point, once what was drawn is read back.
    SDL_Color At(float x, float y) {
        if (!shot) shot.reset(renderer->ReadPixels());
        engine::Vec2 p = renderer->Mapping().ToPixel({x, y});
        const auto* c = static_cast<const Uint8*>(shot->pixels) + static_cast<int>(p.y) * shot->pitch +
                        static_cast<int>(p.x) * 4;
        return {c[0], c[1], c[2], c[3]};
    }

    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot{nullptr, SDL_FreeSurface};
};

TEST_F(SdlRendererFills, CoverTheirAreaInTheirColour) {
    renderer->FillRect({100, 100, 400, 400}, {1, 0, 0, 1});
    renderer->FillPolygon({{600, 100}, {1000, 100}, {600, 500}}, {0, 0.5f, 1, 1});
    renderer->FillRect({100, 1000, 400, 400}, {0, 0, 1, 0.5f});
    struct Case {
        const char* name;
        engine::Vec2 at;
        int r, g, b;
    } cases[] = {
        {"inside the opaque rectangle", {300, 300}, 255, 0, 0},
        {"inside the triangle", {650, 150}, 0, 128, 255},
        {"half-transparent blue over the white canvas", {300, 1200}, 127, 127, 255},
        {"the canvas around them", {300, 700}, 255, 255, 255},
        {"beside the triangle's slope", {950, 450}, 255, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Color got = At(c.at.x, c.at.y);
        EXPECT_NEAR(got.r, c.r, 1);
        EXPECT_NEAR(got.g, c.g, 1);
        EXPECT_NEAR(got.b, c.b, 1);
    }
}

// A rounded fill is nine patches that share their edges; wherever the fill lands between pixels,
// every pixel of it away from the rounded corners is its colour, with no seam of the canvas between
// two patches.
TEST_F(SdlRendererFills, ARoundedFillHasNoSeamsWhereverItLands) {
    const engine::Rect places[] = {
        {100, 300, 400, 160}, {101, 301, 401, 161}, {100.6f, 300.3f, 400.7f, 160.9f}, {57.5f, 901.25f, 333, 99}};
    for (const auto& rect : places) {
        SCOPED_TRACE(testing::Message() << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height);
        const float radius = 40;
        renderer->BeginFrame(1080, 1920);
        renderer->FillRect(rect, {1, 0, 0, 1}, radius);
        renderer->EndFrame();
        shot.reset();
        int seams = 0;
        for (float x = rect.x + 2; x < rect.x + rect.width - 2; x += 1) {
            for (float y = rect.y + 2; y < rect.y + rect.height - 2; y += 1) {
                const bool nearX = x < rect.x + radius || x > rect.x + rect.width - radius;
                const bool nearY = y < rect.y + radius || y > rect.y + rect.height - radius;
                if (nearX && nearY) continue;  // a rounded corner's curve
                const SDL_Color c = At(x, y);
                seams += c.r < 250 || c.g > 5 || c.b > 5;  // the corners' soft edges reach in by a shade
            }
        }
        EXPECT_EQ(seams, 0);
    }
}

TEST_F(SdlRendererFills, UnderlineIsDrawnInTheTextColour) {
    const float fontSize = 80;
    renderer->DrawText("link", {100, 1500}, fontSize, false, {1, 0, 0, 1},
                       metrics->Width("link", fontSize, false), true);
    const float baseline = 1500 - metrics->Ascent(fontSize);
    int red = 0;
    for (float y = baseline - 2; y > baseline - 20; y -= 1) {
        SDL_Color c = At(150, y);
        red += c.r == 255 && c.g == 0 && c.b == 0;
    }
    EXPECT_GT(red, 0) << "no underline below the baseline";
}

TEST_F(SdlRendererFills, AnOpaqueFillOfTheWholeCanvasDropsWhatItHidesAndDrawsTheSame) {
    renderer->FillRect({100, 100, 400, 400}, {1, 0, 0, 1});
    renderer->DrawText("hidden", {100, 1500}, 80, false, {0, 0, 0, 1}, metrics->Width("hidden", 80, false));
    renderer->FillRect({0, 0, 1080, 1920}, {0, 0, 1, 1});
    renderer->FillRect({200, 200, 100, 100}, {0, 1, 0, 1});
    // The canvas's own fill, the red square and the text were hidden; the blue and the green drawn.
    EXPECT_EQ(At(300, 300).b, 255);
    EXPECT_EQ(At(300, 300).r, 0);
    EXPECT_EQ(At(250, 250).g, 255);
    EXPECT_EQ(At(150, 1480).b, 255);
    EXPECT_EQ(renderer->HiddenPrimitives(), 3);
    EXPECT_EQ(renderer->SubmittedPrimitives(), 2);
}

TEST_F(SdlRendererFills, AFillThatLetsAnythingThroughHidesNothing) {
    struct Case {
        const char* name;
        engine::Rect rect;
        engine::Color color;
        float radius;
        bool clipped;
    } cases[] = {
        {"half transparent", {0, 0, 1080, 1920}, {0, 0, 1, 0.5f}, 0, false},
        {"rounded corners", {0, 0, 1080, 1920}, {0, 0, 1, 1}, 40, false},
        {"inside a clip", {0, 0, 1080, 1920}, {0, 0, 1, 1}, 0, true},
        {"short of an edge", {0, 0, 1080, 1900}, {0, 0, 1, 1}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->BeginFrame(1080, 1920);
        renderer->FillRect({100, 100, 400, 400}, {1, 0, 0, 1});
        if (c.clipped) renderer->PushClip({0, 0, 1080, 1000});
        renderer->FillRect(c.rect, c.color, c.radius);
        if (c.clipped) renderer->PopClip();
        renderer->EndFrame();
        EXPECT_EQ(renderer->HiddenPrimitives(), 0);
        EXPECT_EQ(renderer->SubmittedPrimitives(), 3);
    }
}

}  // namespace
}  // namespace desktop
