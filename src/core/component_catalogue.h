// The app's side of a layout: every component type of the app's own folders that a layout may name,
// and the reset of the app's class-level state for a restart in the same process. One line per type
// or class below keeps both lists easy to extend; nothing here builds objects or reads a layout.
#pragma once

namespace layout {
class ComponentRegistry;
}

void RegisterAppComponents(layout::ComponentRegistry& registry);

// Back to the class-level state of a fresh process (static instances, stored choices, events).
void ResetAppStatics();
