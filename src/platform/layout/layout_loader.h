// LayoutLoader: builds the scene objects a layout file describes, under a scene that has not started
// (so no hook runs), sets every component's settings, binds references and event listeners once
// every object exists, then runs the app's checks. Any fault ends the load with one LayoutError and
// leaves nothing of the layout in the scene. It never starts the scene or calls a component.
//
//   {
//     "settings":  { "applicationIdentifier": "...", ... },     app-level values: LoadedLayout::Setting
//     "templates": { "Page": object, ... },                      object trees to stamp out
//     "objects":   [ object, ... ]                               the root objects, in order
//   }
//   object:     { "name": "Main", "active": true, "components": [component, ...], "children": [object, ...] }
//   component:  { "type": "Button", "interactable": false, "onClick": [binding, ...] }
//   binding:    { "target": "Main/Core", "component": "AppCore", "method": "Quit" }
//   instance:   { "template": "Page" | "pages/page.json", "with": { "id": 0 }, "name": "Page0", "active":
//   false }
//
// Comments (// and /* */) are allowed. A setting left out keeps its C++ default. A reference is an
// object path: "A/B/c" starts at a root and finds each later name anywhere below the one before;
// "./x", "../x/y" start at the object carrying the component; null is no reference. References
// and bindings may name objects that come later in the file. A template is a name from the
// "templates" of the file the instance is written in, or a file (ending in .json, relative to that
// file) whose "objects" hold exactly one object. Inside a template a string that is exactly "${p}"
// becomes the value of parameter p (numbers stay numbers); "${p}" in a longer string is replaced by
// its text. Every parameter used must be given and every one given must be used. docs/layout-format.md
// describes the format in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/scene.h"
#include "platform/files/read_limits.h"
#include "platform/layout/component_registry.h"
#include "platform/layout/layout_error.h"
#include "platform/layout/loaded_layout.h"

namespace layout {

struct LoadOptions {
    std::string assetsDir;  // the asset folder; settings name assets relative to it
    // The layout file and each template file may hold at most this much.
    std::uint64_t fileBytes = platform::ReadLimits{}.layoutBytes;
    // All the text that template expansion makes in one load (strings and keys of the expanded
    // copies): what stops a small file whose templates nest and repeat a parameter from growing
    // without end. The shipped layout expands to a small fraction of it.
    std::uint64_t expansionBytes = std::uint64_t{64} << 20;
};

// Guards against runaway template expansion and stack-deep trees; a layout beyond them fails.
// The object cap grows with the text the layout is written in (its file and the template files
// it reads): a long catalogue written out in full stays within it, while a short file whose
// templates multiply does not.
inline constexpr std::size_t kMinLayoutObjectCap = 20000;
inline constexpr std::size_t kLayoutTextBytesPerObject = 8;  // no object is written in fewer than 12
std::size_t LayoutObjectCap(std::size_t textBytes);
inline constexpr int kMaxObjectDepth = 64;
inline constexpr int kMaxTemplateDepth = 32;

// Loads `file` into `scene`. The scene must not have started (std::logic_error otherwise).
LoadedLayout LoadLayout(const std::string& file, engine::Scene& scene, const ComponentRegistry& registry,
                        const LoadOptions& options = {});

// The same for text already in memory; `file` names it in messages and is where template files
// are looked up from.
LoadedLayout LoadLayoutFromString(const std::string& text, const std::string& file, engine::Scene& scene,
                                  const ComponentRegistry& registry, const LoadOptions& options = {});

}  // namespace layout
