#include "platform/desktop/ttf_text_metrics.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "support/temp_folder.h"

namespace desktop {
namespace {

// The fonts are mapped once: sizes opened later, and their glyphs, come from that mapping, so a font
// package updated under a running app (new files put in the old ones' place) changes nothing it draws.
TEST(TtfTextMetrics, SizesOpenedAfterTheFileIsGoneStillMeasureAndDraw) {
    const FontFiles installed = FontFiles::Find();
    testsupport::TempFolder folder;
    const std::string copy = folder.Join("font.ttf");
    std::filesystem::copy_file(installed.regular, copy);
    TtfTextMetrics fromInstalled(installed);
    TtfTextMetrics metrics(FontFiles{copy, copy});
    // Removed before any size is asked for, so both 40 and 37 have to be opened without the file.
    std::filesystem::remove(copy);

    EXPECT_FLOAT_EQ(metrics.Width("Add-on Installer", 40, false),
                    fromInstalled.Width("Add-on Installer", 40, false));
    for (bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        TTF_Font* font = metrics.RenderFont(37, bold);
        ASSERT_NE(font, nullptr);
        SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Loading.", SDL_Color{255, 255, 255, 255});
        ASSERT_NE(text, nullptr) << TTF_GetError();
        EXPECT_GT(text->w, 37);
        SDL_FreeSurface(text);
    }
}

// One drawing face per file is set to each size as it is asked for: a size asked for after others
// draws what a face opened at that size draws, to the pixel.
TEST(TtfTextMetrics, ASizeAskedForAfterOthersDrawsAsAFaceOpenedAtIt) {
    const FontFiles files = FontFiles::Find();
    TtfTextMetrics metrics(files);
    auto draw = [](TTF_Font* font) {
        SDL_Surface* text =
            TTF_RenderUTF8_Blended(font, "Add-on Installer: Wool", SDL_Color{255, 255, 255, 255});
        std::vector<std::uint8_t> pixels;
        if (!text) return std::make_tuple(0, 0, pixels);
        for (int y = 0; y < text->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(text->pixels) + y * text->pitch;
            pixels.insert(pixels.end(), row, row + text->w * 4);
        }
        auto drawn = std::make_tuple(text->w, text->h, std::move(pixels));
        SDL_FreeSurface(text);
        return drawn;
    };
    for (bool bold : {false, true}) {
        for (int size : {37, 12, 64, 37, 12, 1}) {
            SCOPED_TRACE(std::string(bold ? "bold " : "regular ") + std::to_string(size) + " px");
            TTF_Font* font = metrics.RenderFont(size, bold);
            ASSERT_NE(font, nullptr);
            TtfTextMetrics fresh(files);  // its first drawing face is opened at this size
            TTF_Font* opened = fresh.RenderFont(size, bold);
            EXPECT_EQ(TTF_FontHeight(font), TTF_FontHeight(opened));
            EXPECT_EQ(TTF_FontAscent(font), TTF_FontAscent(opened));
            EXPECT_EQ(TTF_FontLineSkip(font), TTF_FontLineSkip(opened));
            int w = 0, h = 0, freshW = 0, freshH = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, "Wool", &w, &h), 0);
            ASSERT_EQ(TTF_SizeUTF8(opened, "Wool", &freshW, &freshH), 0);
            EXPECT_EQ(w, freshW);
            EXPECT_EQ(h, freshH);
            const auto drawn = draw(font);
            EXPECT_GT(std::get<0>(drawn), 0);
            EXPECT_TRUE(drawn == draw(opened)) << "the text is drawn differently";
        }
    }
}

TEST(TtfTextMetrics, FontFileThatCannotBeReadIsNamed) {
    testsupport::TempFolder folder;
    const std::string empty = folder.Join("empty.ttf");
    std::ofstream{empty};
    const std::string pipe = folder.Join("pipe.ttf");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"missing", folder.Join("missing.ttf")},
        {"empty", empty},
        {"a folder", folder.Path()},
        {"a named pipe (refused, not waited on)", pipe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TtfTextMetrics metrics(FontFiles{c.file, c.file});
            ADD_FAILURE() << "opened " << c.file;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace desktop
