// Feeds arbitrary bytes to the layout loader as a layout file: anything but a loaded layout must come
// out as one LayoutError on one line, with nothing of the layout left in the scene. A layout that
// loads must then start and run a frame, and its buttons must fire. Any other exception, a crash or a
// sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/layout/layout_loader.h"

namespace {

// Reaches the kinds of setting the engine widgets lack: records, lists of component references and
// a method for event bindings.
class FuzzProbe : public engine::Component {
  public:
    struct Item {
        std::string title;
        engine::GameObject* page = nullptr;
        static void Describe(layout::RecordFields<Item>& f) {
            f.Field("title", &Item::title).Field("page", &Item::page);
        }
    };
    std::vector<Item> items;
    std::vector<engine::Button*> buttons;
    long long number = 0;
    int hits = 0;
    void Hit() { ++hits; }
    static void Describe(layout::ComponentFields& f) {
        f.Field("items", &FuzzProbe::items)
            .Field("buttons", &FuzzProbe::buttons)
            .Field("number", &FuzzProbe::number)
            .Method("Hit", &FuzzProbe::Hit);
    }
};

const layout::ComponentRegistry& Registry() {
    static const auto registry = [] {
        auto r = std::make_unique<layout::ComponentRegistry>();
        layout::RegisterEngineComponents(*r);
        r->Register<FuzzProbe>("FuzzProbe");
        return r;
    }();
    return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::VirtualClock clock;
    engine::Scene scene(clock);
    try {
        // Template files are looked up next to a file that does not exist, so they fail to load.
        auto loaded =
            layout::LoadLayoutFromString(text, "/nonexistent-fuzz-folder/layout.json", scene, Registry());
        if (loaded.Roots().size() > scene.Roots().size()) __builtin_trap();
        scene.Start();
        scene.RunFrame();
        for (auto* c : scene.AllComponents())
            if (auto* button = dynamic_cast<engine::Button*>(c)) button->onClick.Invoke();
    } catch (const layout::LayoutError& error) {
        if (std::strchr(error.what(), '\n') || error.Fault().empty()) __builtin_trap();
        if (!scene.Roots().empty()) __builtin_trap();
    }
    return 0;
}
