/*
 * Ties a text label to a string-table key: creation subscribes to locale changes and fills the
 * label, each change runs Refresh again, and destruction unsubscribes.
 */
#include "platform/localization/localized_text.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/layout/fields.h"
#include "platform/localization/localization_system.h"

namespace platform::localization {

void LocalizedText::Describe(layout::ComponentFields& f) {
    f.Field("key", &LocalizedText::key).Field("table", &LocalizedText::table);
    f.Method("Refresh", &LocalizedText::Refresh);
}

void LocalizedText::OnCreate() {
    system = Platform().localization;
    if (system == nullptr) return;
    if (GetComponent<engine::TextLabel>() == nullptr)
        engine::Log::Warning("LocalizedText without a TextLabel -> " + Object().Path());
    // Subscribes even when no label was found, because Refresh repeats the search until it has
    // one.
    subscription = system->SubscribeSelectedLocaleChanged([this] { Refresh(); });
    Refresh();
}

void LocalizedText::OnDestroy() {
    // The system is null here when OnCreate found none, and then there is no subscription to drop.
    if (system != nullptr) system->Unsubscribe(subscription);
    system = nullptr;
}

void LocalizedText::Refresh() {
    if (label == nullptr) label = GetComponent<engine::TextLabel>();
    if (system == nullptr || label == nullptr) return;
    label->SetText(system->GetLocalizedString(table, key));
}

}  // namespace platform::localization
