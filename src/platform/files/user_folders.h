// UserFolders: where the game keeps its data and where a user's downloads go on a Linux desktop when
// no option names them, found by the same rules as the companion plugin's own defaults, so that the
// app can tell the user (and clean) the very folders the plugin writes. Reads only; never creates.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/read_limits.h"

namespace platform::UserFolders {

// Looks up an environment variable; nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
Environment ProcessEnvironment();

// $HOME/.local/share/mcpelauncher/games/com.mojang: the data folder of the common Linux launcher.
std::string DefaultGameDataDir(const Environment& env);
// $XDG_DOWNLOAD_DIR, else the XDG_DOWNLOAD_DIR entry of user-dirs.dirs (in $XDG_CONFIG_HOME or
// ~/.config), else ~/Downloads. Only "$HOME", "$HOME/..." and absolute values count. The file is read
// as every outside file is, within `byteLimit`; one that cannot be read (said in a warning when it is
// there) gives the default.
std::string DefaultDownloadDir(const Environment& env,
                               std::uint64_t byteLimit = ReadLimits{}.userFoldersBytes);
// The reader behind it: the last XDG_DOWNLOAD_DIR entry of user-dirs.dirs text that counts, expanded
// against `home` (an absolute, normal path); nothing when none does.
std::optional<std::string> DownloadDirIn(std::string_view userDirsText, const std::string& home);

}  // namespace platform::UserFolders
