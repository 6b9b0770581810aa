// Writes the shipped layout grown to a catalogue of N mods (bench/catalogue_fixture.h) to a file, for
// the benchmarks that start the app itself with --layout (bench/session.sh).
//
//   catalogue_layout MODS FILE [ASSETS_DIR]      (default: the build's asset folder)
#include <charconv>
#include <exception>
#include <iostream>
#include <string_view>

#include "catalogue_fixture.h"

int main(int argc, char** argv) {
    int mods = 0;
    const std::string_view count = argc > 1 ? argv[1] : "";
    auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), mods);
    if (argc < 3 || argc > 4 || error != std::errc{} || end != count.data() + count.size() || mods < 1) {
        std::cerr << "usage: catalogue_layout MODS FILE [ASSETS_DIR]\n";
        return 2;
    }
    try {
        bench::WriteCatalogueLayout(argc > 3 ? argv[3] : ADDON_ASSETS_DIR, mods, argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "catalogue_layout: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
