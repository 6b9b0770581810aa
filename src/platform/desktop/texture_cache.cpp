#include "platform/desktop/texture_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/desktop/ttf_text_metrics.h"
#include "platform/engine/log.h"

namespace desktop {

namespace {

// Drawn frames a text, run-time or sprite texture may go unused before it is freed.
constexpr unsigned long long kKeepFrames = 90;

// Starts at 1, so a default CachedTexture, with serial 0, never matches a made one. The counter is
// shared by all caches and is not synchronised.
unsigned long long NextSerial() {
    static unsigned long long serial = 0;
    return ++serial;
}

// Every texture is made in one pixel format, the one the sprites and the run-time pictures come in
// (text comes from SDL_ttf as ARGB, a PNG without alpha as RGB): SDL's OpenGL ES 2 renderer draws
// each format with a shader program of its own, and the graphics driver builds and keeps code for each
// program it draws with.
CachedTexture FromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    CachedTexture out;
    if (!surface) return out;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = converted;
        if (!surface) return out;
    }
    out.texture = SDL_CreateTextureFromSurface(renderer, surface);
    out.width = surface->w;
    out.height = surface->h;
    out.serial = NextSerial();
    SDL_FreeSurface(surface);
    if (out.texture) SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    return out;
}

void Destroy(CachedTexture& texture) {
    if (texture.texture) SDL_DestroyTexture(texture.texture);
    texture.texture = nullptr;
}

// Destroys and drops the entries of a map of the cache for which `stale` holds.
template <class Entries, class Stale>
void FreeWhere(Entries& entries, Stale stale) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (stale(it->second)) {
            Destroy(it->second.texture);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string assetsDir)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)) {}

TextureCache::~TextureCache() {
    for (auto& [key, e] : sprites_) Destroy(e.texture);
    for (auto& [key, e] : raw_) Destroy(e.texture);
    for (auto& [key, t] : discs_) Destroy(t);
    for (auto& [key, e] : texts_) Destroy(e.texture);
    Destroy(white_);
}

void TextureCache::SetAssetsDir(std::string assetsDir) {
    if (assetsDir == assetsDir_) return;
    assetsDir_ = std::move(assetsDir);
    for (auto& [key, e] : sprites_) Destroy(e.texture);
    sprites_.clear();
    missingSprites_.clear();
    preparedSprites_.clear();
}

void TextureCache::Adopt(TextureCache& preparing) {
    if (preparing.assetsDir_ == assetsDir_) preparedSprites_.merge(preparing.preparedSprites_);
    preparing.preparedSprites_.clear();
}

const CachedTexture* TextureCache::Sprite(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = sprites_.find(path); it != sprites_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.texture;
    }
    if (missingSprites_.count(path)) return nullptr;
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path file = fs::path(assetsDir_) / "images" / path;
    if (!fs::is_regular_file(file, error)) file = fs::path(assetsDir_) / path;
    SDL_Surface* surface = nullptr;
    if (auto prepared = preparedSprites_.find(path); prepared != preparedSprites_.end()) {
        surface = prepared->second.release();
        preparedSprites_.erase(prepared);
        ++adoptedUses_;
    } else {
        surface = IMG_Load(file.string().c_str());
    }
    if (!renderer_) {
        // Preparing: the picture is kept for the cache that draws (which reports a file it cannot
        // read); its size is all that is drawn here.
        if (!surface) {
            missingSprites_.insert(path);
            return nullptr;
        }
        CachedTexture sized;
        sized.width = surface->w;
        sized.height = surface->h;
        preparedSprites_.emplace(path, SurfacePointer(surface, SDL_FreeSurface));
        return &sprites_.emplace(path, UsedTexture{sized, frame_}).first->second.texture;
    }
    CachedTexture texture = FromSurface(renderer_, surface);
    if (!texture.texture) {
        engine::Log::Warning("Sprite not drawn: cannot read '" + file.string() + "': " + IMG_GetError());
        missingSprites_.insert(path);
        return nullptr;
    }
    // Sprites are scaled to their rectangles: smooth filtering keeps them from looking blocky.
    SDL_SetTextureScaleMode(texture.texture, SDL_ScaleModeLinear);
    return &sprites_.emplace(path, UsedTexture{texture, frame_}).first->second.texture;
}

const CachedTexture* TextureCache::Raw(const engine::Texture& texture) {
    if (!renderer_ || !texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() < static_cast<std::size_t>(texture->width) * texture->height * 4)
        return nullptr;
    auto it = raw_.find(texture.get());
    // A freed picture's address may be reused by a new one: the weak pointer tells them apart.
    if (it != raw_.end() && it->second.source.lock() != texture) {
        Destroy(it->second.texture);
        raw_.erase(it);
        it = raw_.end();
    }
    if (it == raw_.end()) {
        RawEntry entry;
        entry.source = texture;
        entry.texture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                  texture->width, texture->height);
        if (!entry.texture.texture) return nullptr;
        entry.texture.width = texture->width;
        entry.texture.height = texture->height;
        entry.texture.serial = NextSerial();
        SDL_UpdateTexture(entry.texture.texture, nullptr, texture->rgba.data(), texture->width * 4);
        SDL_SetTextureBlendMode(entry.texture.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture.texture, SDL_ScaleModeLinear);
        it = raw_.emplace(texture.get(), std::move(entry)).first;
    }
    it->second.lastUsed = frame_;
    return &it->second.texture;
}

const CachedTexture* TextureCache::Disc(int radius) {
    if (!renderer_) return nullptr;
    radius = std::clamp(radius, 1, 1024);
    if (auto it = discs_.find(radius); it != discs_.end()) return &it->second;
    const int size = radius * 2;
    std::vector<Uint32> pixels(static_cast<std::size_t>(size) * size);
    SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Coverage of the pixel by the disc, from the distance of its centre to the edge.
            float dx = static_cast<float>(x) + 0.5f - static_cast<float>(radius);
            float dy = static_cast<float>(y) + 0.5f - static_cast<float>(radius);
            float coverage =
                std::clamp(static_cast<float>(radius) - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            pixels[static_cast<std::size_t>(y) * size + x] =
                SDL_MapRGBA(format, 255, 255, 255, static_cast<Uint8>(std::lround(coverage * 255)));
        }
    }
    SDL_FreeFormat(format);
    CachedTexture disc;
    disc.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!disc.texture) return nullptr;
    disc.width = disc.height = size;
    disc.serial = NextSerial();
    SDL_UpdateTexture(disc.texture, nullptr, pixels.data(), size * 4);
    SDL_SetTextureBlendMode(disc.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(disc.texture, SDL_ScaleModeLinear);
    return &discs_.emplace(radius, disc).first->second;
}

const CachedTexture* TextureCache::White() {
    if (!renderer_) return nullptr;
    if (white_.texture) return &white_;
    constexpr int kSide = 4;
    const std::vector<Uint32> pixels(kSide * kSide, 0xffffffffu);
    white_.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    if (!white_.texture) return nullptr;
    white_.width = white_.height = kSide;
    white_.serial = NextSerial();
    SDL_UpdateTexture(white_.texture, nullptr, pixels.data(), kSide * 4);
    SDL_SetTextureBlendMode(white_.texture, SDL_BLENDMODE_BLEND);
    return &white_;
}

const CachedTexture* TextureCache::Text(const std::string& text, const TtfTextMetrics& fonts, int pixelSize,
                                        bool bold) {
    if (!renderer_ || text.empty()) return nullptr;
    auto key = std::make_tuple(text, pixelSize, bold);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TTF_Font* font = fonts.RenderFont(pixelSize, bold);
        if (!font) return nullptr;
        UsedTexture entry;
        entry.texture =
            FromSurface(renderer_, TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!entry.texture.texture) return nullptr;
        it = texts_.emplace(std::move(key), entry).first;
    }
    it->second.lastUsed = frame_;
    return &it->second.texture;
}

void TextureCache::FreeUnshown() {
    // EndFrame has counted the last drawn frame: what it used was last used one frame back.
    auto unshown = [this](const auto& entry) { return entry.lastUsed + 1 < frame_; };
    FreeWhere(texts_, unshown);
    FreeWhere(raw_, unshown);
    FreeWhere(sprites_, unshown);
}

void TextureCache::EndFrame() {
    // Adopted for the frame just drawn: what it did not use is not shown now.
    if (renderer_) preparedSprites_.clear();
    ++frame_;
    if (frame_ % 30 != 0) return;
    auto unused = [this](const auto& entry) { return frame_ - entry.lastUsed > kKeepFrames; };
    FreeWhere(texts_, unused);
    FreeWhere(raw_, [&unused](const RawEntry& entry) { return entry.source.expired() || unused(entry); });
    FreeWhere(sprites_, unused);
}

}  // namespace desktop
