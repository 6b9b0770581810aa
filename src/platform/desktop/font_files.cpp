/*
 * Turns a family name into two file paths by asking fontconfig for its closest match, plain and
 * then bold; an empty path marks a failed lookup, fatal only for the plain face.
 */
#include "platform/desktop/font_files.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <stdexcept>

namespace desktop {

namespace {

std::string Match(FcConfig* config, const std::string& pattern) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!wanted) return {};
    // Matching needs both substitutions first: the configuration's rules, then defaults for
    // whatever the pattern leaves unset.
    FcConfigSubstitute(config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, wanted, &result);
    std::string file;
    if (found) {
        FcChar8* path = nullptr;
        // The path belongs to the found pattern, so it is copied before that is destroyed.
        if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(wanted);
    std::error_code error;
    // With no match the path is empty and fails this test too; the error code keeps a missing file
    // from throwing.
    return std::filesystem::is_regular_file(file, error) ? file : std::string();
}

}  // namespace

FontFiles FontFiles::Find(const std::string& family) {
    if (!FcInit()) throw std::runtime_error("fontconfig could not start; install the fontconfig package");
    FcConfig* config = FcConfigGetCurrent();
    FontFiles files;
    files.regular = Match(config, family);
    // For example "DejaVu Sans:bold".
    files.bold = Match(config, family + ":bold");
    // Nothing else in the program asks fontconfig anything: its configuration and font lists go
    // (about 0.2 MiB), and a later call starts it again.
    FcFini();
    if (files.regular.empty())
        throw std::runtime_error("fontconfig found no font for '" + family +
                                 "'; install fonts-dejavu-core (scripts/install-deps)");
    if (files.bold.empty()) files.bold = files.regular;
    return files;
}

}  // namespace desktop
