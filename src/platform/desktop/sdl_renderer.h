// SdlRenderer: the drawing primitives of the desktop, in canvas units: filled quads with rounded
// corners, textured quads, text runs and simple wrapped text blocks, nested clip rectangles. Each
// frame starts by fitting the canvas into the window (letterboxed) and clipping to it; everything is
// drawn at the window's full pixel size, so text stays sharp on high-DPI screens. A frame can first be
// recorded without drawing: the fingerprint of everything it would draw tells the host whether the
// picture changed, so an unchanged screen costs no drawing at all. A renderer made without an SDL
// renderer prepares a frame instead: it draws nothing, and its texture cache decodes the frame's
// sprites for a drawing renderer to adopt (see TextureCache). A drawn frame's primitives are queued
// and handed to SDL when the frame ends (or is read or presented): an opaque fill of the whole canvas
// drops what was queued before it, which it hides, so the driver never draws what nobody sees (the
// loading screen hides the page beneath it). It draws what it is told and keeps no app state; it
// never presents a frame on its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/canvas_mapping.h"
#include "platform/desktop/texture_cache.h"
#include "platform/desktop/ttf_text_metrics.h"
#include "platform/engine/math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;

namespace desktop {

// A quad's corners in canvas units, in RectTransform order: bottom-left, top-left, top-right,
// bottom-right.
using Corners = std::array<engine::Vec2, 4>;
Corners CornersOf(engine::Rect rect);

enum class TextAlign { Left, Center, Right };

class SdlRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, const TtfTextMetrics& metrics, std::string assetsDir);
    // A preparing renderer, for an output of the given size in pixels: every frame is recorded only,
    // and its sprites are decoded into memory. Needs no window, so may be made on any thread.
    SdlRenderer(const TtfTextMetrics& metrics, std::string assetsDir, int outputWidth, int outputHeight);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the window (bars dark, canvas white), maps the canvas and clips to it. With `recordOnly`
    // (always, when preparing) the frame's primitives only go into its fingerprint; nothing is drawn.
    void BeginFrame(float referenceWidth, float referenceHeight, bool recordOnly = false);
    // The fingerprint of what the frame since BeginFrame drew or would have drawn.
    std::uint64_t Fingerprint() const { return fingerprint_; }
    // Draws what is queued and frees what went unused; call once after each drawn frame.
    void EndFrame();
    void Present();
    // Hands the queued primitives to SDL.
    void Submit() const;
    // How many primitives the frame handed to SDL so far, and how many an opaque fill dropped.
    int SubmittedPrimitives() const;
    int HiddenPrimitives() const;

    const CanvasMapping& Mapping() const { return mapping_; }
    const TtfTextMetrics& Metrics() const { return metrics_; }
    TextureCache& Textures() { return textures_; }
    SDL_Renderer* Raw() const { return renderer_; }

    // `radius` in canvas units; it shrinks to half the shorter side.
    void FillQuad(const Corners& corners, engine::Color color, float radius = 0);
    void FillRect(engine::Rect rect, engine::Color color, float radius = 0) {
        FillQuad(CornersOf(rect), color, radius);
    }
    // A convex polygon, canvas points in order.
    void FillPolygon(const std::vector<engine::Vec2>& points, engine::Color color);
    // The texture's `uv` part (0..1, y down) stretched over the quad, multiplied by the tint.
    void DrawTexture(const CachedTexture& texture, const Corners& corners, engine::Color tint,
                     engine::Rect uv = {0, 0, 1, 1});
    // One run of text whose top-left corner is at `topLeft`. `width` is its measured width: a run
    // the font draws wider than that is narrowed to it, so text never spills out of its box.
    void DrawText(const std::string& text, engine::Vec2 topLeft, float fontSize, bool bold,
                  engine::Color color, float width, bool underline = false);
    // Words wrapped inside `box`, aligned, the block centred vertically in the box; returns its
    // height. For the host's own cards, which are not layout objects.
    float DrawTextBlock(const std::string& text, engine::Rect box, float fontSize, bool bold,
                        engine::Color color, TextAlign align);
    // The height DrawTextBlock would take.
    float MeasureTextBlock(const std::string& text, float width, float fontSize, bool bold) const;

    // Clips to the intersection of the current clip and the rectangle until PopClip.
    void PushClip(engine::Rect canvas);
    void PopClip();
    // Whether any of the rectangle is inside the current clip.
    bool Visible(engine::Rect canvas) const;

    // The pixels of what has been drawn so far (before Present; queued primitives are drawn first);
    // the caller frees the surface.
    SDL_Surface* ReadPixels() const;

private:
    template <class... T>
    void Mix(const T&... values);
    void MixText(std::string_view text);

    struct ClipRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct Queue;
    // Queues a triangle list; a fill may hide everything queued before it.
    void QueueGeometry(const CachedTexture* texture, const void* vertices, int count, const int* indices,
                       int indexCount);
    void QueueFill(const CachedTexture* white, void* vertices, int count, const int* indices, int indexCount);
    bool HidesCanvas(const void* quad) const;
    // The clip rectangle a primitive queued now is drawn in, as SDL takes it.
    SDL_Rect CurrentClip() const;
    std::vector<std::string> WrapLines(const std::string& text, float width, float fontSize, bool bold) const;

    SDL_Renderer* renderer_;
    const TtfTextMetrics& metrics_;
    TextureCache textures_;
    CanvasMapping mapping_;
    int outputWidth_ = 0, outputHeight_ = 0;
    std::vector<ClipRect> clips_;
    std::unique_ptr<Queue> queue_;
    // SDL's software rasterizer leaves a line of pixels uncovered between triangles that share an
    // edge at a fractional position (every seam of a nine-patch), where a GPU covers each pixel once:
    // its vertices are put on whole pixels, where both triangles then cover each pixel exactly once.
    bool snapToPixels_ = false;
    bool recording_ = false;
    std::uint64_t fingerprint_ = 0;
};

}  // namespace desktop
