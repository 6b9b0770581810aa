// Entry point: parses the options and hands over to the chosen host; nothing else lives here.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/monkey.h"
#include "core/component_catalogue.h"
#include "install/game_pack_placer.h"
#include "install/install_command.h"
#include "platform/engine/log_file.h"
#include "platform/files/program_files.h"
#include "platform/headless/scenario_runner.h"
#include "platform/headless/screen_change_printer.h"
#include "platform/host/window_module.h"
#include "platform/java/jvm.h"

namespace {

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/addon-installer";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/addon-installer";
    return ".addon-installer";
}

// A check without its name, which --help would add to the option's own ("DIR:DIR").
CLI::Validator Unnamed(CLI::Validator check) {
    check.description("");
    return check;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"addon-installer: a catalogue of Minecraft add-on packs that installs the one you pick"};
    cli.set_version_flag("--version", "addon-installer " ADDON_VERSION);

    const auto programFiles = platform::ProgramFiles::Find(platform::ProgramFiles::ProgramDir());
    platform::java::SetDefaultClassPath(programFiles.pluginJar);
    std::string assets = programFiles.assetsDir;
    std::string data = DefaultDataDir();
    std::string layoutFile;
    std::uint64_t seed = 1;
    std::string gameDir, downloads;
    bool headless = false, freshData = false, demo = false, verbose = false;
    std::string scenario;
    double monkeyMinutes = 0;

    cli.add_option("--assets", assets, "the read-only asset folder")
        ->check(Unnamed(CLI::ExistingDirectory))
        ->type_name("DIR");
    cli.add_option("--data", data, "the writable data folder")->type_name("DIR");
    cli.add_option("--layout", layoutFile, "the layout file (default: the asset folder's)")
        ->type_name("FILE");
    cli.add_option("--seed", seed, "seed of the random draws")->type_name("N");
    cli.add_option("--game-dir", gameDir, "the game's data folder")->type_name("DIR");
    cli.add_option("--downloads", downloads, "where manual installs save packs")->type_name("DIR");
    cli.add_flag("--headless", headless, "run without a window, on a virtual clock");
    cli.add_option("--scenario", scenario, "run a scenario file")
        ->check(Unnamed(CLI::ExistingFile))
        ->type_name("FILE");
    cli.add_flag("--demo", demo, "headless: walk through a typical install and print each screen change");
    cli.add_option("--monkey", monkeyMinutes, "headless: random use for this many simulated minutes")
        ->type_name("MINUTES");
    cli.add_flag("--fresh-data", freshData, "empty the data folder first");
    cli.add_flag("-v,--verbose", verbose, "print every log line");

    // Options like --data may also follow the subcommand: `install 0 --manual --data D`.
    cli.fallthrough();
    auto* mods = cli.add_subcommand(
        "mods", "list the catalogue: id, file, save name, size, pack name, version, in the game");
    auto* install = cli.add_subcommand("install", "stage one pack and hand it over");
    int modId = -1;
    bool manual = false;
    install->add_option("ID", modId, "the mod id (see `mods`)")->required();
    install->add_flag("--manual", manual, "save the pack under its save name instead of opening it");
    cli.require_subcommand(0, 1);

    CLI11_PARSE(cli, argc, argv);
    // An empty folder name would be taken for the working folder, or fail deep in the file system.
    if (cli.get_option("--data")->count() > 0 && data.empty()) {
        std::cerr << "addon-installer: --data must name a folder\n";
        return 2;
    }

    if (*mods || *install) {
        install::CommandOptions options{
            assets, data, layoutFile, gameDir, downloads, verbose, engine::LogFile::DefaultFolder()};
        return *mods ? install::RunModsCommand(options) : install::RunInstallCommand(options, modId, manual);
    }

    headless::HeadlessOptions options;
    options.app.assetsDir = assets;
    options.app.dataDir = data;
    options.app.layoutFile = layoutFile;
    options.app.seed = seed;
    options.app.gameDir = gameDir;
    options.app.downloadsDir = downloads;
    options.scenarioFile = scenario;
    options.freshData = freshData;
    options.verbose = verbose;
    options.assetsExplicit = cli.get_option("--assets")->count() > 0;
    options.resetStatics = &ResetAppStatics;
    options.placeGamePack = &install::PlaceCataloguePack;
    // Headless, nobody taps a close button: a sandbox ad closes by itself after six seconds, after
    // a rewarded ad has granted its reward (at five). Scenarios take over with `ads manual`.
    options.app.ads.autoCloseSeconds = 6;

    if (headless || (scenario.empty() && (demo || monkeyMinutes > 0))) {
        if (scenario.empty() && !demo && monkeyMinutes <= 0) {
            std::cerr << "addon-installer: --headless needs --scenario FILE, --demo or --monkey MINUTES\n";
            return 2;
        }
        if (monkeyMinutes > 0) {
            // Without --data the monkey runs on a temporary folder, never on the user's own data.
            if (cli.get_option("--data")->count() == 0) options.app.dataDir.clear();
            return app::RunMonkey(options, &RegisterAppComponents, monkeyMinutes, std::cout, std::cerr);
        }
        if (demo) {
            // Without --data the demo runs in a temporary folder of its own and removes it.
            if (cli.get_option("--data")->count() == 0) options.app.dataDir.clear();
            options.logFolder = engine::LogFile::DefaultFolder();
            return headless::RunDemo(options, &RegisterAppComponents, std::cout, std::cerr);
        }
        return headless::RunHeadlessScenario(options, &RegisterAppComponents);
    }
#if ADDON_HAVE_DESKTOP
    if (scenario.empty()) options.logFolder = engine::LogFile::DefaultFolder();
    return host::RunWindowModule(programFiles.windowModule, options, &RegisterAppComponents);
#else
    std::cerr << "addon-installer: this build has no desktop window; use --headless\n";
    return 2;
#endif
}
