// AppCore: the application core on the app-core object. It owns the mod table (one ModDescription per
// mod, indexed by the mod id); when created it restores the stored sound choice and clears what killed
// installs left behind, on its first frame it restores the stored language, and half a second later
// connects the game plugin's success and error reports to the window manager: a success opens the
// result page, an error keeps the install page and says so. It never checks an id beyond the table.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace layout {
class ComponentFields;
template <class R>
class RecordFields;
}  // namespace layout

class WindowsManager;

class AppCore : public engine::Component {
public:
    struct ModDescription {
        std::string modSaveName;
        std::string modFileName;
        static void Describe(layout::RecordFields<ModDescription>& f);
    };

    std::vector<ModDescription> modDescriptions;  // set by the layout
    WindowsManager* windowsManager = nullptr;      // injected

    const ModDescription& GetModDescription(int id) const;
    void SavingSucceful();
    void SavingUnssucceful(const std::string& error);

    void Inject(inject::Injector& injector) override;
    void OnCreate() override;
    void OnFirstFrame() override;

    static void Describe(layout::ComponentFields& f);

private:
    engine::Routine StartUpRoutine();
    void RemoveInstallLeftovers();
};
