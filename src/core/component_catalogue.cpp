/*
 * Ties the names used in layouts to C++ component types, and puts class-level state back to its
 * starting point between two runs in one process. Each registration pairs one type with one text
 * key, and the key is the class name without its namespace. The two functions share no data: a
 * class can have statics to clear without having a key, as UIPageController does.
 */
#include "core/component_catalogue.h"

#include "ads/applovin_manager.h"
#include "ads/native_ads_manager.h"
#include "core/app_core.h"
#include "core/box_collider_size_fitter.h"
#include "core/dont_destroy_on_load.h"
#include "core/game_installer.h"
#include "core/internet_helper.h"
#include "core/link_in_text.h"
#include "core/safe_zone_fitter.h"
#include "core/sounds_manager.h"
#include "install/installed_packs.h"
#include "install/minecraft_plugin.h"
#include "localization/base_screen_controller_with_header.h"
#include "localization/base_screen_view_with_header.h"
#include "localization/possible_languages.h"
#include "platform/layout/component_registry.h"
#include "platform/localization/localized_text.h"
#include "ui/framework/animation_alpha_element.h"
#include "ui/framework/animation_position_element.h"
#include "ui/framework/base_screen.h"
#include "ui/framework/base_screen_controller_with_close.h"
#include "ui/framework/base_screen_view_with_close.h"
#include "ui/framework/tween_controller.h"
#include "ui/framework/ui_page.h"
#include "ui/framework/ui_page_controller.h"
#include "ui/framework/windows_manager.h"
#include "ui/screens/app_description/app_description_screen_controller.h"
#include "ui/screens/app_description/app_description_screen_view.h"
#include "ui/screens/help/help_screen_controller.h"
#include "ui/screens/help/help_screen_view.h"
#include "ui/screens/install/install_result_screen_view.h"
#include "ui/screens/install/install_screen_base_controller.h"
#include "ui/screens/install/install_screen_controller.h"
#include "ui/screens/install/install_screen_result_controller.h"
#include "ui/screens/install/install_screen_view.h"
#include "ui/screens/install/install_screen_view_base.h"
#include "ui/screens/loading/loading_screen_controller.h"
#include "ui/screens/loading/loading_screen_view.h"
#include "ui/screens/loading/loading_text_animator.h"
#include "ui/screens/loading/native_preloader.h"
#include "ui/screens/main_menu/main_menu_controller.h"
#include "ui/screens/main_menu/main_menu_view.h"
#include "ui/screens/mod_selection/installed_badge.h"
#include "ui/screens/mod_selection/mod_select_scroll_view_item.h"
#include "ui/screens/mod_selection/mod_selection_screen_controller.h"
#include "ui/screens/privacy/privacy_screen_controller.h"
#include "ui/screens/privacy/privacy_screen_view.h"
#include "ui/screens/saving/saving_screen_controller.h"
#include "ui/screens/saving/saving_screen_view.h"
#include "ui/screens/universal_message/universal_message_controller.h"
#include "ui/screens/universal_message/universal_message_view.h"
#include "ui/screens/watch_ad/watch_ad_screen_controller.h"
#include "ui/screens/watch_ad/watch_ad_screen_view.h"

// The string is what a layout has to match, not the C++ name. Renaming a class is harmless to
// layouts as long as its string stays, while changing a string cuts off layouts that still use the
// old one. A new component needs its header included above and a call here.
void RegisterAppComponents(layout::ComponentRegistry& registry) {
    registry.Register<platform::localization::LocalizedText>("LocalizedText");
    registry.Register<SoundsManager>("SoundsManager");
    registry.Register<SafeZoneFitter>("SafeZoneFitter");
    registry.Register<BoxColliderSizeFitter>("BoxColliderSizeFitter");
    registry.Register<LinkInText>("LinkInText");
    registry.Register<InternetHelper>("InternetHelper");
    registry.Register<ApplovinManager>("ApplovinManager");
    registry.Register<NativeAdsManager>("NativeAdsManager");
    // GameInstaller looks for AppCore, WindowsManager, SoundsManager, TweenController and
    // InstalledPacks on the one object its appCore setting names, so a layout has to put these
    // five together.
    registry.Register<AppCore>("AppCore");
    registry.Register<GameInstaller>("GameInstaller");
    registry.Register<InstalledPacks>("InstalledPacks");
    registry.Register<InstalledBadge>("InstalledBadge");
    // A layout can name this mark directly; code gives the same mark to an object through
    // DontDestroyOnLoad::Mark.
    registry.Register<DontDestroyOnLoad>("DontDestroyOnLoad");
    registry.Register<UIPage>("UIPage");
    registry.Register<BaseScreen>("BaseScreen");
    registry.Register<TweenController>("TweenController");
    registry.Register<AnimationPositionElement>("AnimationPositionElement");
    registry.Register<AnimationAlphaElement>("AnimationAlphaElement");
    // A base name and its longer variant, such as BaseScreenView and BaseScreenViewWithClose, are
    // separate keys, and each needs its own call.
    registry.Register<BaseScreenView>("BaseScreenView");
    registry.Register<BaseScreenViewWithClose>("BaseScreenViewWithClose");
    registry.Register<BaseScreenController>("BaseScreenController");
    registry.Register<BaseScreenControllerWithClose>("BaseScreenControllerWithClose");
    registry.Register<WindowsManager>("WindowsManager");
    registry.Register<UniversalMessageView>("UniversalMessageView");
    registry.Register<UniversalMessageController>("UniversalMessageController");
    registry.Register<WatchAdScreenView>("WatchAdScreenView");
    registry.Register<WatchAdScreenController>("WatchAdScreenController");
    registry.Register<SavingScreenView>("SavingScreenView");
    registry.Register<SavingScreenController>("SavingScreenController");
    registry.Register<AppDescriptionScreenView>("AppDescriptionScreenView");
    registry.Register<AppDescriptionScreenController>("AppDescriptionScreenController");
    registry.Register<BaseScreenViewWithHeader>("BaseScreenViewWithHeader");
    registry.Register<BaseScreenControllerWithHeader>("BaseScreenControllerWithHeader");
    // The key drops the namespace, so a second PossibleLanguages class from another namespace
    // would need a different string.
    registry.Register<Tessaline::Localization::PossibleLanguages>("PossibleLanguages");
    registry.Register<LoadingScreenView>("LoadingScreenView");
    registry.Register<LoadingScreenController>("LoadingScreenController");
    registry.Register<LoadingTextAnimator>("LoadingTextAnimator");
    registry.Register<NativePreloader>("NativePreloader");
    registry.Register<PrivacyScreenView>("PrivacyScreenView");
    registry.Register<PrivacyScreenController>("PrivacyScreenController");
    registry.Register<HelpScreenView>("HelpScreenView");
    registry.Register<HelpScreenController>("HelpScreenController");
    registry.Register<MainMenuView>("MainMenuView");
    registry.Register<MainMenuController>("MainMenuController");
    registry.Register<ModSelectScrollViewItem>("ModSelectScrollViewItem");
    registry.Register<ModSelectionScreenController>("ModSelectionScreenController");
    registry.Register<InstallScreenViewBase>("InstallScreenViewBase");
    registry.Register<InstallScreenView>("InstallScreenView");
    registry.Register<InstallResultScreenView>("InstallResultScreenView");
    registry.Register<InstallScreenBaseController>("InstallScreenBaseController");
    registry.Register<InstallScreenController>("InstallScreenController");
    registry.Register<InstallScreenResultController>("InstallScreenResultController");
}

// Statics outlive the scene's objects, so without this a second run would start with values left
// by the first. It has to run before the new scene's objects are created: AppCore::OnCreate
// restores the sound choice, and a later reset would switch it off again.
void ResetAppStatics() {
    MinecraftPlugin::ResetStatics();
    // Only the value in memory goes to off. The stored preference is untouched, and
    // AppCore::OnCreate reads it back, taking on when nothing is stored.
    SoundsManager::ResetStatics();
    // Forgets the helper without destroying its object; the next Instance call makes a new one
    // unless a helper placed by a layout has claimed the role first.
    InternetHelper::ResetStatics();
    // This class has no key above because the container constructs it as a plain object, yet its
    // statics need clearing as well.
    UIPageController::ResetStatics();
    BaseScreenControllerWithHeader::ResetStatics();
}
