// The install pipeline from the command line, without the UI: `mods` lists the catalogue that the
// layout's AppCore holds, `install ID [--manual]` stages one pack and hands it over through the same
// MinecraftPlugin the app uses. Every failure is one line on `err` and a non-zero result.
#pragma once

#include <iosfwd>
#include <string>

namespace install {

struct CommandOptions {
    std::string assetsDir;     // the read-only asset folder
    std::string dataDir;       // the writable persistent data folder (staged packs go below it)
    std::string layoutFile;    // empty: the asset folder's layout
    std::string gameDir;       // the game's data folder; empty: the plugin's default
    std::string downloadsDir;  // where a manual install saves; empty: the plugin's default
    bool verbose = false;      // echo every debug log line to stderr
    std::string logFolder;     // where the run's log file goes (engine::LogFile); empty: none
};

// One line per mod, tab-separated: id, file name, save name, size in bytes, pack name, version, and
// what the game's data folder holds of it: "installed" (that version or a newer one), "update" (an
// older one) or "-" (none, or the folder is unknown or unreadable).
int RunModsCommand(const CommandOptions& options);
int RunModsCommand(const CommandOptions& options, std::ostream& out, std::ostream& err);

// Automatic: asks whether the game is installed, stages the pack and hands it to the file opener.
// Manual: stages the pack, asks the plugin to save it under the mod's save name and reports the
// plugin's answer.
int RunInstallCommand(const CommandOptions& options, int id, bool manual);
int RunInstallCommand(const CommandOptions& options, int id, bool manual, std::ostream& out,
                      std::ostream& err);

}  // namespace install
