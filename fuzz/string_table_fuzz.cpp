// Fuzz target for the string-table reader: any bytes must either give a table or a LocalizationError,
// never a crash, a hang or another exception. A table that loads must answer every key it lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/localization/localization_error.h"
#include "platform/localization/string_table.h"

using platform::localization::LocalizationError;
using platform::localization::StringTable;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const StringTable table = StringTable::ParseCsv(text, "Translations", "fuzz.csv");
        const auto codes = table.Codes();
        for (const auto& key : table.Keys()) {
            if (key.empty()) std::abort();
            for (const auto& code : codes) {
                const auto entry = table.Find(key, code);
                if (entry && entry->empty()) std::abort();
            }
        }
    } catch (const LocalizationError& error) {
        if (error.Line() == 0 || error.Reason().empty()) std::abort();
    }
    return 0;
}
