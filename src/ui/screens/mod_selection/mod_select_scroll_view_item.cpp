/*
 * Turns a tap on a list entry into the opening of that entry's description page, identified by
 * modId. A chance draw decides whether the page opens directly or from the callback of an
 * interstitial, so one tap takes exactly one of the two routes.
 */
#include "ui/screens/mod_selection/mod_select_scroll_view_item.h"

#include "ads/applovin_manager.h"
#include "core/sounds_manager.h"
#include "core/utilities.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/inject/container.h"
#include "platform/layout/fields.h"
#include "ui/framework/windows_manager.h"

void ModSelectScrollViewItem::Describe(layout::ComponentFields& f) {
    f.Field("modId", &ModSelectScrollViewItem::modId);
    f.Field("interChance", &ModSelectScrollViewItem::interChance);
}

void ModSelectScrollViewItem::Inject(inject::Injector& injector) {
    injector(windowsManager);
    injector(soundsManager);
    injector(adsManager);
}

void ModSelectScrollViewItem::OnFirstFrame() {
    // The button is looked up on the entry's own object; an entry without one stays in the list
    // but does not react to taps.
    descriptionButton = GetComponent<engine::Button>();
    if (descriptionButton != nullptr)
        descriptionButton->onClick.AddListener(this, &ModSelectScrollViewItem::OnDescriptionButtonClick);
}

void ModSelectScrollViewItem::OnDescriptionButtonClick() {
    soundsManager->PlayClick();
    if (Tessaline::UI::Utils::Utilities::CheckChance(interChance, *Platform().random)) {
        // The callback uses this entry's fields, so it checks the weak lifetime token first: if
        // the list was destroyed while the ad was up, no page opens.
        adsManager->ShowInterstitialAd(
            [this, life = Lifetime()] {
                if (!life.expired()) windowsManager->ShowAppDescriptionScreen(modId);
            },
            true);
        return;
    }
    windowsManager->ShowAppDescriptionScreen(modId);
}
