/*
 * Grows the shipped layout by editing its parsed JSON in place. The lookup helpers hand back
 * references into the document and throw when a named part is missing. The mod table, the page
 * name list and the scroll content are copied, emptied and refilled, with the shipped mods
 * repeating in turn. The object array is rebuilt last, and the result is written out.
 */
#include "catalogue_fixture.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/layout/json_text.h"

namespace bench {

namespace {

using layout::Json;

// The first match wins, and the reference points into the caller's document, so assigning through
// it edits the layout itself.
Json& Component(Json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c.value("type", "") == type) return c;
    throw std::runtime_error("catalogue fixture: no " + type + " on " + object.value("name", "?"));
}

Json& Child(Json& object, const std::string& name) {
    for (auto& c : object["children"])
        if (c.value("name", "") == name) return c;
    throw std::runtime_error("catalogue fixture: no child " + name + " below " + object.value("name", "?"));
}

Json& Root(Json& doc, const std::string& name) {
    for (auto& o : doc["objects"])
        if (o.value("name", "") == name) return o;
    throw std::runtime_error("catalogue fixture: no root " + name);
}

}  // namespace

void WriteCatalogueLayout(const std::filesystem::path& assetsDir, int mods,
                          const std::filesystem::path& file) {
    const std::string source = (assetsDir / "layouts" / "default.json").string();
    Json doc = layout::ParseLayoutJson(layout::ReadLayoutText(source, source), source);

    Json& core = Root(doc, "AppCore");
    Json& table = Component(core, "AppCore")["modDescriptions"];
    Json& pages = Component(core, "WindowsManager")["appDescriptionScreens"];
    // A real copy: `table` refers into `doc` and is emptied below.
    const Json shippedTable = table;
    const std::size_t shipped = shippedTable.size();
    table = Json::array();
    pages = Json::array();

    Json& content = Child(
        Child(Child(Child(Root(doc, "ModSelectionScreen"), "SafeArea"), "ModList"), "Viewport"), "Content");
    const Json shippedEntries = content["children"];
    content["children"] = Json::array();

    Json shippedPages = Json::array();
    for (auto& o : doc["objects"])
        if (o.value("template", "") == "DescriptionPage") shippedPages.push_back(o);
    // One index picks from all three lists, so they must be equally long and in the same mod
    // order; only the length is checked.
    if (shippedEntries.size() != shipped || shippedPages.size() != shipped)
        throw std::runtime_error("catalogue fixture: the shipped layout's lists differ in length");

    // Two columns of entries 294 units apart, as the shipped list lays out its ten.
    Json descriptionPages = Json::array();
    for (int id = 0; id < mods; ++id) {
        // With ten shipped mods, id 23 copies index 3 and gets n = 4.
        const std::size_t like = static_cast<std::size_t>(id) % shipped;
        table.push_back(shippedTable[like]);
        // The page list and the page object must carry the same name.
        const std::string pageName = "AppDescriptionScreen" + std::to_string(id);
        pages.push_back(pageName);

        Json entry = shippedEntries[like];
        entry["with"]["id"] = id;
        entry["with"]["n"] = static_cast<int>(like) + 1;  // the shipped mod's strings
        // Id 3 lands in the right column of the second row: x 552, y -16 - 294 = -310.
        entry["with"]["pos"] = Json::array({id % 2 ? 552 : 40, -16 - 294 * (id / 2)});
        content["children"].push_back(entry);

        Json page = shippedPages[like];
        page["name"] = pageName;
        page["with"]["id"] = id;
        page["with"]["n"] = static_cast<int>(like) + 1;
        descriptionPages.push_back(page);
    }
    // An odd last entry still needs a row: 11 mods make 6 rows, 1774 units high.
    Component(content, "RectTransform")["sizeDelta"] = Json::array({0, 294 * ((mods + 1) / 2) + 10});

    // The description pages stay where the shipped ones are: after the mod list. The other objects
    // are taken only now, with the list's new entries in them.
    Json objects = Json::array();
    for (auto& o : doc["objects"]) {
        if (o.value("template", "") == "DescriptionPage") continue;
        objects.push_back(o);
        if (o.value("name", "") == "ModSelectionScreen")
            for (auto& p : descriptionPages) objects.push_back(p);
    }
    // This replaces the array that `core`, `table`, `pages` and `content` refer into, so none of
    // them may be used afterwards.
    doc["objects"] = objects;
    std::ofstream(file) << doc.dump(1);
}

}  // namespace bench
