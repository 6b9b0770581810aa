/*
 * Checks that the window draws a frame only when something on screen has changed. A small layout
 * runs on the headless host, whose scene calls the presenter each frame through a draw hook; the
 * presenter draws with the software renderer and counts the frames it really drew. Tests change
 * one thing, run frames and compare that count, or read pixels back to see what the last drawn
 * frame shows. The rest covers the review card's focus and the release of textures once a screen
 * has been still for a while.
 */
#include "platform/desktop/frame_presenter.h"
#include "platform/desktop/software_renderer_test_base.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/engine/input.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/headless/headless_host.h"
#include "support/temp_folder.h"

namespace desktop {
namespace {

constexpr const char* kLayout = R"({"objects": [{"name": "Canvas",
  "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasGroup"}],
  "children": [
    {"name": "Box", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image", "color": "#336699"},
      {"type": "Button"}]},
    {"name": "Label", "components": [
      {"type": "RectTransform", "sizeDelta": [800, 100], "localPosition": [0, 400]},
      {"type": "TextLabel", "text": "Pastel Wool", "color": "#000000"}]}
  ]}]})";

// The window's presenter over a running app (a tiny layout on the headless host), drawing into
// memory with the software renderer: which frames it draws, and which it finds unchanged.
class PresentedApp : public SoftwareRendererTest {
protected:
    void SetUp() override {
        SoftwareRendererTest::SetUp();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the host reads it.
        std::ofstream(assets.Join("layout.json")) << kLayout;
        headless::HeadlessOptions options;
        options.app.assetsDir = assets.Path();
        options.app.dataDir = data.Path();
        options.app.layoutFile = assets.Join("layout.json");
        options.textMetrics = metrics.get();
        presenter = std::make_unique<FramePresenter>(*renderer);
        // Binding comes before the hook is set, so the presenter already knows the app when the
        // first frame asks it to draw.
        options.onAppCreated = [this](host::AppInstance& app) {
            presenter->Bind(app, "en");
            app.Scene().SetDrawHook([this, &app] { presenter->Draw(app, false); });
        };
        options.onAppEnding = [this](host::AppInstance&) { presenter->Unbind(); };
        host = std::make_unique<headless::HeadlessHost>(options, [](layout::ComponentRegistry&) {});
        // This is the first drawn frame. Tests start from a screen already shown, and their counts
        // begin after it.
        host->RunFrame();
    }

    void TearDown() override {
        // The host goes first because ending the app calls back into the presenter; the presenter
        // goes next because it draws with the renderer, which the base class tears down last.
        host.reset();
        presenter.reset();
        SoftwareRendererTest::TearDown();
    }

    // How many of the next `frames` frames were drawn.
    std::uint64_t Drawn(int frames = 1) {
        const auto before = presenter->DrawnFrames();
        for (int i = 0; i < frames; ++i) host->RunFrame();
        return presenter->DrawnFrames() - before;
    }

    template <class T>
    T& On(const char* path) {
        return *host->App().Scene().Find(path)->GetComponent<T>();
    }

    testsupport::TempFolder data, assets;
    std::unique_ptr<FramePresenter> presenter;
    std::unique_ptr<headless::HeadlessHost> host;
};

TEST_F(PresentedApp, AStillScreenIsDrawnOnceAndThenNotAgain) {
    EXPECT_EQ(presenter->DrawnFrames(), 1u) << "the first frame";
    EXPECT_EQ(Drawn(30), 0u);
}

// Each change is drawn in the frame it happens in, once; the frames after it are still again.
TEST_F(PresentedApp, EveryKindOfChangeIsDrawnOnceThenTheScreenIsStillAgain) {
    auto& box = *host->App().Scene().Find("Canvas/Box");
    auto& label = On<engine::TextLabel>("Canvas/Label");
    auto& image = On<engine::Image>("Canvas/Box");
    // The cases share one scene and run in this order, so each must differ from what the earlier
    // ones left: switching on needs the switching off before it, and destroying the label comes
    // last because the reference to it is dead afterwards.
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"text", [&] { label.SetText("Pastel Wool, changed"); }},
        {"text colour",
         [&] {
             label.SetColor({1, 0, 0, 1});
         }},
        {"font size", [&] { label.SetFontSize(52); }},
        {"image colour",
         [&] {
             image.SetColor({0, 1, 0, 1});
         }},
        {"sprite", [&] { image.SetSprite("ui/none.png"); }},
        {"alpha tween step", [&] { image.SetAlpha(0.5f); }},
        {"canvas group", [&] { On<engine::CanvasGroup>("Canvas").SetAlpha(0.8f); }},
        {"moved",
         [&] {
             box.Rect()->SetLocalPosition({10, 0, 0});
         }},
        {"switched off", [&] { box.SetActive(false); }},
        {"switched on", [&] { box.SetActive(true); }},
        {"component added", [&] { box.AddComponent<engine::CanvasGroup>(); }},
        {"pressed look", [&] { On<engine::Button>("Canvas/Box").SetPressed(true); }},
        {"a tap",
         [&] {
             // The point lies off both the box and the label, so the tap is drawn for its own sake
             // and not because a widget reacted.
             host->App().Scene().GetInput().QueueTap({5, 5});
         }},
        {"the back key", [&] { host->App().Scene().GetInput().QueueBack(); }},
        {"focus moved by code",
         [&] { host->App().Focus().Press(host->App().Scene(), engine::NavKey::Next); }},
        {"destroyed", [&] { host->App().Scene().Destroy(*host->App().Scene().Find("Canvas/Label")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Exactly one: zero would leave the old picture on screen, and a further draw in the next
        // five frames would mean the change was never settled.
        EXPECT_EQ(Drawn(), 1u);
        EXPECT_EQ(Drawn(5), 0u);
    }
}

// The rating card over a page whose widget has the focus: it was asked for from the keyboard, so its
// own focus starts on the stars; each of its keys is drawn once; and the page's ring, which would
// show beside the card, is not drawn while it is up: one ring on screen.
TEST_F(PresentedApp, TheRatingCardsFocusIsDrawnAndThePagesRingWaitsBehindIt) {
    auto& app = host->App();
    auto& box = *app.Scene().Find("Canvas/Box");
    box.Rect()->SetLocalPosition({0, -800, 0});  // below the card
    app.Focus().Press(app.Scene(), engine::NavKey::Next);
    ASSERT_EQ(app.Focus().Focused(app.Scene()), &box);
    ASSERT_EQ(Drawn(), 1u);
    // A point on the ring's inner dark edge left of the box, and one further out that no ring reaches.
    const engine::Rect at = {1080 / 2 - 200, 1920 / 2 - 800 - 100, 400, 200};
    // Compares the red of two points at the box's mid height, x = 333 and x = 280. They differ
    // only if the ring is there, so no exact ring colour is needed. It reads the last drawn frame
    // and draws nothing itself.
    auto ringShows = [&] {
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(renderer->ReadPixels(), SDL_FreeSurface);
        auto red = [&](float x, float y) {
            const engine::Vec2 p = renderer->Mapping().ToPixel({x, y});
            return static_cast<const Uint8*>(
                shot->pixels)[static_cast<int>(p.y) * shot->pitch + static_cast<int>(p.x) * 4];
        };
        const float y = at.y + at.height / 2;
        return red(at.x - 7, y) != red(at.x - 60, y);
    };
    ASSERT_TRUE(ringShows());

    auto client = app.Review().CreateClient();
    // The launch needs the result of the request, so it happens inside the request's callback.
    // That callback uses the client by reference, so the client must live until the card is up.
    client->RequestReviewFlow([&](auto outcome) { client->LaunchReviewFlow(outcome.Result(), [](auto) {}); });
    // The card arrives some frames after the request; the limit of 120 turns a card that never
    // comes into a failure instead of an endless loop.
    for (int i = 0; i < 120 && !presenter->Card().Visible(); ++i) host->RunFrame();
    ASSERT_TRUE(presenter->Card().Visible());
    EXPECT_EQ(presenter->Card().Focus(), ReviewCardControl::Stars);
    // The frame that brought the card up has already drawn it, focus included, so nothing is left
    // to draw.
    EXPECT_EQ(Drawn(5), 0u);
    EXPECT_FALSE(ringShows()) << "the page's ring beside the card";
    for (engine::NavKey key :
         {engine::NavKey::Right, engine::NavKey::Next, engine::NavKey::Next, engine::NavKey::Previous}) {
        ASSERT_TRUE(presenter->Card().Key(key));
        EXPECT_EQ(Drawn(), 1u);
        EXPECT_EQ(Drawn(5), 0u);
    }
    EXPECT_EQ(app.Focus().Focused(app.Scene()), &box) << "the page's focus is kept for after the card";
    ASSERT_TRUE(presenter->Card().Back());
    EXPECT_EQ(Drawn(), 1u);
    EXPECT_TRUE(ringShows()) << "the page's ring after the card";
}

// Code that writes a label or colour again with the value it already has must not cost a redraw,
// or a screen refreshed that way would never be still.
TEST_F(PresentedApp, ASettingWrittenWithItsOwnValueIsNoChange) {
    auto& label = On<engine::TextLabel>("Canvas/Label");
    label.SetText(label.Text());
    On<engine::Image>("Canvas/Box").SetColor(On<engine::Image>("Canvas/Box").GetColor());
    host->App().Scene().Find("Canvas/Box")->SetActive(true);
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(PresentedApp, AChangedTextIsWhatTheNextFrameShows) {
    auto& label = On<engine::TextLabel>("Canvas/Label");
    auto dark = [&] {
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(renderer->ReadPixels(), SDL_FreeSurface);
        int count = 0;
        for (int y = 0; y < shot->h; ++y)
            for (int x = 0; x < shot->w; ++x)
                count += static_cast<const Uint8*>(shot->pixels)[y * shot->pitch + x * 4 + 1] < 100;
        return count;
    };
    const int before = dark();
    label.SetText("Pastel Wool and a much longer caption");
    ASSERT_EQ(Drawn(), 1u);
    EXPECT_GT(dark(), before + 50) << "the longer text was not drawn";
}

TEST_F(PresentedApp, AStillScreenLetsGoOfWhatItDoesNotShowOnceItHasBeenStillAWhile) {
    using namespace std::chrono_literals;
    auto& label = On<engine::TextLabel>("Canvas/Label");
    label.SetText("Ten handmade packs");
    ASSERT_EQ(Drawn(), 1u);
    auto& textures = renderer->Textures();
    const std::size_t held = textures.Held();  // the old caption's text among them
    const auto drawnAt = std::chrono::steady_clock::time_point{} + 10s;
    // The times are passed in, so the test needs no sleeping. The first call after a drawn frame
    // starts the wait; later calls measure from it.
    presenter->Settle(drawnAt);
    presenter->Settle(drawnAt + FramePresenter::kStillFor - 1ms);
    EXPECT_EQ(textures.Held(), held) << "not still long enough";
    presenter->Settle(drawnAt + FramePresenter::kStillFor);
    // The count falls by one: the texture of "Pastel Wool" goes, and what the screen shows is
    // kept.
    EXPECT_EQ(textures.Held(), held - 1) << "the old caption is not on screen";
    EXPECT_EQ(Drawn(5), 0u) << "freeing changes nothing on screen";

    // The texture for this caption was freed above, so drawing makes it anew and the count returns
    // to held. The caption just replaced is now the one to let go.
    label.SetText("Pastel Wool");
    ASSERT_EQ(Drawn(), 1u);
    const auto againAt = drawnAt + 20s;
    presenter->Settle(againAt);
    presenter->Settle(againAt + FramePresenter::kStillFor - 1ms);
    EXPECT_EQ(textures.Held(), held) << "a new drawn frame starts the wait again";
    presenter->Settle(againAt + FramePresenter::kStillFor);
    EXPECT_EQ(textures.Held(), held - 1);
}

}  // namespace
}  // namespace desktop
