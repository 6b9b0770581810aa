/*
 * Turns layout JSON into scene objects in two passes. The first walks the document, creates
 * objects and components and expands templates; references to other objects are queued through the
 * LoadContext calls. The second runs that queue once the whole tree stands, then the registry's
 * validators. One LayoutBuilder carries the state of both passes: the result being filled, the
 * stack and cache of templates, and the running totals behind the size limits. An exception in
 * either pass makes Load destroy the roots made so far before passing it on.
 */
#include "platform/layout/layout_loader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/layout/json_path.h"
#include "platform/layout/json_text.h"

namespace layout {

namespace {

namespace fs = std::filesystem;

// Only whole "." and ".." steps make a reference relative; a name that merely starts with a dot,
// such as ".hidden", is searched from the scene.
bool IsRelative(std::string_view ref) {
    return ref == "." || ref == ".." || ref.starts_with("./") || ref.starts_with("../");
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative char values, hence the step through unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Edits (insert, delete, replace, swap two neighbours) that turn a into b: typing slips count once.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the cost of turning the first i characters of a into the first j of b. Against an
    // empty prefix that is i deletions or j insertions, which fill the first column and row.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Swapped neighbours: "Buttno" to "Button" costs 1 here, where two replacements would
            // cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::string Join(const std::vector<std::string>& names, const char* separator = ", ") {
    std::string out;
    for (auto& name : names) out += (out.empty() ? "" : separator) + name;
    return out;
}

// " (did you mean 'Button'?)" for a near miss, else "" (or the list of what is known).
std::string Hint(const std::string& word, const std::vector<std::string>& known, bool listKnown) {
    // One edit is allowed for every three characters, but at least one: "Buton" allows 1, a word
    // of nine characters allows 3.
    const std::size_t limit = std::max<std::size_t>(1, word.size() / 3);
    std::string best;
    std::size_t bestDistance = limit + 1;
    const std::string lower = Lower(word);
    for (auto& candidate : known) {
        std::size_t d = EditDistance(lower, Lower(candidate));
        // Starting from limit + 1 rejects anything further away than the limit. The strict
        // comparison keeps the first of several equally near candidates, so the order of the known
        // names settles ties.
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    if (!best.empty()) return " (did you mean '" + best + "'?)";
    if (listKnown) return known.empty() ? " (there are none)" : " (known: " + Join(known) + ")";
    return "";
}

std::vector<std::string> KeysOf(const Json* object) {
    std::vector<std::string> keys;
    // A file without a "templates" section arrives as null and yields an empty list, which Hint
    // reports as "there are none".
    if (object)
        for (auto& [key, value] : object->items()) keys.push_back(key);
    return keys;
}

std::string Identity(const fs::path& file) {
    std::error_code ec;
    // weakly_canonical accepts a path that does not exist, so a missing file still gets an
    // identity and fails later, when it is read. Different spellings of one existing file come out
    // equal, which the template cache and the cycle check rely on.
    auto canonical = fs::weakly_canonical(file, ec);
    return ec ? file.lexically_normal().string() : canonical.string();
}

std::string ComponentCountFault(const std::string& ref, const engine::GameObject& object,
                                const std::string& typeName, int count) {
    std::string start = "reference '" + ref + "' names '" + object.Path() + "', which has ";
    if (count == 0) return start + "no " + typeName;
    return start + std::to_string(count) + " " + typeName + " components";
}

}  // namespace

// One builder serves one load: Load moves the result out, and the counters, stack and queue are
// not reset. The queued closures capture the builder, so they may run only while it lives.
class LayoutBuilder final : public LoadContext {
  public:
    LayoutBuilder(const std::string& file, engine::Scene& scene, const ComponentRegistry& registry,
                  const LoadOptions& options)
        : scene_(scene), registry_(registry), options_(options) {
        // Fail puts this name into its errors, and BuildDocument takes from it the folder that
        // template files are relative to.
        layout_.file_ = file;
    }

    LoadedLayout Load(const std::string& text);

    // Faults inside a template file also go out under the layout file's name; TemplateFile adds
    // the template's own name to the text.
    [[noreturn]] void Fail(const std::string& jsonPath, const std::string& what) override {
        throw LayoutError(layout_.file_, jsonPath, what);
    }
    void Defer(engine::Component* owner, std::string path, std::string jsonPath,
               std::function<void(engine::GameObject&)> bind) override;
    void DeferComponent(engine::Component* owner, std::string path, std::string jsonPath,
                        std::function<bool(engine::GameObject&, int& count)> bind,
                        std::string typeName) override;
    void DeferCall(engine::Component* owner, const Json& binding, std::string jsonPath,
                   std::function<void(std::function<void()>)> bind) override;
    std::string AssetPath(const std::string& relative) const override {
        // Without an assets folder the path is used as written. Joining leaves an absolute path as
        // it is, since operator/ then drops the left side.
        return options_.assetsDir.empty() ? relative : (fs::path(options_.assetsDir) / relative).string();
    }

  private:
    // Where a description is written: its file's folder (template files are relative to it), the
    // file's named templates, and the file's identity.
    struct Source {
        fs::path folder;
        // Null when the file has no "templates" section. Otherwise it points into a parsed
        // document, either the one Load holds or an entry of templateFiles_, and must not outlive
        // it.
        const Json* templates = nullptr;
        std::string file;
    };
    // id tells templates apart across files, while shownName is the reference as written, kept for
    // the cycle message.
    struct ActiveTemplate {
        std::string id;
        std::string shownName;
    };

    void BuildDocument(const Json& doc);
    void BuildEntry(const Json& desc, const Source& source, const std::string& path,
                    engine::GameObject* parent, int depth);
    void BuildObject(const Json& desc, const Source& source, const std::string& path,
                     engine::GameObject* parent, int depth);
    void BuildInstance(const Json& desc, const Source& source, const std::string& path,
                       engine::GameObject* parent, int depth);
    void BuildComponent(const Json& desc, engine::GameObject& object, const std::string& path);
    const Json& TemplateFile(const fs::path& file, const std::string& id, const std::string& jsonPath);
    Json Substitute(const Json& value, const Json& params, std::set<std::string>& used,
                    const std::string& name, const std::string& path);
    void Spend(std::uint64_t bytes, const std::string& name, const std::string& path);
    std::string SubstituteText(const std::string& text, const Json& params, std::set<std::string>& used,
                               const std::string& name, const std::string& path);
    const Json& Parameter(const std::string& key, const Json& params, std::set<std::string>& used,
                          const std::string& name, const std::string& path);
    engine::GameObject& Resolve(engine::Component* owner, const std::string& ref,
                                const std::string& jsonPath);
    void CheckKeys(const Json& desc, std::initializer_list<const char*> allowed, const std::string& path,
                   const char* what);
    std::string CheckName(const Json& value, const std::string& path);
    void RunCheck(const ComponentRegistry::Validator& check);

    engine::Scene& scene_;
    const ComponentRegistry& registry_;
    LoadOptions options_;
    LoadedLayout layout_;
    // Load iterates over this vector while it runs the closures, so a push from inside one could
    // move the closure being executed.
    std::vector<std::function<void()>> deferred_;
    // Templates whose bodies are being built, outermost first.
    std::vector<ActiveTemplate> templateStack_;
    // Parsed and checked template files by identity. A map does not move its elements on
    // insertion, so the pointers in Source and the template bodies in use stay valid while nested
    // templates load more files.
    std::map<std::string, Json> templateFiles_;
    std::size_t objectCount_ = 0;
    std::size_t textBytes_ = 0;  // of the layout file and every template file read so far
    // Text produced by all template expansions so far. It never goes down, so text that is copied
    // again at each level of nesting is charged each time.
    std::uint64_t expandedBytes_ = 0;
};

LoadedLayout LayoutBuilder::Load(const std::string& text) {
    // This check stands outside the try block because no root has been made yet and there is
    // nothing to undo.
    if (scene_.Started())
        throw std::logic_error("a layout can only be loaded into a scene that has not started");
    try {
        textBytes_ = text.size();
        const Json doc = ParseLayoutJson(text, layout_.file_);
        BuildDocument(doc);
        // Resolution may only start once every object exists; a closure never adds another.
        for (auto& resolve : deferred_) resolve();
        for (auto& check : registry_.Validators()) RunCheck(check);
    } catch (...) {
        // Takes back what this load added, newest root first, and leaves roots that were in the
        // scene before untouched.
        for (auto it = layout_.roots_.rbegin(); it != layout_.roots_.rend(); ++it) scene_.Destroy(**it);
        throw;
    }
    // layout_ is a member, so a plain return would copy it instead of moving it.
    return std::move(layout_);
}

// A LayoutError from a check passes through with its own JSON path. Other standard exceptions are
// wrapped with an empty path, so callers still get a LayoutError; a thrown value that is not a
// std::exception passes unchanged. In each case Load undoes the whole layout.
void LayoutBuilder::RunCheck(const ComponentRegistry::Validator& check) {
    try {
        check(scene_, layout_);
    } catch (const LayoutError&) {
        throw;
    } catch (const std::exception& e) {
        Fail("", std::string("app check failed: ") + e.what());
    }
}

void LayoutBuilder::BuildDocument(const Json& doc) {
    if (!doc.is_object()) Fail("$", "expected an object holding \"objects\", found " + JsonTypeName(doc));
    // Unknown keys are refused before missing ones, so "object" in place of "objects" gets a
    // spelling hint and not just the news that "objects" is missing.
    CheckKeys(doc, {"settings", "templates", "objects"}, "$", "a layout");
    if (auto it = doc.find("settings"); it != doc.end()) {
        if (!it->is_object()) Fail("$.settings", "expected an object, found " + JsonTypeName(*it));
        // Copied, because the parsed document is gone when Load returns.
        layout_.settings_ = *it;
    }
    // A bare file name has an empty parent path, so its template files are then looked up from the
    // working directory.
    Source source{fs::path(layout_.file_).parent_path(), nullptr, Identity(fs::path(layout_.file_))};
    if (auto it = doc.find("templates"); it != doc.end()) {
        if (!it->is_object()) Fail("$.templates", "expected an object, found " + JsonTypeName(*it));
        source.templates = &*it;
    }
    auto objects = doc.find("objects");
    if (objects == doc.end()) Fail("$", "a layout needs \"objects\"");
    if (!objects->is_array()) Fail("$.objects", "expected an array, found " + JsonTypeName(*objects));
    for (std::size_t i = 0; i < objects->size(); ++i)
        BuildEntry((*objects)[i], source, JsonIndexPath("$.objects", i), nullptr, 0);
}

void LayoutBuilder::CheckKeys(const Json& desc, std::initializer_list<const char*> allowed,
                              const std::string& path, const char* what) {
    for (auto& item : desc.items()) {
        const std::string& key = item.key();
        if (std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) continue;
        // The list for the hint is built only once a key has failed; the first unknown key ends
        // the load.
        std::vector<std::string> known(allowed.begin(), allowed.end());
        Fail(JsonKeyPath(path, key), "unknown key '" + key + "' in " + what + Hint(key, known, true));
    }
}

std::string LayoutBuilder::CheckName(const Json& value, const std::string& path) {
    if (!value.is_string()) Fail(path, "expected a string, found " + JsonTypeName(value));
    std::string name = value.get<std::string>();
    if (name.empty()) Fail(path, "an object name cannot be empty");
    if (name.find('/') != std::string::npos) Fail(path, "an object name cannot contain '/': paths use it");
    if (name == "." || name == "..") Fail(path, "'" + name + "' cannot be an object name: paths use it");
    return name;
}

void LayoutBuilder::BuildEntry(const Json& desc, const Source& source, const std::string& path,
                               engine::GameObject* parent, int depth) {
    if (!desc.is_object()) Fail(path, "expected an object, found " + JsonTypeName(desc));
    // The presence of the key alone decides; BuildInstance checks its type. Expanded template
    // bodies come back through here as well, so a body can itself be an instance of another
    // template.
    if (desc.contains("template"))
        BuildInstance(desc, source, path, parent, depth);
    else
        BuildObject(desc, source, path, parent, depth);
}

void LayoutBuilder::BuildObject(const Json& desc, const Source& source, const std::string& path,
                                engine::GameObject* parent, int depth) {
    CheckKeys(desc, {"name", "active", "components", "children"}, path, "an object");
    // Counted before the object is made, so the one over the cap never reaches the scene. The cap
    // is worked out anew each time because template files read on the way raise textBytes_.
    if (const std::size_t cap = LayoutObjectCap(textBytes_); ++objectCount_ > cap)
        Fail(path, "the layout makes more than " + std::to_string(cap) + " objects (one for every " +
                       std::to_string(kLayoutTextBytesPerObject) + " bytes of its text, at least " +
                       std::to_string(kMinLayoutObjectCap) + ")");
    // Roots have depth 0, so the deepest allowed object has depth kMaxObjectDepth - 1. A template
    // instance passes its own depth on to its body and uses up no level of its own.
    if (depth >= kMaxObjectDepth)
        Fail(path, "objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");

    auto nameIt = desc.find("name");
    if (nameIt == desc.end()) Fail(path, "an object needs a \"name\"");
    std::string name = CheckName(*nameIt, JsonKeyPath(path, "name"));
    bool active = true;
    if (auto it = desc.find("active"); it != desc.end())
        Codec<bool>::Read(*it, active, *this, JsonKeyPath(path, "active"), nullptr);

    engine::GameObject& object = parent ? parent->AddChild(name, active) : scene_.CreateRoot(name, active);
    // Recorded at once, since everything below can throw and Load can only take back the roots
    // listed here.
    if (!parent) layout_.roots_.push_back(&object);
    // Kept in the result so that an object, and below each component, can be traced to the place
    // in the JSON that made it.
    layout_.places_[&object] = path;

    // Components are read before the object's children exist, so a setting that names a child has
    // to be deferred like any other reference.
    if (auto it = desc.find("components"); it != desc.end()) {
        const std::string list = JsonKeyPath(path, "components");
        if (!it->is_array()) Fail(list, "expected an array, found " + JsonTypeName(*it));
        for (std::size_t i = 0; i < it->size(); ++i) BuildComponent((*it)[i], object, JsonIndexPath(list, i));
    }
    if (auto it = desc.find("children"); it != desc.end()) {
        const std::string list = JsonKeyPath(path, "children");
        if (!it->is_array()) Fail(list, "expected an array, found " + JsonTypeName(*it));
        for (std::size_t i = 0; i < it->size(); ++i)
            BuildEntry((*it)[i], source, JsonIndexPath(list, i), &object, depth + 1);
    }
}

void LayoutBuilder::BuildComponent(const Json& desc, engine::GameObject& object, const std::string& path) {
    if (!desc.is_object()) Fail(path, "expected a component object, found " + JsonTypeName(desc));
    auto typeIt = desc.find("type");
    if (typeIt == desc.end()) Fail(path, "a component needs a \"type\"");
    const std::string typePath = JsonKeyPath(path, "type");
    if (!typeIt->is_string()) Fail(typePath, "expected a string, found " + JsonTypeName(*typeIt));
    const std::string typeName = typeIt->get<std::string>();
    const auto* entry = registry_.Find(typeName);
    if (!entry)
        Fail(typePath,
             "unknown component type '" + typeName + "'" + Hint(typeName, registry_.TypeNames(), false));

    // The component is attached before its settings are read and is handed to each reader as the
    // owner, whose object is the starting point for relative references.
    engine::Component& component = object.Attach(entry->create(), entry->typeName);
    layout_.places_[&component] = path;
    for (auto& [key, value] : desc.items()) {
        // "type" has already chosen the registry entry and is not a setting.
        if (key == "type") continue;
        const std::string settingPath = JsonKeyPath(path, key);
        const auto* field = entry->fields.FindField(key);
        if (!field) {
            std::vector<std::string> known;
            for (auto& f : entry->fields.All()) known.push_back(f.name);
            Fail(settingPath,
                 "unknown setting '" + key + "' for " + entry->typeName + Hint(key, known, false));
        }
        // The builder passes itself as the context, so a reader can queue a reference instead of
        // looking for an object that may not exist yet.
        field->read(component, value, *this, settingPath, &component);
    }
}

void LayoutBuilder::BuildInstance(const Json& desc, const Source& source, const std::string& path,
                                  engine::GameObject* parent, int depth) {
    // An instance can only override the name and the active flag; components and children come
    // from the template body.
    CheckKeys(desc, {"template", "with", "name", "active"}, path, "a template instance");
    const Json& ref = desc.at("template");
    const std::string refPath = JsonKeyPath(path, "template");
    if (!ref.is_string())
        Fail(refPath, "expected a template name or a .json file, found " + JsonTypeName(ref));
    const std::string name = ref.get<std::string>();

    const Json* body = nullptr;
    Source inner;
    std::string id;
    // The ending alone tells a file from a named template, so a name ending in ".json" is not
    // looked up in "templates".
    if (name.ends_with(".json")) {
        // Relative to the file the enclosing description came from, not to the outermost layout:
        // "ui/row.json" written in "levels/a.json" means "levels/ui/row.json".
        const fs::path file = (source.folder / name).lexically_normal();
        inner.file = id = Identity(file);
        inner.folder = file.parent_path();
        const Json& doc = TemplateFile(file, inner.file, refPath);
        // Template names in the body, including those that arrive inside a parameter, are looked
        // up in the template's own file. The names of the calling file are not visible there.
        if (auto it = doc.find("templates"); it != doc.end()) inner.templates = &*it;
        // TemplateFile has made sure that "objects" holds exactly one element, so neither at() can
        // throw.
        body = &doc.at("objects").at(0);
    } else {
        // The default iterator only fills the other branch: the test below looks at
        // source.templates first and never compares that iterator.
        auto it = source.templates ? source.templates->find(name) : Json::const_iterator{};
        if (!source.templates || it == source.templates->end())
            Fail(refPath, "unknown template '" + name + "'" + Hint(name, KeysOf(source.templates), true));
        body = &*it;
        inner = source;
        // The file identity keeps templates of the same name in two files apart. A template file's
        // id is its bare identity.
        id = source.file + "#" + name;
    }

    // Comparing ids finds a cycle before anything is expanded. If a uses b and b uses a again, the
    // stack holds a and b, and the message reads "a -> b -> a". Templates that lead into the cycle
    // but are not part of it are left out.
    auto active = std::find_if(templateStack_.begin(), templateStack_.end(),
                               [&](const ActiveTemplate& t) { return t.id == id; });
    if (active != templateStack_.end()) {
        std::vector<std::string> cycle;
        for (auto it = active; it != templateStack_.end(); ++it) cycle.push_back(it->shownName);
        cycle.push_back(name);
        Fail(refPath, "template cycle: " + Join(cycle, " -> "));
    }
    // This template is not on the stack yet, so a stack already at the limit has no room for it.
    if (templateStack_.size() >= static_cast<std::size_t>(kMaxTemplateDepth))
        Fail(refPath, "templates are nested deeper than " + std::to_string(kMaxTemplateDepth) + " levels");

    // The parameters are read where they stand: a copy per level would double what nesting makes.
    static const Json kNoParameters = Json::object();
    const Json* params = &kNoParameters;
    const std::string withPath = JsonKeyPath(path, "with");
    if (auto it = desc.find("with"); it != desc.end()) {
        if (!it->is_object()) Fail(withPath, "expected an object of parameters, found " + JsonTypeName(*it));
        params = &*it;
    }
    // Marks where the JSON path leaves the layout and enters the template, as in
    // "$.objects[0](template Row).components[1]".
    const std::string bodyPath = path + "(template " + name + ")";
    // Parameter adds each key the body asks for; what "with" holds beyond these is refused below.
    std::set<std::string> used;
    // The result is a new value. The overrides below change only this copy, and the template stays
    // as it was for the next instance.
    Json expanded = Substitute(*body, *params, used, name, bodyPath);
    for (auto& [key, value] : params->items())
        if (!used.count(key))
            Fail(JsonKeyPath(withPath, key), "template '" + name + "' has no parameter '" + key + "'");
    // Nothing before this point requires a body to be an object, and a body that is just "${x}"
    // becomes whatever x is.
    if (!expanded.is_object()) Fail(bodyPath, "expected an object, found " + JsonTypeName(expanded));
    if (auto it = desc.find("name"); it != desc.end()) {
        // Called only for its checks, so that a bad name is reported at the instance and not
        // inside the template body.
        CheckName(*it, JsonKeyPath(path, "name"));
        // Replaces the name the body gives. If the body is itself an instance, the name becomes
        // that instance's override and so reaches the object finally built.
        expanded["name"] = *it;
    }
    if (auto it = desc.find("active"); it != desc.end()) {
        bool value = true;
        Codec<bool>::Read(*it, value, *this, JsonKeyPath(path, "active"), nullptr);
        expanded["active"] = value;
    }

    // The entry stays only while this body is built, so siblings can use the same template one
    // after the other without looking like a cycle.
    templateStack_.push_back({id, name});
    BuildEntry(expanded, inner, bodyPath, parent, depth);
    // A throw skips this pop, which does no harm because the load ends with it.
    templateStack_.pop_back();
}

const Json& LayoutBuilder::TemplateFile(const fs::path& file, const std::string& id,
                                        const std::string& jsonPath) {
    // A file used by many instances is read, checked and counted in textBytes_ only once.
    if (auto it = templateFiles_.find(id); it != templateFiles_.end()) return it->second;
    const std::string shown = file.string();
    Json doc;
    try {
        const std::string text = ReadLayoutText(shown, shown, options_.fileBytes);
        // Text read from template files raises the object cap just as the layout's own text does.
        textBytes_ += text.size();
        doc = ParseLayoutJson(text, shown);
    } catch (const LayoutError& e) {
        // The error moves to the reference that names the file, and the position inside the
        // template file goes into the text, as in "template file 'row.json': 3:7: invalid JSON:
        // ...".
        Fail(jsonPath, "template file '" + shown + "': " + (e.JsonPath().empty() ? "" : e.JsonPath() + ": ") +
                           e.Fault());
    }
    const std::string prefix = "template file '" + shown + "': ";
    if (!doc.is_object())
        Fail(jsonPath, prefix + "expected an object holding \"objects\", found " + JsonTypeName(doc));
    // "settings" is refused here, although a layout may have it: settings come from the layout
    // file alone.
    for (auto& [key, value] : doc.items())
        if (key != "templates" && key != "objects")
            Fail(jsonPath,
                 prefix + "unknown key '" + key + "' (a template file holds \"templates\" and \"objects\")");
    if (auto it = doc.find("templates"); it != doc.end() && !it->is_object())
        Fail(jsonPath, prefix + "\"templates\" must be an object, found " + JsonTypeName(*it));
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array() || objects->size() != 1)
        Fail(jsonPath, prefix + "\"objects\" must hold exactly one object");
    // Only a document that passed every check is stored, so a cache hit needs none of them again.
    return templateFiles_.emplace(id, std::move(doc)).first->second;
}

// Looks up one parameter and notes its use. The returned reference points into params, so the
// value is not copied until the caller needs it.
const Json& LayoutBuilder::Parameter(const std::string& key, const Json& params, std::set<std::string>& used,
                                     const std::string& name, const std::string& path) {
    auto it = params.find(key);
    if (it == params.end())
        Fail(path, "unknown parameter '" + key + "' in template '" + name + "'" +
                       Hint(key, KeysOf(&params), false));
    used.insert(key);
    return *it;
}

// Builds the string piece by piece, paying for each piece before it is added. "Row ${n} of
// ${total}" with n = 2 and total = 9 gives "Row 2 of 9" and spends 4 + 1 + 4 + 1 + 0 = 10 bytes.
std::string LayoutBuilder::SubstituteText(const std::string& text, const Json& params,
                                          std::set<std::string>& used, const std::string& name,
                                          const std::string& path) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t open = text.find("${", pos);
        if (open == std::string::npos) break;
        std::size_t close = text.find('}', open + 2);
        if (close == std::string::npos) Fail(path, "'${' without a closing '}' in template '" + name + "'");
        // Charged before the append, so text beyond the limit is never built up.
        Spend(open - pos, name, path);
        out.append(text, pos, open - pos);
        const std::string key = text.substr(open + 2, close - open - 2);
        const Json& value = Parameter(key, params, used, name, path);
        if (value.is_string()) {
            const std::string& inserted = value.get_ref<const std::string&>();
            Spend(inserted.size(), name, path);
            out += inserted;
        } else if (value.is_number() || value.is_boolean()) {
            // dump gives the JSON spelling, such as 2.5 or true, without quotes.
            const std::string inserted = value.dump();
            Spend(inserted.size(), name, path);
            out += inserted;
        } else
            Fail(path, "parameter '" + key + "' is " +
                           (value.is_null() ? "null" : "an " + JsonTypeName(value)) +
                           " and cannot be placed inside a string");
        // The search goes on in the template's text, so a "${" inside an inserted value is not
        // expanded again.
        pos = close + 1;
    }
    // The rest after the last placeholder, or the whole text if it has none; copied text is
    // charged even when nothing was replaced.
    Spend(text.size() - pos, name, path);
    out.append(text, pos);
    return out;
}

namespace {

// The text a JSON value carries: what a copy of it costs beyond its fixed-size parts.
std::uint64_t TextSize(const Json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>().size();
    // Numbers, booleans and null count as 0. {"a": "xyz", "b": [1, "q"]} comes to 6: two for the
    // keys, three for "xyz" and one for "q".
    std::uint64_t size = 0;
    if (value.is_object())
        for (auto& [key, item] : value.items()) size += key.size() + TextSize(item);
    else if (value.is_array())
        for (auto& item : value) size += TextSize(item);
    return size;
}

}  // namespace

void LayoutBuilder::Spend(std::uint64_t bytes, const std::string& name, const std::string& path) {
    // The total is raised first and compared afterwards, so an expansion that lands exactly on the
    // limit still passes.
    expandedBytes_ += bytes;
    if (expandedBytes_ > options_.expansionBytes)
        Fail(path, "template '" + name + "' expands the layout past " +
                       platform::ShowByteCount(options_.expansionBytes) +
                       " of text, the limit for template expansion");
}

// Copies a template body recursively and fills in its parameters. The path grows along with the
// recursion, so a fault names the exact spot in the body, and every string and key copied is paid
// for through Spend.
Json LayoutBuilder::Substitute(const Json& value, const Json& params, std::set<std::string>& used,
                               const std::string& name, const std::string& path) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // A whole-string parameter keeps its JSON type, so numbers stay numbers.
        if (text.size() >= 3 && text.starts_with("${") && text.find('}') == text.size() - 1) {
            // The first "}" must be the last character, so "${a}${b}" is not taken for a single
            // parameter. Dropping "${" and "}" removes 3 characters: "${n}" has 4 and leaves the
            // key "n".
            const Json& whole = Parameter(text.substr(2, text.size() - 3), params, used, name, path);
            // An inserted object or array is charged for all the text inside it. It is returned as
            // it stands, without a search for placeholders in it.
            Spend(TextSize(whole), name, path);
            return whole;
        }
        return SubstituteText(text, params, used, name, path);
    }
    if (value.is_array()) {
        // Started as an array and not as a default null, so that an empty array stays an array.
        Json out = Json::array();
        for (std::size_t i = 0; i < value.size(); ++i)
            out.push_back(Substitute(value[i], params, used, name, JsonIndexPath(path, i)));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (auto& [key, item] : value.items()) {
            // Keys are copied as written; placeholders are replaced only in values.
            Spend(key.size(), name, path);
            out[key] = Substitute(item, params, used, name, JsonKeyPath(path, key));
        }
        return out;
    }
    // Numbers, booleans and null carry no text and are not charged.
    return value;
}

// Finds the one object a reference names or ends the load. It is called only from the queued
// closures, when objects written later in the layout can be found too.
engine::GameObject& LayoutBuilder::Resolve(engine::Component* owner, const std::string& ref,
                                           const std::string& jsonPath) {
    std::string error;
    engine::GameObject* found = nullptr;
    if (IsRelative(ref)) {
        // A relative path needs a starting object, which only an owning component can give.
        if (!owner) Fail(jsonPath, "reference '" + ref + "' is relative, but no object carries it");
        found = scene_.FindFrom(owner->Object(), ref, &error);
    } else {
        found = scene_.Find(ref, &error);
    }
    if (!found) {
        // The scene's search starts its message with the count when several objects match.
        bool several = !error.empty() && std::isdigit(static_cast<unsigned char>(error[0]));
        Fail(jsonPath, "reference '" + ref + "' " +
                           (several ? "names more than one object: " : "names nothing: ") + error);
    }
    return *found;
}

void LayoutBuilder::Defer(engine::Component* owner, std::string path, std::string jsonPath,
                          std::function<void(engine::GameObject&)> bind) {
    // The closure owns its strings and its callback, because the caller has returned by the time
    // Load runs it.
    deferred_.push_back([this, owner, ref = std::move(path), at = std::move(jsonPath),
                         bind = std::move(bind)] { bind(Resolve(owner, ref, at)); });
}

void LayoutBuilder::DeferComponent(engine::Component* owner, std::string path, std::string jsonPath,
                                   std::function<bool(engine::GameObject&, int& count)> bind,
                                   std::string typeName) {
    deferred_.push_back([this, owner, ref = std::move(path), at = std::move(jsonPath), bind = std::move(bind),
                         typeName = std::move(typeName)] {
        engine::GameObject& object = Resolve(owner, ref, at);
        int count = 0;
        // bind returns false when it cannot bind and leaves in count how many components it found,
        // which decides between "no X" and "2 X components" in the message.
        if (!bind(object, count)) Fail(at, ComponentCountFault(ref, object, typeName, count));
    });
}

// Works in two stages. The shape of the binding, the component type and the method depend on the
// registry alone and are checked at once; the target object is looked up in the second pass.
void LayoutBuilder::DeferCall(engine::Component* owner, const Json& binding, std::string jsonPath,
                              std::function<void(std::function<void()>)> bind) {
    if (!binding.is_object())
        Fail(jsonPath, "expected a method binding {\"target\", \"component\", \"method\"}, found " +
                           JsonTypeName(binding));
    CheckKeys(binding, {"target", "component", "method"}, jsonPath, "a method binding");
    auto text = [&](const char* key) {
        auto it = binding.find(key);
        if (it == binding.end()) Fail(jsonPath, std::string("a method binding needs \"") + key + "\"");
        if (!it->is_string())
            Fail(JsonKeyPath(jsonPath, key), "expected a string, found " + JsonTypeName(*it));
        return it->get<std::string>();
    };
    std::string target = text("target");
    std::string typeName = text("component");
    std::string methodName = text("method");

    const auto* entry = registry_.Find(typeName);
    if (!entry)
        Fail(JsonKeyPath(jsonPath, "component"),
             "unknown component type '" + typeName + "'" + Hint(typeName, registry_.TypeNames(), false));
    const auto* method = entry->fields.FindMethod(methodName);
    if (!method) {
        std::vector<std::string> known;
        for (auto& m : entry->fields.Methods()) known.push_back(m.name);
        Fail(JsonKeyPath(jsonPath, "method"),
             entry->typeName + " has no method '" + methodName + "'" + Hint(methodName, known, true));
    }
    // The registry may be gone when the event fires: keep copies of what the call needs.
    deferred_.push_back([this, owner, target = std::move(target), at = JsonKeyPath(jsonPath, "target"),
                         call = method->call, isInstance = entry->isInstance, shownType = entry->typeName,
                         bind = std::move(bind)] {
        engine::GameObject& object = Resolve(owner, target, at);
        engine::Component* found = nullptr;
        int count = 0;
        for (auto& c : object.Components()) {
            // Destroyed components can still be in the list and must not count as matches. The
            // loop goes on after a match, so that an object with two suitable components is
            // refused instead of one being picked.
            if (c->IsDestroyed() || !isInstance(*c)) continue;
            found = c.get();
            ++count;
        }
        if (count != 1) Fail(at, ComponentCountFault(target, object, shownType, count));
        // This handler can fire long after the load, so it captures neither the builder nor the
        // registry entry. Once the component's lifetime has expired, the call does nothing and
        // found is not touched.
        bind([found, life = found->Lifetime(), call] {
            if (!life.expired()) call(*found);
        });
    });
}

std::size_t LayoutObjectCap(std::size_t textBytes) {
    // Short texts get the fixed minimum; beyond it the cap grows with the text, rounded down to
    // whole objects.
    return std::max(kMinLayoutObjectCap, textBytes / kLayoutTextBytesPerObject);
}

LoadedLayout LoadLayoutFromString(const std::string& text, const std::string& file, engine::Scene& scene,
                                  const ComponentRegistry& registry, const LoadOptions& options) {
    // The text is already in memory, so the file name serves only for errors, identity and the
    // template folder and need not exist on disk.
    return LayoutBuilder(file, scene, registry, options).Load(text);
}

LoadedLayout LoadLayout(const std::string& file, engine::Scene& scene, const ComponentRegistry& registry,
                        const LoadOptions& options) {
    // The file is read before a builder exists, so a file that cannot be read leaves the scene
    // untouched.
    return LoadLayoutFromString(ReadLayoutText(file, file, options.fileBytes), file, scene, registry,
                                options);
}

}  // namespace layout
