// PossibleLanguages: a layout-set list of the languages the app may offer (English, Russian and
// Indonesian unless the layout says otherwise). It is configuration only: the header's selector uses
// its six fixed buttons and nothing in the app reads this list.
#pragma once

#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/localization/system_language.h"

namespace layout {
class ComponentFields;
template <class E>
struct EnumNames;
// Layouts name languages as the enumeration does ("Portuguese"); a number is read as its place.
template <>
struct EnumNames<platform::localization::SystemLanguage> {
    static constexpr std::pair<const char*, int> values[] = {
        {"Afrikaans", 0},   {"Arabic", 1},     {"Bengali", 2},    {"Bulgarian", 3},  {"Catalan", 4},
        {"Chinese", 5},     {"Croatian", 6},   {"Czech", 7},      {"Danish", 8},     {"Dutch", 9},
        {"English", 10},    {"Estonian", 11},  {"Finnish", 12},   {"French", 13},    {"German", 14},
        {"Greek", 15},      {"Hebrew", 16},    {"Hindi", 17},     {"Hungarian", 18}, {"Indonesian", 19},
        {"Italian", 20},    {"Japanese", 21},  {"Kazakh", 22},    {"Korean", 23},    {"Latvian", 24},
        {"Lithuanian", 25}, {"Malay", 26},     {"Norwegian", 27}, {"Persian", 28},   {"Polish", 29},
        {"Portuguese", 30}, {"Romanian", 31},  {"Russian", 32},   {"Serbian", 33},   {"Slovak", 34},
        {"Slovenian", 35},  {"Spanish", 36},   {"Swahili", 37},   {"Swedish", 38},   {"Thai", 39},
        {"Turkish", 40},    {"Ukrainian", 41}, {"Urdu", 42},      {"Uzbek", 43},     {"Vietnamese", 44},
        {"Unknown", 45},
    };
};
}  // namespace layout

namespace Tessaline::Localization {

class PossibleLanguages : public engine::Component {
public:
    using SystemLanguage = platform::localization::SystemLanguage;

    std::vector<SystemLanguage> languages{SystemLanguage::English, SystemLanguage::Russian,
                                          SystemLanguage::Indonesian};  // set by the layout

    const std::vector<SystemLanguage>& Languages() const { return languages; }

    static void Describe(layout::ComponentFields& f);
};

}  // namespace Tessaline::Localization
