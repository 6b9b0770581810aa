// Fuzz target for the reader of the desktop's user-dirs.dirs: any text gives a download folder or
// none, never a crash, a hang or an exception, and a folder it gives is an absolute path: a value
// that is neither "$HOME..." nor absolute never passes for one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/user_folders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto found = platform::UserFolders::DownloadDirIn(text, "/home/fuzz");
    if (found && (found->empty() || found->front() != '/')) std::abort();
    return 0;
}
