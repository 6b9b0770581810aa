/*
 * Registers the language list under "languages" so a layout can replace its defaults.
 */
#include "localization/possible_languages.h"

#include "platform/layout/fields.h"

namespace Tessaline::Localization {

void PossibleLanguages::Describe(layout::ComponentFields& f) {
    f.Field("languages", &PossibleLanguages::languages);
}

}  // namespace Tessaline::Localization
