/*
 * Turns a tap position into a link index, the index into that link's identifier, and passes the
 * identifier to the platform's opener.
 */
#include "core/link_in_text.h"

#include <cstddef>

#include "platform/engine/game_object.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/files/external_opener.h"

void LinkInText::OnCreate() {
    _text = GetComponent<engine::TextLabel>();
}

void LinkInText::OnPointerClick(engine::Vec2 position) {
    if (_text == nullptr) return;
    // Estimated metrics take over when the host supplies none, so taps can still be matched to
    // links.
    static const engine::EstimatedTextMetrics estimate;
    const engine::TextMetrics& metrics = Platform().textMetrics ? *Platform().textMetrics : estimate;
    const int link = _text->FindIntersectingLink(position, metrics);
    // An index of -1 means the tap hit no link.
    if (link == -1) return;
    const auto ids = _text->LinkIds();
    const auto index = static_cast<std::size_t>(link);
    if (index >= ids.size()) return;
    if (auto* opener = Platform().opener) opener->OpenAddress(ids[index]);
}
