#include "platform/desktop/ttf_text_metrics.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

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
