// NativeAd: one loaded native ad, whose assets the app draws with its own UI objects.
// The app registers those objects so the SDK can treat taps on them as taps on the ad; only the objects'
// identity is used, never their contents. An absent text asset differs from an empty one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/texture.h"

namespace engine {
class GameObject;
}

namespace platform::ads {

class NativeAd {
  public:
    virtual ~NativeAd() = default;

    // Null when the ad has no icon.
    virtual engine::Texture GetIconTexture() const = 0;
    virtual std::optional<std::string> GetHeadlineText() const = 0;
    virtual std::optional<std::string> GetStore() const = 0;
    virtual std::optional<std::string> GetBodyText() const = 0;
    virtual std::optional<std::string> GetCallToActionText() const = 0;
    // Empty when the ad has no large image.
    virtual std::vector<engine::Texture> GetImageTextures() const = 0;

    // Each answers whether the object now stands for that asset.
    virtual bool RegisterIconImageGameObject(engine::GameObject* object) = 0;
    virtual bool RegisterHeadlineTextGameObject(engine::GameObject* object) = 0;
    virtual bool RegisterStoreGameObject(engine::GameObject* object) = 0;
    virtual bool RegisterBodyTextGameObject(engine::GameObject* object) = 0;
    virtual bool RegisterCallToActionGameObject(engine::GameObject* object) = 0;
    // Answers how many of the objects were registered.
    virtual int RegisterImageGameObjects(std::vector<engine::GameObject*> objects) = 0;

    virtual std::string ToString() const = 0;
};

}  // namespace platform::ads
