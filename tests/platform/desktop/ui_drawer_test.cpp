/*
 * Builds small scenes of boxes, images, labels and scroll views, draws them through UiDrawer into
 * a surface in memory, and checks the pixels read back. The fixture makes the canvas, Box and Fill
 * add to it, and Draw leaves its picture in the shot that At and DarkPixels read, so a frame must
 * be drawn before either is called. Where the question is whether two frames are the same, tests
 * compare the renderer's fingerprints or the whole pixel buffer instead. The list test also sends
 * taps through the event system, to hold hit testing to what is drawn.
 */
#include "platform/desktop/ui_drawer.h"
#include "platform/desktop/software_renderer_test_base.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/event_system.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"

namespace desktop {
namespace {

struct Rgb {
    int r, g, b;
};

// A 1080 x 1920 canvas drawn at half size by SDL's software renderer into memory: real drawing,
// no display needed.
class DrawnScene : public SoftwareRendererTest {
protected:
    // The base goes first, as it makes the renderer and metrics. The scene is not started here:
    // tests add their objects first, and Draw or the test starts it.
    void SetUp() override {
        SoftwareRendererTest::SetUp();
        canvas = &scene.CreateRoot("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
    }

    // An object with a rectangle at canvas (x, y) of the given size (bottom-left anchored).
    engine::GameObject& Box(engine::GameObject& parent, const char* name, engine::Rect r) {
        auto& object = parent.AddChild(name);
        auto& rect = object.AddComponent<engine::RectTransform>();
        // Callers give canvas coordinates at every depth, and the parent's corner is taken off
        // here: a Content at (100, 400) in a View at (100, 800) gets the local position (0, -400).
        // The parent therefore needs a RectTransform, already placed, before its children are
        // added.
        auto parentRect = parent.Rect()->LayoutRect();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({r.width, r.height});
        rect.SetLocalPosition({r.x - parentRect.x, r.y - parentRect.y, 0});
        return object;
    }

    engine::Image& Fill(engine::GameObject& object, engine::Color color) {
        auto& image = object.AddComponent<engine::Image>();
        image.SetColor(color);
        return image;
    }

    // Can be called repeatedly in one test: the scene is started once, and each shot replaces and
    // frees the last. The frame is read back while still open, so a test that needs it ended calls
    // EndFrame itself. A failed ASSERT here leaves this function but not the test that called it.
    void Draw(const engine::GameObject* focused = nullptr) {
        if (!scene.Started()) scene.Start();
        renderer->BeginFrame(1080, 1920);
        UiDrawer(*renderer).Draw(scene, focused);
        SDL_Surface* pixels = renderer->ReadPixels();
        ASSERT_NE(pixels, nullptr);
        shot.reset(pixels);
    }

    // The colour at a canvas point.
    Rgb At(float x, float y) const {
        // The shot is in surface pixels, at half the canvas's size: a canvas x of 500 is column
        // 250. The point must lie on the surface, as nothing here clamps it. Rows are stepped by
        // pitch, which may be more than four bytes times the width.
        engine::Vec2 p = renderer->Mapping().ToPixel({x, y});
        int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
        auto* row = static_cast<const Uint8*>(shot->pixels) + py * shot->pitch;
        const Uint8* c = row + px * 4;
        return {c[0], c[1], c[2]};
    }

    // Judges by the red channel alone, which suits dark ink on a white canvas. Pure red counts as
    // light, so a red fill does not hide or add to dark marks near it; pure blue or green would
    // count as dark. Bounds are cut to whole pixels, so a fraction of a row or column at the far
    // edge is left out.
    int DarkPixels(engine::Rect canvasRect) const {
        PixelRect r = renderer->Mapping().ToPixelRect(canvasRect);
        int dark = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                const Uint8* c = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
                dark += c[0] < 128;
            }
        return dark;
    }

    // Declared before the scene, which is constructed from it: members are initialised in order
    // and destroyed in reverse.
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    engine::GameObject* canvas = nullptr;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot{nullptr, SDL_FreeSurface};
};

TEST_F(DrawnScene, ScrollViewClipsItsContentToTheViewport) {
    auto& view = Box(*canvas, "View", {100, 800, 800, 400});
    auto& scroll = view.AddComponent<engine::ScrollView>();
    auto& content = Box(view, "Content", {100, 400, 800, 1200});
    scroll.content = content.Rect();
    Fill(Box(content, "Tall", {100, 400, 800, 1200}), {1, 0, 0, 1});
    Draw();
    auto inside = At(500, 1000);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    // The red box runs from y 400 to 1600 and the viewport from 800 to 1200, so both points lie on
    // the box but outside the viewport. Green tells the two apart: 255 on the white canvas, 0 on
    // the red.
    auto above = At(500, 1300), below = At(500, 700);
    EXPECT_EQ(above.g, 255) << "content drawn above the viewport";
    EXPECT_EQ(below.g, 255) << "content drawn below the viewport";
}

// A list scrolled so that its second entry lies below the viewport. That entry holds a label and a
// child that overhangs into the viewport: neither is drawn, and no tap reaches them, while the
// entry that shows is drawn and hit; scrolled into view, the hidden entry is both.
TEST_F(DrawnScene, ScrolledListEntriesOutsideTheViewportAreNeitherDrawnNorHit) {
    // The viewport covers y 800 to 1200. The first entry, at 850 to 1150, is inside it; the
    // second, at 450 to 750, is wholly below, but its child reaches from 700 up to 900.
    auto& view = Box(*canvas, "View", {100, 800, 800, 400});
    auto& scroll = view.AddComponent<engine::ScrollView>();
    auto& content = Box(view, "Content", {100, 400, 800, 800});
    scroll.content = content.Rect();
    auto& shown = Box(content, "Shown", {100, 850, 800, 300});
    Fill(shown, {1, 0, 0, 1});
    auto& hidden = Box(content, "Hidden", {100, 450, 800, 300});
    Fill(hidden, {0, 0, 1, 1});
    auto& label = Box(hidden, "Label", {100, 450, 800, 300}).AddComponent<engine::TextLabel>();
    label.SetText("Hidden entry");
    auto& overhang = Box(hidden, "Overhang", {700, 700, 200, 200});
    Fill(overhang, {0, 1, 0, 1});
    // Started here because record, unlike Draw, does not start the scene.
    scene.Start();
    auto record = [&] {
        renderer->BeginFrame(1080, 1920, true);
        UiDrawer(*renderer).Draw(scene);
        return renderer->Fingerprint();
    };

    const auto before = record();
    label.SetText("Changed while hidden");
    // A label that was drawn would change the fingerprint with its text, so an equal one shows
    // that it was skipped.
    EXPECT_EQ(record(), before) << "the hidden entry's label was drawn";
    Draw();
    // The point (800, 870) lies on both the overhanging green child and the red entry, so the
    // colour and the tap each tell which of them won.
    EXPECT_EQ(At(800, 870).g, 0) << "the overhanging child of the hidden entry was drawn";
    EXPECT_EQ(At(800, 870).r, 255);
    EXPECT_EQ(engine::EventSystem::Raycast(scene, {800, 870}), &shown) << "the hidden entry took the tap";
    EXPECT_EQ(engine::EventSystem::Raycast(scene, {500, 600}), nullptr) << "below the viewport";

    // The content is 800 high in a viewport of 400, so scrolling to its end moves it up by 400:
    // the second entry now covers 850 to 1150, where the first one was.
    scroll.SetVerticalNormalizedPosition(0);
    // Also shows that the fingerprint does react to this list, without which the equal ones above
    // would prove little.
    EXPECT_NE(record(), before);
    Draw();
    EXPECT_EQ(At(300, 900).b, 255) << "the entry scrolled into view is drawn";
    EXPECT_EQ(engine::EventSystem::Raycast(scene, {300, 900}), &hidden);
}

// The focus ring round a list entry: whole round an entry the list shows whole, even where it
// reaches over the list's edge; cut at the edge for an entry scrolled partly out, as the entry is.
TEST_F(DrawnScene, AFocusedListEntrysRingIsCutOnlyWhereTheEntryIs) {
    struct Case {
        const char* name;
        float entryTop;  // the viewport's top is at 1200
        bool ringAboveTheList;
    } cases[] = {
        {"entry flush with the list's top", 1200, true},
        {"entry scrolled half out at the top", 1350, false},
    };
    // Each case gets a scene of its own, so no earlier entry is left in the picture. That bypasses
    // the fixture's scene and its Draw, hence the frame drawn and read back by hand with the entry
    // as the focused object.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::VirtualClock caseClock;
        engine::Scene caseScene{caseClock};
        auto& root = caseScene.CreateRoot("Canvas");
        root.AddComponent<engine::RectTransform>();
        root.AddComponent<engine::Canvas>();
        auto& view = Box(root, "View", {100, 800, 800, 400});
        auto& scroll = view.AddComponent<engine::ScrollView>();
        auto& content = Box(view, "Content", {100, 800, 800, 400});
        scroll.content = content.Rect();
        auto& entry = Box(content, "Entry", {200, c.entryTop - 300, 600, 300});
        Fill(entry, {1, 0, 0, 1});
        caseScene.Start();
        renderer->BeginFrame(1080, 1920);
        UiDrawer(*renderer).Draw(caseScene, &entry);
        shot.reset(renderer->ReadPixels());
        ASSERT_NE(shot, nullptr);

        // The ring's outer dark edge lies 19 to 23 units outside the entry, above and below it.
        const float below = c.entryTop - 300 - kFocusRingReach;
        // Both strips are 2 units high and lie 20 to 22 units outside the entry, within the ring's
        // dark edge. For the flush entry, 900 to 1200, they are at 878 and 1220, the second beyond
        // the list's top yet expected to show. For the one scrolled out, 1050 to 1350, they are at
        // 1028, inside the viewport, and 1370, where the ring is cut. The entry's red does not
        // count as dark.
        EXPECT_GT(DarkPixels({300, below + 1, 400, 2}), 0) << "no ring below the entry";
        EXPECT_EQ(DarkPixels({300, c.entryTop + kFocusRingReach - 3, 400, 2}) > 0, c.ringAboveTheList);
    }
}

TEST_F(DrawnScene, CanvasGroupFadesItsWholeSubtree) {
    auto& group = Box(*canvas, "Group", {0, 0, 1080, 1920});
    group.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    Fill(Box(group, "Black", {200, 200, 400, 400}), {0, 0, 0, 1});
    auto& hidden = Box(*canvas, "Hidden", {600, 200, 400, 400});
    hidden.AddComponent<engine::CanvasGroup>().SetAlpha(0);
    Fill(Box(hidden, "Black", {600, 200, 400, 400}), {0, 0, 0, 1});
    Draw();
    // The alpha is set on the group and the fill is on its child, so the fade has to be passed
    // down: black at 0.5 over white gives 255 x 0.5, about 128. At alpha 0 the canvas stays pure
    // white.
    EXPECT_NEAR(At(400, 400).r, 128, 2);
    EXPECT_EQ(At(800, 400).r, 255);
}

TEST_F(DrawnScene, RoundedCornersLeaveTheCornersUnpainted) {
    Fill(Box(*canvas, "Round", {200, 200, 400, 200}), {0, 0, 1, 1}).SetCornerRadius(60);
    Draw();
    // With a radius of 60 the corner's curve is centred on (260, 260). The point (202, 202) is
    // about 82 away from that, so outside the curve, while (400, 203) is just inside the straight
    // part of the bottom edge.
    EXPECT_EQ(At(202, 202).r, 255) << "corner painted";
    EXPECT_EQ(At(400, 300).r, 0);
    EXPECT_EQ(At(400, 203).r, 0) << "edge between the corners not painted";
}

TEST_F(DrawnScene, HeldButtonLooksDarker) {
    auto& held = Box(*canvas, "Held", {100, 100, 300, 300});
    Fill(held, {0.5f, 0.5f, 0.5f, 1});
    held.AddComponent<engine::Button>().SetPressed(true);
    Fill(Box(*canvas, "Idle", {500, 100, 300, 300}), {0.5f, 0.5f, 0.5f, 1});
    Draw();
    // The two boxes have the same grey fill, so the difference can come only from the pressed
    // button. The margin of 10 levels keeps a rounding difference from passing as a darker look.
    EXPECT_LT(At(250, 250).r, At(650, 250).r - 10);
}

TEST_F(DrawnScene, TextIsDrawnWhereItsLayoutPutsIt) {
    auto& box = Box(*canvas, "Label", {100, 1000, 880, 300});
    auto& label = box.AddComponent<engine::TextLabel>();
    label.SetText("Установить вручную: a long line that has to wrap inside its box");
    label.SetColor({0, 0, 0, 1});
    label.SetFontSize(60);
    label.SetAlignment(engine::TextAlignment::TopLeft);
    Draw();
    // Laid out again with the metrics the renderer was given, so that the places checked are those
    // the drawing should have used.
    auto layout = label.Layout(*metrics);
    ASSERT_GE(layout.pieces.size(), 2u) << "the text should wrap";
    for (const auto& piece : layout.pieces) {
        // 980 is the box's right edge, 100 + 880, with one unit of slack. A piece's y is its upper
        // edge, so its height is taken off to get the rectangle's bottom.
        EXPECT_LE(piece.x + piece.width, 980 + 1) << piece.text;
        EXPECT_GT(DarkPixels({piece.x, piece.y - piece.height, piece.width, piece.height}), 50) << piece.text;
    }
    EXPECT_EQ(DarkPixels({100, 1300, 880, 300}), 0) << "ink above the label";
    EXPECT_EQ(DarkPixels({0, 1000, 100, 300}), 0) << "ink left of the label";
}

// A label fitted to its box below its font size is drawn at the size it was laid out at: the ink stays
// inside the box, as its layout says.
TEST_F(DrawnScene, AFittedLabelIsDrawnAtTheSizeItWasLaidOutAt) {
    auto& label = Box(*canvas, "Label", {100, 1000, 880, 100}).AddComponent<engine::TextLabel>();
    label.SetText("Установить вручную: a long line that has to wrap inside its box");
    label.SetColor({0, 0, 0, 1});
    label.SetFontSize(60);
    label.SetMinFontSize(20);
    label.SetAlignment(engine::TextAlignment::TopLeft);
    Draw();
    auto layout = label.Layout(*metrics);
    // If the text fitted at 60, nothing would be shrunk and the checks below would pass without
    // testing the fitting.
    ASSERT_LT(layout.fontSize, 60) << "the text should not fit at its own size";
    // Some ink must be there, or a label that was not drawn at all would pass. The two strips
    // after it, under the box and to its right, are where text drawn at the full 60 could spill.
    EXPECT_GT(DarkPixels({100, 1000, 880, 100}), 200);
    EXPECT_EQ(DarkPixels({100, 800, 880, 200}), 0) << "ink below the label";
    EXPECT_EQ(DarkPixels({980, 1000, 100, 100}), 0) << "ink right of the label";
}

TEST_F(DrawnScene, FingerprintTellsAChangedPictureFromAStillOne) {
    auto& image = Fill(Box(*canvas, "Box", {100, 100, 300, 300}), {0, 0, 1, 1});
    auto& label = Box(*canvas, "Label", {100, 1000, 880, 200}).AddComponent<engine::TextLabel>();
    label.SetText("Pastel Wool");
    scene.Start();
    auto record = [&] {
        renderer->BeginFrame(1080, 1920, true);
        UiDrawer(*renderer).Draw(scene);
        return renderer->Fingerprint();
    };
    const auto still = record();
    EXPECT_EQ(record(), still);
    // One canvas unit is half a pixel on this surface, and even so small a move has to change the
    // fingerprint. Whole units add and subtract exactly in floats, so the undo brings back the
    // very same position.
    const auto nudge = [&](float dx) {
        auto& rect = *image.Object().Rect();
        rect.SetLocalPosition(rect.LocalPosition() + engine::Vec3{dx, 0, 0});
    };
    struct Case {
        const char* name;
        std::function<void()> change, undo;
    } cases[] = {
        {"colour",
         [&] {
             image.SetColor({0, 0.5f, 1, 1});
         },
         [&] {
             image.SetColor({0, 0, 1, 1});
         }},
        {"text", [&] { label.SetText("Pastel Wooll"); }, [&] { label.SetText("Pastel Wool"); }},
        {"position", [&] { nudge(1); }, [&] { nudge(-1); }},
        {"switched off", [&] { image.Object().SetActive(false); }, [&] { image.Object().SetActive(true); }},
    };
    // Checking the undo as well shows that the fingerprint depends on the picture and not on how
    // the scene came to it, and it leaves the next case starting from the same still frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_NE(record(), still);
        c.undo();
        EXPECT_EQ(record(), still);
    }
}

// The desktop decodes the first frame's sprites on another thread, before the window (and its
// renderer) exists, with a preparing renderer; the renderer that draws adopts the pictures. Drawn
// from them, the frame is the one drawn without, pixel for pixel; an image switched to another
// sprite in between shows its new sprite, and pictures of another asset folder are not used.
TEST_F(DrawnScene, FirstFrameFromPreparedSpritesIsTheFrameDrawnWithout) {
    // The white tint leaves the sprite's own colours unchanged.
    auto image = [&](const char* name, engine::Rect rect, const char* sprite) -> engine::Image& {
        auto& i = Fill(Box(*canvas, name, rect), {1, 1, 1, 1});
        i.SetSprite(sprite);
        return i;
    };
    Fill(Box(*canvas, "Back", {0, 0, 1080, 1920}), {0.07f, 0.13f, 0.1f, 1});
    auto& circle = image("Circle", {100, 1300, 400, 400}, "ui/circle.png");
    image("Icon", {540, 1300, 440, 300}, "app_icon.png").SetPreserveAspect(true);
    image("Spinner", {100, 700, 300, 300}, "ui/spinner_arc.png");
    image("Missing", {600, 700, 300, 300}, "ui/no_such_picture.png").SetColor({1, 0, 0, 1});
    Box(*canvas, "Label", {100, 300, 880, 200}).AddComponent<engine::TextLabel>().SetText("Loading");
    // The whole buffer is compared, so the shot must have the surface's pitch and height.
    const std::size_t bytes = static_cast<std::size_t>(surface->pitch) * surface->h;
    auto pixels = [&] {
        Draw();
        const auto* p = static_cast<const Uint8*>(shot->pixels);
        return std::vector<Uint8>(p, p + bytes);
    };
    // Draws the scene with a renderer that has no SDL renderer behind it, then hands its pictures
    // to a new drawing one. The new one starts with an empty cache, so no texture from an earlier
    // case can stand in for an adopted picture. What is adopted has to outlast the preparing
    // renderer, which ends with this call. In the first case the scene is not yet started here, as
    // that happens in Draw.
    auto prepared = [&](const std::string& assetsDir) {
        SdlRenderer ahead(*metrics, assetsDir, 1080, 1920);
        ahead.BeginFrame(1080, 1920);
        UiDrawer(ahead).Draw(scene);
        renderer = std::make_unique<SdlRenderer>(sdl, *metrics, ADDON_ASSETS_DIR);
        renderer->Textures().Adopt(ahead.Textures());
    };
    // Of the four sprites, the circle, icon and spinner can be adopted and the missing one adds
    // nothing, hence 3. With the circle switched to a sprite that was not prepared, 2 are left.
    struct Case {
        const char* name;
        std::function<void()> between;  // after preparing, before the first frame
        std::string preparedFrom;
        int adopted;
    } cases[] = {
        {"unchanged", [] {}, ADDON_ASSETS_DIR, 3},
        {"sprite switched", [&] { circle.SetSprite("ui/button.png"); }, ADDON_ASSETS_DIR, 2},
        {"another asset folder", [] {}, std::string(ADDON_ASSETS_DIR) + "/images", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The switched case leaves the button sprite in place, so the circle is put back before
        // preparing.
        circle.SetSprite("ui/circle.png");
        prepared(c.preparedFrom);
        c.between();
        const auto drawn = pixels();
        EXPECT_EQ(renderer->Textures().AdoptedUses(), c.adopted);
        // The reference frame comes from a fresh renderer that adopted nothing, drawn after the
        // same change to the scene.
        renderer = std::make_unique<SdlRenderer>(sdl, *metrics, ADDON_ASSETS_DIR);
        EXPECT_TRUE(drawn == pixels()) << "the frame differs from the one drawn without preparing";
    }

    // What the first frame did not use is gone after it: switched back, the circle is read again.
    circle.SetSprite("ui/circle.png");
    prepared(ADDON_ASSETS_DIR);
    circle.SetSprite("ui/button.png");
    pixels();
    // Draw leaves its frame open, and ending it is what lets the unused circle go. The count then
    // stays at 2, for the icon and the spinner; a circle still held would make it 3.
    renderer->EndFrame();
    circle.SetSprite("ui/circle.png");
    pixels();
    EXPECT_EQ(renderer->Textures().AdoptedUses(), 2);
}

TEST_F(DrawnScene, BarsAroundALetterboxedCanvasAreDark) {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 960, 32, SDL_PIXELFORMAT_RGBA32);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<SdlRenderer>(sdl, *metrics, ADDON_ASSETS_DIR);
    Fill(Box(*canvas, "Everything", {0, 0, 1080, 1920}), {0, 1, 0, 1});
    Draw();
    // The canvas fits by height, 960 / 1920 = 0.5, so it is 540 wide and leaves (800 - 540) / 2 =
    // 130 on each side.
    EXPECT_EQ(renderer->Mapping().Viewport(), (PixelRect{130, 0, 540, 960}));
    auto* bar = static_cast<const Uint8*>(shot->pixels) + 480 * shot->pitch + 10 * 4;
    // Column 10 is inside the left bar. The green fill covers the whole canvas, so a high green
    // value here would mean it spilled out of the viewport, and a white bar would fail too.
    EXPECT_LT(bar[1], 40);
    EXPECT_EQ(At(540, 960).g, 255);
}

}  // namespace
}  // namespace desktop
