/*
 * Keeps one badge in step with the installed-packs service: it draws itself once on creation, then
 * again whenever the service reports a change. Each pass asks for the status of its modId and
 * derives visibility, caption and colour from it, keeping no status of its own.
 */
#include "ui/screens/mod_selection/installed_badge.h"

#include "install/installed_packs.h"
#include "platform/engine/game_object.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/inject/container.h"
#include "platform/layout/fields.h"
#include "platform/localization/localized_text.h"

void InstalledBadge::Describe(layout::ComponentFields& f) {
    f.Field("modId", &InstalledBadge::modId);
    f.Field("badge", &InstalledBadge::badge);
    f.Field("caption", &InstalledBadge::caption);
    f.Field("background", &InstalledBadge::background);
    f.Field("installedKey", &InstalledBadge::installedKey);
    f.Field("updateKey", &InstalledBadge::updateKey);
    f.Field("installedColor", &InstalledBadge::installedColor);
    f.Field("updateColor", &InstalledBadge::updateColor);
}

void InstalledBadge::Inject(inject::Injector& injector) {
    injector(installedPacks);
}

void InstalledBadge::OnCreate() {
    // The token is taken while the service is certainly alive, since OnDestroy cannot ask a
    // service that may already be gone.
    packsLife = installedPacks->Lifetime();
    installedPacks->onChanged.AddListener(this, &InstalledBadge::Show);
    // Draws the current status now, as the listener only hears later changes.
    Show();
}

void InstalledBadge::OnDestroy() {
    // The service may go first when the whole scene ends.
    if (!packsLife.expired()) installedPacks->onChanged.RemoveListener(this, &InstalledBadge::Show);
}

void InstalledBadge::Show() {
    const auto status = installedPacks->StatusOf(modId);
    const bool installed = status == install::PackStatus::Installed;
    // UpdateAvailable gives installed false but shown true, which selects the update key and
    // colour; any status other than these two hides the badge.
    const bool shown = installed || status == install::PackStatus::UpdateAvailable;
    if (shown) {
        if (caption != nullptr) {
            caption->key = installed ? installedKey : updateKey;
            caption->Refresh();
        }
        if (background != nullptr) background->SetColor(installed ? installedColor : updateColor);
    }
    // Switched last, so the badge appears with its new caption and colour already set. While
    // hidden it keeps the old ones, which the next showing replaces.
    if (badge != nullptr) badge->SetActive(shown);
}
