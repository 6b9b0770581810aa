/*
 * Turns canvas-space drawing calls into SDL primitives and, alongside, into a fingerprint of the
 * frame. BeginFrame sets the pixel mapping, the base clip and a fresh hash; drawing calls and clip
 * changes then add their arguments to the hash, and unless the frame is only recorded, the drawing
 * calls append to one queue. Nothing queued reaches SDL until Submit, which EndFrame, Present and
 * ReadPixels call. The wait lets an opaque fill over the whole canvas throw away what was queued
 * beneath it. Hashing comes before the recording check in each drawing call, so a recorded frame
 * and a drawn one hash the same arguments.
 */
#include "platform/desktop/sdl_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

// Out-of-range values are clamped first, since the cast to a byte would wrap them; halves round
// up, so 0.5 gives 127.5 and then 128.
Uint8 Channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

SDL_Color ToSdl(engine::Color color) {
    return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
}

SDL_FPoint ToPoint(engine::Vec2 v) {
    return {v.x, v.y};
}

float Length(engine::Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

SDL_Rect ToSdlClip(int x, int y, int w, int h) {
    // SDL takes an empty clip rectangle as "no clipping": a clip of nothing becomes one off-screen pixel.
    return w > 0 && h > 0 ? SDL_Rect{x, y, w, h} : SDL_Rect{-2, -2, 1, 1};
}

}  // namespace

// The order is bottom-left, top-left, top-right, bottom-right, as the canvas's y grows upwards.
// FillQuad and DrawTexture pick corners by these positions.
Corners CornersOf(engine::Rect rect) {
    return {engine::Vec2{rect.x, rect.y}, engine::Vec2{rect.x, rect.y + rect.height},
            engine::Vec2{rect.x + rect.width, rect.y + rect.height},
            engine::Vec2{rect.x + rect.width, rect.y}};
}

namespace {

// FNV-1a over the bytes of plain values: cheap, and enough to tell two frames apart.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Hashes the raw bytes, so a value passed here must have no padding and hold no address: either
// could differ between two equal frames.
void MixBytes(std::uint64_t& hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
}

}  // namespace

// The fold runs left to right, so the order of the arguments counts. A string must go through
// MixText, as here only the bytes of the string object itself would be hashed.
template <class... T>
void SdlRenderer::Mix(const T&... values) {
    (MixBytes(fingerprint_, &values, sizeof(values)), ...);
}

// The length follows the characters so that neighbouring texts cannot run together: "ab" then "c"
// hashes differently from "a" then "bc".
void SdlRenderer::MixText(std::string_view text) {
    MixBytes(fingerprint_, text.data(), text.size());
    Mix(text.size());
}

// The frame's primitives, in order, until they are handed to SDL. A primitive is a triangle list
// (its vertices and indices kept side by side in the frame's two arrays) or a text run's copy, with
// the clip rectangle it is drawn in.
struct SdlRenderer::Queue {
    // With `copy` set, `target` and `tint` describe the draw; otherwise the vertex and index
    // ranges do. `texture` and `clip` serve both kinds.
    struct Primitive {
        SDL_Texture* texture = nullptr;
        // Offsets rather than pointers, because the shared arrays may move in memory as later
        // primitives are added.
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        bool copy = false;
        SDL_FRect target{};
        SDL_Color tint{};
        SDL_Rect clip{};
    };
    std::vector<Primitive> primitives;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // Counts for the whole frame: Drop leaves them alone, as it may run several times in a frame,
    // and BeginFrame resets them.
    int submitted = 0, hidden = 0;

    void Drop() {
        primitives.clear();
        vertices.clear();
        indices.clear();
    }
};

// Only SDL's software renderer gets its vertices rounded to whole pixels, in QueueGeometry.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const TtfTextMetrics& metrics, std::string assetsDir)
    : renderer_(renderer),
      metrics_(metrics),
      textures_(renderer, std::move(assetsDir)),
      queue_(std::make_unique<Queue>()) {
    SDL_RendererInfo info{};
    snapToPixels_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// Without a renderer the given output size stands in for the queried one, and BeginFrame makes
// every frame a recorded one: only the fingerprint comes of it.
SdlRenderer::SdlRenderer(const TtfTextMetrics& metrics, std::string assetsDir, int outputWidth,
                         int outputHeight)
    : renderer_(nullptr),
      metrics_(metrics),
      textures_(nullptr, std::move(assetsDir)),
      outputWidth_(outputWidth),
      outputHeight_(outputHeight),
      queue_(std::make_unique<Queue>()) {}

// Defined here because the queue's unique_ptr needs the complete Queue type to delete it.
SdlRenderer::~SdlRenderer() = default;

// Before the first BeginFrame the clip stack is empty, and the whole output counts as the clip.
SDL_Rect SdlRenderer::CurrentClip() const {
    if (clips_.empty()) return {0, 0, outputWidth_, outputHeight_};
    const ClipRect& c = clips_.back();
    return ToSdlClip(c.x, c.y, c.w, c.h);
}

// Copies the vertices and indices, so callers may pass local arrays. The indices count from the
// primitive's own first vertex, not from the start of the shared array.
void SdlRenderer::QueueGeometry(const CachedTexture* texture, const void* vertices, int count,
                                const int* indices, int indexCount) {
    Queue& q = *queue_;
    Queue::Primitive p;
    p.texture = texture ? texture->texture : nullptr;
    p.firstVertex = static_cast<int>(q.vertices.size());
    p.vertexCount = count;
    p.firstIndex = static_cast<int>(q.indices.size());
    p.indexCount = indexCount;
    // Taken now, because the clip stack will have changed by the time Submit runs.
    p.clip = CurrentClip();
    const auto* v = static_cast<const SDL_Vertex*>(vertices);
    q.vertices.insert(q.vertices.end(), v, v + count);
    if (snapToPixels_) {
        for (auto it = q.vertices.end() - count; it != q.vertices.end(); ++it)
            it->position = {std::round(it->position.x), std::round(it->position.y)};
    }
    q.indices.insert(q.indices.end(), indices, indices + indexCount);
    q.primitives.push_back(p);
}

// Fills are drawn as geometry sampling a white texel, not as untextured geometry: every primitive
// then goes through the one shader program of textured drawing. A GL driver compiles a program on its
// first use (the software rasterizer takes several milliseconds for it), so the first frame compiles
// one program instead of two.
void SdlRenderer::QueueFill(const CachedTexture* white, void* vertices, int count, const int* indices,
                            int indexCount) {
    auto* v = static_cast<SDL_Vertex*>(vertices);
    // Overwrites whatever texture coordinates the caller set, so that every corner samples the
    // middle of the white texture.
    for (int i = 0; i < count; ++i) v[i].tex_coord = {0.5f, 0.5f};
    // Must come before the quad itself is queued, or it would be dropped too. For example, an
    // opaque background drawn right after BeginFrame removes the white canvas quad: `hidden`
    // becomes 1 and one primitive remains.
    if (count == 4 && HidesCanvas(v)) {
        queue_->hidden += static_cast<int>(queue_->primitives.size());
        queue_->Drop();
    }
    QueueGeometry(white, v, count, indices, indexCount);
}

// An opaque axis-aligned quad (corners in the order top-left, top-right, bottom-right, bottom-left)
// drawn unclipped by anything but the canvas, over all of the canvas: every pixel drawn before it in
// the frame (all inside the canvas) is painted over in exactly the quad's colour.
bool SdlRenderer::HidesCanvas(const void* quad) const {
    const auto* v = static_cast<const SDL_Vertex*>(quad);
    for (int i = 0; i < 4; ++i)
        if (v[i].color.a != 255) return false;
    // Exact comparison is meant: a quad even slightly rotated fails, and its covered primitives
    // are merely drawn as usual.
    if (v[0].position.y != v[1].position.y || v[2].position.y != v[3].position.y ||
        v[0].position.x != v[3].position.x || v[1].position.x != v[2].position.x)
        return false;
    // More than one entry means a pushed clip may cut the quad short; none means no frame has
    // begun.
    if (clips_.size() != 1) return false;
    const ClipRect& canvas = clips_.front();
    // Minimum and maximum, as a mirrored quad has its left and right, or top and bottom, swapped.
    const float left = std::min(v[0].position.x, v[1].position.x),
                right = std::max(v[0].position.x, v[1].position.x);
    const float top = std::min(v[0].position.y, v[3].position.y),
                bottom = std::max(v[0].position.y, v[3].position.y);
    return left <= static_cast<float>(canvas.x) && top <= static_cast<float>(canvas.y) &&
           right >= static_cast<float>(canvas.x + canvas.w) &&
           bottom >= static_cast<float>(canvas.y + canvas.h);
}

// Empties the queue although it is const, so a second call in the same frame draws only what was
// added since.
void SdlRenderer::Submit() const {
    Queue& q = *queue_;
    if (q.primitives.empty()) return;
    // Null at first, so the first primitive sets its clip whatever the renderer had before; after
    // that SDL is called only when the clip changes.
    const SDL_Rect* clip = nullptr;
    for (const auto& p : q.primitives) {
        if (!clip || !SDL_RectEquals(clip, &p.clip)) {
            SDL_RenderSetClipRect(renderer_, &p.clip);
            clip = &p.clip;
        }
        // The cached run is looked up without a colour, so one texture may serve texts of several
        // colours. The colour and alpha must therefore be set before each copy.
        if (p.copy) {
            SDL_SetTextureColorMod(p.texture, p.tint.r, p.tint.g, p.tint.b);
            SDL_SetTextureAlphaMod(p.texture, p.tint.a);
            SDL_RenderCopyF(renderer_, p.texture, nullptr, &p.target);
        } else {
            SDL_RenderGeometry(renderer_, p.texture, q.vertices.data() + p.firstVertex, p.vertexCount,
                               q.indices.data() + p.firstIndex, p.indexCount);
        }
    }
    q.submitted += static_cast<int>(q.primitives.size());
    q.Drop();
}

int SdlRenderer::SubmittedPrimitives() const {
    return queue_->submitted;
}

int SdlRenderer::HiddenPrimitives() const {
    return queue_->hidden;
}

// The queue holds plain texture pointers, so it is drawn and emptied before the texture cache ends
// its own frame.
void SdlRenderer::EndFrame() {
    if (!recording_) Submit();
    textures_.EndFrame();
}

namespace {

// Corners go top-left, top-right, bottom-right, bottom-left, the order that kQuadIndices and
// HidesCanvas expect.
void FillPixelRect(SDL_FRect rect, SDL_Color color, SDL_Vertex (&v)[4]) {
    v[0] = {{rect.x, rect.y}, color, {0, 0}};
    v[1] = {{rect.x + rect.w, rect.y}, color, {0, 0}};
    v[2] = {{rect.x + rect.w, rect.y + rect.h}, color, {0, 0}};
    v[3] = {{rect.x, rect.y + rect.h}, color, {0, 0}};
}

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

// Must come before the frame's drawing calls: they use the mapping and the base clip made here.
// The output size is asked for each time, so a resized window is picked up, and it is hashed, so a
// resize alone changes the fingerprint.
void SdlRenderer::BeginFrame(float referenceWidth, float referenceHeight, bool recordOnly) {
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
    mapping_ = CanvasMapping(referenceWidth, referenceHeight, outputWidth_, outputHeight_);
    recording_ = recordOnly || !renderer_;
    fingerprint_ = kFnvOffset;
    Mix(outputWidth_, outputHeight_, referenceWidth, referenceHeight);
    auto view = mapping_.Viewport();
    clips_.clear();
    // The canvas in whole pixels is the bottom entry; PushClip only narrows it and PopClip keeps
    // it, so nothing queued is drawn outside the canvas.
    clips_.push_back({static_cast<int>(std::lround(view.x)), static_cast<int>(std::lround(view.y)),
                      static_cast<int>(std::lround(view.w)), static_cast<int>(std::lround(view.h))});
    queue_->Drop();
    queue_->submitted = queue_->hidden = 0;
    if (recording_) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Covers the whole output; the part outside the canvas keeps this colour.
    SDL_SetRenderDrawColor(renderer_, 18, 18, 20, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const ClipRect& canvas = clips_.back();
    SDL_Vertex v[4];
    FillPixelRect({static_cast<float>(canvas.x), static_cast<float>(canvas.y), static_cast<float>(canvas.w),
                   static_cast<float>(canvas.h)},
                  {255, 255, 255, 255}, v);
    QueueFill(textures_.White(), v, 4, kQuadIndices, 6);
}

// Submits again so that anything queued after EndFrame still shows.
void SdlRenderer::Present() {
    Submit();
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::FillQuad(const Corners& corners, engine::Color color, float radius) {
    if (color.a <= 0) return;
    // The leading letter tells kinds of call apart, so equal numbers in different calls hash
    // differently.
    Mix('q', corners, color, radius);
    if (recording_) return;
    const SDL_Color c = ToSdl(color);
    // Work in pixels from the top-left corner along the quad's own edges, so rotated quads work too.
    const engine::Vec2 bl = mapping_.ToPixel(corners[0]), tl = mapping_.ToPixel(corners[1]),
                       tr = mapping_.ToPixel(corners[2]);
    const engine::Vec2 across = tr - tl, down = bl - tl;
    const float w = Length(across), h = Length(down);
    // Also keeps the divisions below from dividing by zero.
    if (w <= 0 || h <= 0) return;
    const engine::Vec2 ex = across * (1 / w), ey = down * (1 / h);
    // A radius may take at most half of the shorter side: on a quad of 100 by 20 pixels, 30
    // becomes 10. Below 0.75 of a pixel, or without a disc, the corners are drawn square.
    float r = std::min({mapping_.ToPixels(std::max(radius, 0.0f)), w / 2, h / 2});
    const CachedTexture* disc = r >= 0.75f ? textures_.Disc(static_cast<int>(std::ceil(r))) : nullptr;
    if (!disc) {
        SDL_Vertex v[4];
        // Worked out from the other three corners; `corners[3]` is not read, so the shape is
        // always a parallelogram.
        engine::Vec2 br = tr + down;
        engine::Vec2 points[4] = {tl, tr, br, bl};
        for (int i = 0; i < 4; ++i) v[i] = {ToPoint(points[i]), c, {0, 0}};
        QueueFill(textures_.White(), v, 4, kQuadIndices, 6);
        return;
    }
    // Nine patches: the corners take the disc's quarters, the edges and the middle its opaque centre.
    const float xs[4] = {0, r, w - r, w}, ys[4] = {0, r, h - r, h};
    // Both inner columns sample the disc's centre, so only the outer patches show its curve.
    const float uv[4] = {0, 0.5f, 0.5f, 1};
    SDL_Vertex v[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) v[j * 4 + i] = {ToPoint(tl + ex * xs[i] + ey * ys[j]), c, {uv[i], uv[j]}};
    int indices[54];
    int n = 0;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // The patch's corners in the 4 by 4 grid, with `d` and `e` one row down. For j = 1, i
            // = 2 they are 6, 7, 10 and 11, giving triangles 6-7-11 and 6-11-10.
            int a = j * 4 + i, b = a + 1, d = a + 4, e = d + 1;
            for (int k : {a, b, e, a, e, d}) indices[n++] = k;
        }
    }
    // Not QueueFill, which would overwrite the disc's coordinates and could take this quad, with
    // its see-through corners, for one that hides the canvas.
    QueueGeometry(disc, v, 16, indices, n);
}

void SdlRenderer::FillPolygon(const std::vector<engine::Vec2>& points, engine::Color color) {
    if (points.size() < 3 || color.a <= 0) return;
    Mix('p', color);
    for (auto p : points) Mix(p);
    if (recording_) return;
    const SDL_Color c = ToSdl(color);
    std::vector<SDL_Vertex> v;
    v.reserve(points.size());
    for (auto p : points) v.push_back({ToPoint(mapping_.ToPixel(p)), c, {0, 0}});
    std::vector<int> indices;
    // A fan around the first point: five points give 0-1-2, 0-2-3 and 0-3-4. This fills convex
    // outlines; a concave one may be painted beyond its edge.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        indices.insert(indices.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    QueueFill(textures_.White(), v.data(), static_cast<int>(v.size()), indices.data(),
              static_cast<int>(indices.size()));
}

void SdlRenderer::DrawTexture(const CachedTexture& texture, const Corners& corners, engine::Color tint,
                              engine::Rect uv) {
    // A texture that is not there is not hashed either, so the fingerprint changes once it can be
    // drawn.
    if (!texture.texture || tint.a <= 0) return;
    Mix('t', texture.serial, corners, tint, uv);
    if (recording_) return;
    const SDL_Color c = ToSdl(tint);
    const engine::Vec2 bl = mapping_.ToPixel(corners[0]), tl = mapping_.ToPixel(corners[1]),
                       tr = mapping_.ToPixel(corners[2]), br = mapping_.ToPixel(corners[3]);
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    SDL_Vertex v[4] = {{ToPoint(tl), c, {u0, v0}},
                       {ToPoint(tr), c, {u1, v0}},
                       {ToPoint(br), c, {u1, v1}},
                       {ToPoint(bl), c, {u0, v1}}};
    QueueGeometry(&texture, v, 4, kQuadIndices, 6);
}

void SdlRenderer::DrawText(const std::string& text, engine::Vec2 topLeft, float fontSize, bool bold,
                           engine::Color color, float width, bool underline) {
    if (color.a <= 0 || fontSize <= 0) return;
    const float lineHeight = metrics_.LineHeight(fontSize);
    // Text outside the clip is left out of the fingerprint too. A width of 0 means no limit, and
    // is tested here as one unit wide.
    if (!Visible({topLeft.x, topLeft.y - lineHeight, std::max(width, 1.0f), lineHeight})) return;
    Mix('s', topLeft, fontSize, bold, color, width, underline);
    MixText(text);
    if (recording_) return;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(mapping_.ToPixels(fontSize))));
    engine::Vec2 at = mapping_.ToPixel(topLeft);
    // Whole pixels, so that the glyphs are not blurred by falling between them.
    at = {std::round(at.x), std::round(at.y)};
    const float maxWidth = mapping_.ToPixels(width);

    // Trailing spaces draw nothing; leaving them out keeps the texture cache smaller.
    std::string shown = text.substr(0, text.find_last_not_of(' ') + 1);
    if (!shown.empty()) {
        if (const CachedTexture* run = textures_.Text(shown, metrics_, pixelSize, bold)) {
            float w = static_cast<float>(run->width);
            // The whole run is squeezed into the target rather than cut off: with a limit of 100
            // pixels, a run of 104 is drawn 101 wide. One pixel over is tolerated.
            if (width > 0 && w > maxWidth + 1) w = maxWidth + 1;
            Queue::Primitive p;
            p.texture = run->texture;
            p.copy = true;
            p.target = {at.x, at.y, w, static_cast<float>(run->height)};
            p.tint = ToSdl(color);
            p.clip = CurrentClip();
            queue_->primitives.push_back(p);
        }
    }
    if (underline) {
        const float baseline = mapping_.ToPixels(metrics_.Ascent(fontSize));
        // A sixteenth of the pixel size, at least one pixel. At size 32 the line is 2 thick and
        // starts 3 below the baseline, before rounding.
        const float thickness = std::max(1.0f, std::round(static_cast<float>(pixelSize) / 16));
        const float trimmed = mapping_.ToPixels(metrics_.Width(shown, fontSize, bold));
        SDL_Vertex v[4];
        FillPixelRect({at.x, std::round(at.y + baseline + thickness * 1.5f), trimmed, thickness},
                      ToSdl(color), v);
        QueueFill(textures_.White(), v, 4, kQuadIndices, 6);
    }
}

std::vector<std::string> SdlRenderer::WrapLines(const std::string& text, float width, float fontSize,
                                                bool bold) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // `<=` gives a final line break an empty line of its own: "a\n" makes two lines, and an empty
    // text makes one.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line, word;
        // Adds the word to the line, or starts a new line when it would not fit. A word too wide
        // by itself is kept whole and overflows. Empty words are skipped, so leading and repeated
        // spaces vanish.
        auto flushWord = [&] {
            if (word.empty()) return;
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && metrics_.Width(candidate, fontSize, bold) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            word.clear();
        };
        for (char ch : paragraph) {
            if (ch == ' ')
                flushWord();
            else
                word += ch;
        }
        flushWord();
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Wraps exactly as DrawTextBlock does, so the two heights agree for the same text, width and font.
float SdlRenderer::MeasureTextBlock(const std::string& text, float width, float fontSize, bool bold) const {
    return metrics_.LineHeight(fontSize) * static_cast<float>(WrapLines(text, width, fontSize, bold).size());
}

float SdlRenderer::DrawTextBlock(const std::string& text, engine::Rect box, float fontSize, bool bold,
                                 engine::Color color, TextAlign align) {
    auto lines = WrapLines(text, box.width, fontSize, bold);
    const float lineHeight = metrics_.LineHeight(fontSize);
    const float height = lineHeight * static_cast<float>(lines.size());
    // Centres the block, with y upwards: in a box at y 100 and 60 high, two lines of 20 start at
    // 150 and end at 110. A taller block sticks out equally above and below.
    float top = box.y + (box.height + height) / 2;
    for (const auto& line : lines) {
        float w = metrics_.Width(line, fontSize, bold);
        float x = box.x;
        if (align == TextAlign::Center) x = box.x + (box.width - w) / 2;
        if (align == TextAlign::Right) x = box.x + box.width - w;
        DrawText(line, {x, top}, fontSize, bold, color, w);
        top -= lineHeight;
    }
    return height;
}

// Runs in recorded frames as well, since Visible decides from the clip stack which texts are
// hashed.
void SdlRenderer::PushClip(engine::Rect canvas) {
    PixelRect p = mapping_.ToPixelRect(canvas);
    const ClipRect& outer = clips_.empty() ? ClipRect{0, 0, outputWidth_, outputHeight_} : clips_.back();
    // Rounds outwards, so partly covered pixels stay in: 10.3 to 20.2 becomes 10 to 21. The outer
    // clip still limits the result, and rectangles that do not meet give size 0.
    int x0 = std::max(outer.x, static_cast<int>(std::floor(p.x)));
    int y0 = std::max(outer.y, static_cast<int>(std::floor(p.y)));
    int x1 = std::min(outer.x + outer.w, static_cast<int>(std::ceil(p.x + p.w)));
    int y1 = std::min(outer.y + outer.h, static_cast<int>(std::ceil(p.y + p.h)));
    clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    Mix('c', clips_.back().x, clips_.back().y, clips_.back().w, clips_.back().h);
}

void SdlRenderer::PopClip() {
    // The canvas entry always stays, even after a pop without a push.
    if (clips_.size() > 1) clips_.pop_back();
    Mix('C');
}

// Rectangles that only touch the clip's edge do not count as visible, nor does anything in an
// empty clip.
bool SdlRenderer::Visible(engine::Rect canvas) const {
    if (clips_.empty()) return true;
    PixelRect p = mapping_.ToPixelRect(canvas);
    const ClipRect& c = clips_.back();
    return p.x < static_cast<float>(c.x + c.w) && p.x + p.w > static_cast<float>(c.x) &&
           p.y < static_cast<float>(c.y + c.h) && p.y + p.h > static_cast<float>(c.y) && c.w > 0 && c.h > 0;
}

// The caller owns the returned surface and frees it with SDL_FreeSurface; null means that creating
// it or reading the pixels failed.
SDL_Surface* SdlRenderer::ReadPixels() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Queued primitives are not in the renderer's pixels yet, so they must be drawn before
    // reading.
    Submit();
    SDL_RenderSetClipRect(renderer_, nullptr);
    int result =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
    if (result != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace desktop
