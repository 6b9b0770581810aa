// A 540 x 960 surface in memory drawn by SDL's software renderer through our SdlRenderer, with the
// real fonts: real drawing for the desktop's tests, no display needed.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/desktop/font_files.h"
#include "platform/desktop/sdl_renderer.h"
#include "platform/desktop/ttf_text_metrics.h"

namespace desktop {

class SoftwareRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        metrics = std::make_unique<TtfTextMetrics>(FontFiles::Find());
        renderer = std::make_unique<SdlRenderer>(sdl, *metrics, ADDON_ASSETS_DIR);
    }

    void TearDown() override {
        renderer.reset();
        metrics.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        // A failed image load leaves SDL's error text in this thread's SDL storage, which the leak
        // check (run with use_tls=0) cannot see is still held: free it as a thread's end would.
        SDL_TLSCleanup();
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<TtfTextMetrics> metrics;
    std::unique_ptr<SdlRenderer> renderer;
};

}  // namespace desktop
