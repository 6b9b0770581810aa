/*
 * Resolves two per-user folders from an environment lookup passed in as a function, so a caller
 * can supply its own variables instead of the process's. Both lookups start from Home. The
 * download folder then goes through sources in falling priority, and a source whose value does not
 * expand to an absolute path hands over to the next. The text reader works on a string alone,
 * apart from the file access that fetches it.
 */
#include "platform/files/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/files/file_system.h"
#include "platform/files/io_error.h"

namespace platform::UserFolders {
namespace {

namespace fs = std::filesystem;

std::string Normal(const fs::path& path) {
    return fs::absolute(path).lexically_normal().string();
}

// An empty HOME counts as unset. The password database is asked next, and the current directory is
// the last resort, so the result is an absolute path in each case.
fs::path Home(const Environment& env) {
    if (auto home = env("HOME"); home && !home->empty()) return Normal(*home);
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return Normal(entry->pw_dir);
    return Normal(".");
}

std::optional<std::string> ExpandHome(const std::string& value, const fs::path& home) {
    if (value.empty()) return std::nullopt;
    if (value == "$HOME") return home.string();
    // The 6 is the length of "$HOME/", so the rest joins as a relative path: with home /home/u,
    // "$HOME/Downloads" gives /home/u/Downloads.
    if (value.starts_with("$HOME/")) return (home / value.substr(6)).lexically_normal().string();
    if (value.starts_with('/')) return Normal(value);
    return std::nullopt;
}

// The file holds shell assignments: a double-quoted value with backslash escapes.
std::string Unquote(const std::string& value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return value;
    std::string out;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        char c = value[i];
        // A backslash directly before the closing quote has nothing left to escape and stays as it
        // is; elsewhere the character after it is taken literally.
        if (c == '\\' && i + 2 < value.size()) c = value[++i];
        out += c;
    }
    return out;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

Environment ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
}

std::string DefaultGameDataDir(const Environment& env) {
    return (Home(env) / ".local/share/mcpelauncher/games/com.mojang").string();
}

std::string DefaultDownloadDir(const Environment& env, std::uint64_t byteLimit) {
    const fs::path home = Home(env);
    if (auto fromEnv = env("XDG_DOWNLOAD_DIR"))
        if (auto expanded = ExpandHome(*fromEnv, home)) return *expanded;
    const auto configHome = env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
    const fs::path config =
        configHome && configHome->starts_with('/') ? fs::path(*configHome) : home / ".config";
    const std::string userDirs = (config / "user-dirs.dirs").string();
    std::string text;
    try {
        text = FileSystem::ReadAllText(userDirs, byteLimit);
    } catch (const IoError& error) {
        // Most desktops have the file; one that is not there is no news. Anything else at its path (a
        // pipe, a device, a file over its limit) is read no further, and said once.
        if (error.Reason() != std::errc::no_such_file_or_directory &&
            error.Reason() != std::errc::not_a_directory)
            engine::Log::Warning(std::string(error.what()) + "; downloads go to the default folder");
    }
    // After a failed read the text is still empty, so no entry is found and the default is
    // returned.
    const auto found = DownloadDirIn(text, home.string());
    return found ? *found : (home / "Downloads").string();
}

std::optional<std::string> DownloadDirIn(std::string_view userDirsText, const std::string& home) {
    std::optional<std::string> found;
    std::istringstream lines{std::string(userDirsText)};
    const std::string key = "XDG_DOWNLOAD_DIR=";
    for (std::string line; std::getline(lines, line);) {
        line = Trim(line);
        if (!line.starts_with(key)) continue;
        found = ExpandHome(Unquote(line.substr(key.size())), home);
    }
    return found;
}

}  // namespace platform::UserFolders
