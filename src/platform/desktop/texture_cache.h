// TextureCache: the GPU textures the desktop draws with: sprites (PNG files of the asset folder,
// through SDL2_image), run-time textures (RawImage pictures such as the native ad's), discs for
// rounded corners, and rendered text keyed by (text, pixel size, bold). Text, run-time and sprite
// textures that go unused for a while are freed, so a counting label does not pile up textures and
// a page no longer shown (the loading screen) does not keep its pictures; a sprite freed is read from
// its file again when it is next drawn.
// Main thread only; it never draws.
//
// A cache made without a renderer prepares instead: it decodes sprites into memory (no graphics
// context needed, so on any thread) and makes no textures, and a drawing cache adopts the pictures.
// The desktop prepares its first frame so while the window is being made; that frame then only
// uploads its sprites. An adopted picture is found by its sprite's path, so an image switched to
// another sprite in between loads that one as usual; what the next drawn frame does not use is freed.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "platform/engine/texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
namespace desktop {

class TtfTextMetrics;

struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    // Different for every texture this cache makes, even where SDL reuses an address.
    unsigned long long serial = 0;
};

class TextureCache {
public:
    // `assetsDir` is the asset folder; sprites are looked up below its images/ folder. A null
    // renderer makes a preparing cache: its sprites have sizes but no texture, and it has no other
    // textures.
    TextureCache(SDL_Renderer* renderer, std::string assetsDir);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null when the file cannot be read (logged once per path).
    const CachedTexture* Sprite(const std::string& path);
    const CachedTexture* Raw(const engine::Texture& texture);
    // A white disc of the radius with an anti-aliased edge, 2r pixels square.
    const CachedTexture* Disc(int radius);
    // A small square of opaque white, for filling with a colour through the textured path.
    const CachedTexture* White();
    // White text with alpha, to be tinted when drawn; null for text the font cannot render. The
    // font is asked for (and so set to the size) only when the text is not cached.
    const CachedTexture* Text(const std::string& text, const TtfTextMetrics& fonts, int pixelSize, bool bold);

    // Once per drawn frame: frees text, run-time and sprite textures not used for a while, and what
    // was adopted and not used by this frame.
    void EndFrame();
    // Frees the text, run-time and sprite textures that the last drawn frame did not use, for a
    // screen that has gone still: it draws no frames, so EndFrame frees nothing while it shows.
    // Discs and the white texel, which are small, stay.
    void FreeUnshown();
    // Takes the sprites a preparing cache decoded (of the same asset folder; others are dropped),
    // to upload when they are first drawn instead of decoding them again.
    void Adopt(TextureCache& preparing);
    // How many text, run-time and sprite textures the cache holds.
    std::size_t Held() const { return texts_.size() + raw_.size() + sprites_.size(); }
    // How many sprites were uploaded from adopted pictures.
    int AdoptedUses() const { return adoptedUses_; }
    // The asset folder changes with a restart on other options.
    void SetAssetsDir(std::string assetsDir);

private:
    // A sprite's or a text's texture, with the frame that last drew it.
    struct UsedTexture {
        CachedTexture texture;
        unsigned long long lastUsed = 0;
    };
    struct RawEntry {
        std::weak_ptr<const engine::TextureData> source;
        CachedTexture texture;
        unsigned long long lastUsed = 0;
    };

    SDL_Renderer* renderer_;
    std::string assetsDir_;
    unsigned long long frame_ = 0;
    std::map<std::string, UsedTexture> sprites_;
    std::set<std::string> missingSprites_;
    std::map<const engine::TextureData*, RawEntry> raw_;
    std::map<int, CachedTexture> discs_;
    CachedTexture white_;
    std::map<std::tuple<std::string, int, bool>, UsedTexture> texts_;
    // Decoded, not uploaded: what a preparing cache decoded, or what this one adopted.
    using SurfacePointer = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
    std::map<std::string, SurfacePointer> preparedSprites_;
    int adoptedUses_ = 0;
};

}  // namespace desktop
