#include "platform/desktop/frame_presenter.h"

#include "platform/engine/visual_revision.h"
#include "platform/host/app_instance.h"

namespace desktop {

void FramePresenter::Bind(host::AppInstance& app, const std::string& systemLanguage) {
    shown_ = false;
    overlay_ = std::make_unique<AdOverlay>(app.Ads(), app.Clock(), app.Options().ads.rewardSeconds);
    card_ = std::make_unique<ReviewCard>(app.Review(), systemLanguage);
}

void FramePresenter::Unbind() {
    card_.reset();
    overlay_.reset();
}

bool FramePresenter::Draw(host::AppInstance& app, bool force) {
    const engine::Scene& scene = app.Scene();
    const engine::Vec2 size = UiDrawer::ReferenceSize(scene);
    overlay_->Update();
    // A card that opens over a focused widget was asked for from the keyboard: its own focus starts
    // on its stars.
    card_->Update(app.Focus().Focused(scene) != nullptr);
    // The revision is read before drawing: a change made while this frame is drawn (from another
    // thread) shows in the next one.
    const std::uint64_t revision = engine::VisualRevision(scene);
    // The ads and the card are the host's own: their state is compared with the one on screen. (A
    // new window size comes as an exposure, which forces the frame.)
    const std::uint64_t layers = Layers(size);
    // Where the ring goes is the focused widget's rectangle, which the revision covers.
    const engine::GameObject* focused = RingOn(app);
    if (!force && Shows(revision, layers, focused)) return false;

    renderer_.BeginFrame(size.x, size.y);
    // The ring goes over the banner, which may be what it goes round.
    drawer_.Draw(scene);
    overlay_->DrawBanner(renderer_, size);
    drawer_.DrawRing(focused);
    overlay_->DrawFullScreen(renderer_, size);
    card_->Draw(renderer_, size);
    renderer_.EndFrame();
    shown_ = true;
    shownRevision_ = revision;
    shownLayers_ = layers;
    shownFocus_ = focused;
    ++drawnFrames_;
    return true;
}

void FramePresenter::Settle(std::chrono::steady_clock::time_point now) {
    if (drawnFrames_ != settledAt_) {
        settledAt_ = drawnFrames_;
        lastDrawn_ = now;
        settled_ = false;
        return;
    }
    if (settled_ || !shown_ || now - lastDrawn_ < kStillFor) return;
    renderer_.Textures().FreeUnshown();
    settled_ = true;
}

bool FramePresenter::Current(host::AppInstance& app) const {
    if (overlay_->FullScreen()) return false;
    return Shows(engine::VisualRevision(app.Scene()), Layers(UiDrawer::ReferenceSize(app.Scene())),
                 RingOn(app));
}

const engine::GameObject* FramePresenter::RingOn(host::AppInstance& app) const {
    // One ring on screen: while the card is up, the focus that counts is the card's.
    if (card_->Visible()) return nullptr;
    return app.Focus().Focused(app.Scene());
}

std::uint64_t FramePresenter::Layers(engine::Vec2 size) const {
    return overlay_->DrawnState(size) * 31 + card_->DrawnState();
}

bool FramePresenter::Shows(std::uint64_t revision, std::uint64_t layers,
                           const engine::GameObject* focused) const {
    return shown_ && revision == shownRevision_ && layers == shownLayers_ && focused == shownFocus_;
}

}  // namespace desktop
