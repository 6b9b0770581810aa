#include "platform/layout/layout_loader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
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
                                std::string_view typeName, int count) {
    std::string start = "reference '" + ref + "' names '" + object.Path() + "', which has ";
    if (count == 0) return start + "no " + std::string(typeName);
    return start + std::to_string(count) + " " + std::string(typeName) + " components";
}

// The value of `key` in a JSON object, or nullptr.
const Json* Member(const Json& object, std::string_view key) {
    for (const auto& [name, value] : object.get_ref<const Json::object_t&>())
        if (name.size() == key.size() && name == key) return &value;
    return nullptr;
}

// Template parameters: "${p}" as a whole string keeps the parameter's JSON type; "${p}" inside a
// longer string is replaced by its text.
std::optional<std::string_view> WholeParameter(const std::string& text) {
    if (text.size() >= 3 && text.starts_with("${") && text.find('}') == text.size() - 1)
        return std::string_view(text).substr(2, text.size() - 3);
    return std::nullopt;
}

// The parameter `key` of an instance (an object of parameters), or nullptr; `index` is its place.
const Json* FindParameter(const Json& params, std::string_view key, std::size_t* index = nullptr) {
    std::size_t i = 0;
    for (const auto& [name, value] : params.get_ref<const Json::object_t&>()) {
        if (name == key) {
            if (index) *index = i;
            return &value;
        }
        ++i;
    }
    return nullptr;
}

// The text a scalar parameter puts inside a string.
void AppendParameterText(std::string& out, const Json& value) {
    if (value.is_string())
        out += value.get_ref<const std::string&>();
    else
        out += value.dump();
}

// `value` with the parameters put in. Only for a value the load has checked (CheckExpansion): every
// parameter it names exists and every one inside a string is a scalar.
Json Substituted(const Json& value, const Json& params) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (auto whole = WholeParameter(text)) return *FindParameter(params, *whole);
        std::string out;
        std::size_t pos = 0;
        for (std::size_t open; (open = text.find("${", pos)) != std::string::npos;) {
            const std::size_t close = text.find('}', open + 2);
            out.append(text, pos, open - pos);
            AppendParameterText(
                out, *FindParameter(params, std::string_view(text).substr(open + 2, close - open - 2)));
            pos = close + 1;
        }
        out.append(text, pos);
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (auto& item : value) out.push_back(Substituted(item, params));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (auto& [key, item] : value.items()) out[key] = Substituted(item, params);
        return out;
    }
    return value;
}

// A value of a layout as the load reads it: JSON where it is written and, inside a template's body,
// the parameters of the instance being stamped out (null outside templates). Template bodies are
// read in place, once per instance, never copied: only a setting that holds a parameter is
// substituted, into a copy of that setting alone.
struct Value {
    const Json* json = nullptr;
    const Json* params = nullptr;
};

// A whole-string parameter stands for its value, which is read as written.
Value Resolved(Value v) {
    if (v.params && v.json->is_string())
        if (auto whole = WholeParameter(v.json->get_ref<const std::string&>()))
            return {FindParameter(*v.params, *whole), nullptr};
    return v;
}

// A set of addresses, looked up for every setting of a template body: open addressing, so that a
// lookup is a multiply and a load or two.
class AddressSet {
public:
    void Insert(const void* address) {
        if (2 * (size_ + 1) > slots_.size()) Grow();
        if (Place(address, slots_)) ++size_;
    }
    bool Contains(const void* address) const {
        for (std::size_t i = Slot(address, slots_.size());; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == address) return true;
            if (!slots_[i]) return false;
        }
    }

private:
    static std::size_t Slot(const void* address, std::size_t size) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(address) * 0x9E3779B97F4A7C15ull) >>
                                        32) &
               (size - 1);
    }
    // False when it was there already.
    static bool Place(const void* address, std::vector<const void*>& slots) {
        for (std::size_t i = Slot(address, slots.size());; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i] == address) return false;
            if (!slots[i]) {
                slots[i] = address;
                return true;
            }
        }
    }
    void Grow() {
        std::vector<const void*> bigger(slots_.size() * 2, nullptr);
        for (const void* address : slots_)
            if (address) Place(address, bigger);
        slots_ = std::move(bigger);
    }

    std::vector<const void*> slots_ = std::vector<const void*>(64, nullptr);
    std::size_t size_ = 0;
};

// The name and the active flag an instance gives the object its template makes.
struct Overrides {
    std::optional<std::string> name;
    std::optional<bool> active;
};

}  // namespace

class LayoutBuilder final : public LoadContext {
public:
    LayoutBuilder(const std::string& file, engine::Scene& scene, const ComponentRegistry& registry,
                  const LoadOptions& options)
        : scene_(scene), registry_(registry), options_(options), paths_(*layout_.paths_) {
        layout_.file_ = file;
    }

    LoadedLayout Load(const std::string& text);

    [[noreturn]] void Fail(const JsonPath& jsonPath, const std::string& what) override {
        throw LayoutError(layout_.file_, jsonPath.Str(), what);
    }
    void Defer(engine::Component* owner, std::string path, const JsonPath& jsonPath,
               std::function<void(engine::GameObject&)> bind) override;
    void DeferComponent(engine::Component* owner, std::string path, const JsonPath& jsonPath,
                        std::function<bool(engine::GameObject&, int& count)> bind,
                        std::string_view typeName) override;
    void DeferCall(engine::Component* owner, const Json& binding, const JsonPath& jsonPath,
                   std::function<void(std::function<void()>)> bind) override;
    std::string AssetPath(const std::string& relative) const override {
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
    // A template being stamped out, known by its body (each template file is read once).
    struct ActiveTemplate {
        const Json* body;
        std::string shownName;
    };

    void BuildDocument(const Json& doc);
    void BuildEntry(Value desc, const Source& source, const JsonPath& path, engine::GameObject* parent,
                    int depth, const Overrides* overrides);
    void BuildObject(Value desc, const Source& source, const JsonPath& path, engine::GameObject* parent,
                     int depth, const Overrides* overrides);
    void BuildInstance(Value desc, const Source& source, const JsonPath& path, engine::GameObject* parent,
                       int depth, const Overrides* overrides);
    // A component as the look-up before its object found it: its type's entry and the value naming
    // it, or no entry when the look-up could not read it (BuildComponent then reports what is wrong).
    struct LookedUp {
        const ComponentRegistry::Entry* entry = nullptr;
        const Json* typeValue = nullptr;
    };
    // Looks up each component of `list` (an array) onto looked_; says where their object is made.
    engine::Placement LookUpComponents(Value list);
    void BuildComponent(Value desc, engine::GameObject& object, const JsonPath& path, LookedUp looked,
                        bool objectInArena);
    const Json& TemplateFile(const fs::path& file, const std::string& id, const JsonPath& jsonPath);
    // What stamping out a body needs and costs, whatever its parameters: the text it carries as
    // written and, in order, the parameters it names. Made once per body.
    struct ExpansionPlan {
        struct Use {
            std::string_view key;
            bool whole;  // the whole string, which takes the parameter's value and type
        };
        std::uint64_t fixedBytes = 0;
        std::vector<Use> uses;
        bool checkInFull = false;  // it holds a '${' without its '}': the full check names the place
    };
    bool Plan(const Json& value, ExpansionPlan& plan);
    // What a codec reads for `v`: the JSON as written, or its substituted copy in `scratch`.
    const Json& Settled(Value v, Json& scratch) const;
    void CheckInstance(const Json& body, const Json& params, std::vector<char>& used, const std::string& name,
                       const JsonPath& bodyPath);
    void CheckExpansion(const Json& value, const Json& params, std::vector<char>& used,
                        const std::string& name, const JsonPath& path);
    void CheckExpansionText(const std::string& text, const Json& params, std::vector<char>& used,
                            const std::string& name, const JsonPath& path);
    void Spend(std::uint64_t bytes, const std::string& name, const JsonPath& path);
    const Json& Parameter(std::string_view key, const Json& params, std::vector<char>& used,
                          const std::string& name, const JsonPath& path);
    engine::GameObject& Resolve(engine::Component* owner, const std::string& ref, const JsonPath& jsonPath);
    // The object `ref` names, or nullptr; a miss is reported at `jsonPath` unless that is null.
    engine::GameObject* Lookup(engine::Component* owner, const std::string& ref, const JsonPath* jsonPath);
    void CheckKeys(const Json& desc, std::initializer_list<std::string_view> allowed, const JsonPath& path,
                   const char* what);
    std::string CheckName(Value value, const JsonPath& path);
    void RunCheck(const ComponentRegistry::Validator& check);

    engine::Scene& scene_;
    const ComponentRegistry& registry_;
    LoadOptions options_;
    LoadedLayout layout_;
    JsonPathStore& paths_;
    // Work that waits until every object exists: `run(true)` binds or reports the fault;
    // `run(false)` (for a local reference) binds or does nothing, and says whether it bound.
    struct Deferred {
        std::function<bool(bool report)> run;
        bool local = false;  // a reference below its own object: final once that object is built
        bool done = false;
    };
    std::vector<Deferred> deferred_;
    // The components looked up for the objects being built, innermost last (LookUpComponents).
    std::vector<LookedUp> looked_;
    std::vector<ActiveTemplate> templateStack_;
    std::map<std::string, Json> templateFiles_;
    std::unordered_map<const Json*, ExpansionPlan> plans_;
    // The values of planned bodies that hold a parameter somewhere (strings, and the arrays and
    // objects around them): the only ones a substitution changes.
    AddressSet parameterised_;
    std::size_t objectCount_ = 0;
    std::size_t textBytes_ = 0;  // of the layout file and every template file read so far
    std::uint64_t expandedBytes_ = 0;
};

LoadedLayout LayoutBuilder::Load(const std::string& text) {
    if (scene_.Started())
        throw std::logic_error("a layout can only be loaded into a scene that has not started");
    try {
        textBytes_ = text.size();
        const Json doc = ParseLayoutJson(text, layout_.file_);
        BuildDocument(doc);
        // Resolution may only start once every object exists; a closure never adds another.
        for (auto& work : deferred_)
            if (!work.done) work.run(true);
        for (auto& check : registry_.Validators()) RunCheck(check);
    } catch (...) {
        for (auto it = layout_.roots_.rbegin(); it != layout_.roots_.rend(); ++it) scene_.Destroy(**it);
        throw;
    }
    return std::move(layout_);
}

void LayoutBuilder::RunCheck(const ComponentRegistry::Validator& check) {
    try {
        check(scene_, layout_);
    } catch (const LayoutError&) {
        throw;
    } catch (const std::exception& e) {
        Fail(JsonPath(""), std::string("app check failed: ") + e.what());
    }
}

void LayoutBuilder::BuildDocument(const Json& doc) {
    const JsonPath& root = paths_.Keep(JsonPath("$"));
    if (!doc.is_object()) Fail(root, "expected an object holding \"objects\", found " + JsonTypeName(doc));
    CheckKeys(doc, {"settings", "templates", "objects"}, root, "a layout");
    if (auto it = doc.find("settings"); it != doc.end()) {
        if (!it->is_object()) Fail(JsonPath("$.settings"), "expected an object, found " + JsonTypeName(*it));
        layout_.settings_ = *it;
    }
    Source source{fs::path(layout_.file_).parent_path(), nullptr, Identity(fs::path(layout_.file_))};
    if (auto it = doc.find("templates"); it != doc.end()) {
        if (!it->is_object()) Fail(JsonPath("$.templates"), "expected an object, found " + JsonTypeName(*it));
        source.templates = &*it;
    }
    auto objects = doc.find("objects");
    if (objects == doc.end()) Fail(root, "a layout needs \"objects\"");
    if (!objects->is_array())
        Fail(JsonPath("$.objects"), "expected an array, found " + JsonTypeName(*objects));
    for (std::size_t i = 0; i < objects->size(); ++i) {
        const JsonPath entry = root.Entry("objects", i);
        BuildEntry({&(*objects)[i], nullptr}, source, entry, nullptr, 0, nullptr);
    }
}

void LayoutBuilder::CheckKeys(const Json& desc, std::initializer_list<std::string_view> allowed,
                              const JsonPath& path, const char* what) {
    for (const auto& entry : desc.get_ref<const Json::object_t&>()) {
        // A named reference rather than a structured binding: clang before 16 cannot capture one.
        const std::string& key = entry.first;
        if (std::any_of(allowed.begin(), allowed.end(), [&](std::string_view a) { return key == a; }))
            continue;
        std::vector<std::string> known(allowed.begin(), allowed.end());
        const JsonPath at = path.Key(key);
        Fail(at, "unknown key '" + key + "' in " + what + Hint(key, known, true));
    }
}

std::string LayoutBuilder::CheckName(Value value, const JsonPath& path) {
    Json scratch;
    const Json& json = Settled(value, scratch);
    if (!json.is_string()) Fail(path, "expected a string, found " + JsonTypeName(json));
    std::string name = json.get<std::string>();
    if (name.empty()) Fail(path, "an object name cannot be empty");
    if (name.find('/') != std::string::npos) Fail(path, "an object name cannot contain '/': paths use it");
    if (name == "." || name == "..") Fail(path, "'" + name + "' cannot be an object name: paths use it");
    return name;
}

void LayoutBuilder::BuildEntry(Value desc, const Source& source, const JsonPath& path,
                               engine::GameObject* parent, int depth, const Overrides* overrides) {
    desc = Resolved(desc);
    if (!desc.json->is_object()) Fail(path, "expected an object, found " + JsonTypeName(*desc.json));
    if (Member(*desc.json, "template"))
        BuildInstance(desc, source, path, parent, depth, overrides);
    else
        BuildObject(desc, source, path, parent, depth, overrides);
}

void LayoutBuilder::BuildObject(Value desc, const Source& source, const JsonPath& path,
                                engine::GameObject* parent, int depth, const Overrides* overrides) {
    CheckKeys(*desc.json, {"name", "active", "components", "children"}, path, "an object");
    if (const std::size_t cap = LayoutObjectCap(textBytes_); ++objectCount_ > cap)
        Fail(path, "the layout makes more than " + std::to_string(cap) + " objects (one for every " +
                       std::to_string(kLayoutTextBytesPerObject) + " bytes of its text, at least " +
                       std::to_string(kMinLayoutObjectCap) + ")");
    if (depth >= kMaxObjectDepth)
        Fail(path, "objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");

    std::string name;
    if (overrides && overrides->name) {
        name = *overrides->name;
    } else {
        const Json* nameValue = Member(*desc.json, "name");
        if (!nameValue) Fail(path, "an object needs a \"name\"");
        const JsonPath namePath = path.Key("name");
        name = CheckName({nameValue, desc.params}, namePath);
    }
    bool active = true;
    if (overrides && overrides->active) {
        active = *overrides->active;
    } else if (const Json* value = Member(*desc.json, "active")) {
        Json scratch;
        const JsonPath activePath = path.Key("active");
        Codec<bool>::Read(Settled({value, desc.params}, scratch), active, *this, activePath, nullptr);
    }

    // The object's components are looked up before it is made: an object holding one that switches
    // reach goes to the scene's arena with them, and its list gets room for them all.
    const Json* components = Member(*desc.json, "components");
    const Value componentList = components != nullptr ? Resolved({components, desc.params}) : Value{};
    const std::size_t looked = looked_.size();
    engine::Placement placement;
    if (componentList.json != nullptr && componentList.json->is_array())
        placement = LookUpComponents(componentList);
    engine::GameObject& object = parent ? parent->AddChild(std::move(name), active, placement)
                                        : scene_.CreateRoot(std::move(name), active, placement);
    if (!parent) layout_.roots_.push_back(&object);
    const JsonPath& place = paths_.Keep(path);
    layout_.places_.emplace_back(&object, &place);

    const std::size_t ownWork = deferred_.size();
    if (components != nullptr) {
        if (!componentList.json->is_array()) {
            const JsonPath listPath = place.Key("components");
            Fail(listPath, "expected an array, found " + JsonTypeName(*componentList.json));
        }
        for (std::size_t i = 0; i < componentList.json->size(); ++i) {
            const JsonPath at = place.Entry("components", i);
            BuildComponent({&(*componentList.json)[i], componentList.params}, object, at, looked_[looked + i],
                           placement.inArena);
        }
        looked_.resize(looked);
    }
    const std::size_t ownWorkEnd = deferred_.size();
    if (const Json* children = Member(*desc.json, "children")) {
        const Value list = Resolved({children, desc.params});
        if (!list.json->is_array()) {
            const JsonPath listPath = place.Key("children");
            Fail(listPath, "expected an array, found " + JsonTypeName(*list.json));
        }
        for (std::size_t i = 0; i < list.json->size(); ++i) {
            const JsonPath at = place.Entry("children", i);
            BuildEntry({&(*list.json)[i], list.params}, source, at, &object, depth + 1, nullptr);
        }
    }
    // The subtree is complete and still in the cache: bind the references its components make
    // within it now. A miss waits for the end, where it is reported in its turn.
    for (std::size_t i = ownWork; i < ownWorkEnd; ++i)
        if (deferred_[i].local) deferred_[i].done = deferred_[i].run(false);
}

engine::Placement LayoutBuilder::LookUpComponents(Value list) {
    engine::Placement placement;
    placement.components = static_cast<std::uint32_t>(list.json->size());
    for (const Json& item : *list.json) {
        LookedUp found;
        const Value desc = Resolved({&item, list.params});
        if (desc.json != nullptr && desc.json->is_object()) {
            if (const Json* typeValue = Member(*desc.json, "type")) {
                Json scratch;
                const Json& type = Settled({typeValue, desc.params}, scratch);
                if (type.is_string()) found = {registry_.Find(type.get_ref<const std::string&>()), typeValue};
            }
        }
        if (found.entry != nullptr && found.entry->reachedBySwitches) placement.inArena = true;
        looked_.push_back(found);
    }
    return placement;
}

void LayoutBuilder::BuildComponent(Value desc, engine::GameObject& object, const JsonPath& path,
                                   LookedUp looked, bool objectInArena) {
    desc = Resolved(desc);
    const Json* typeValue = looked.typeValue;
    const ComponentRegistry::Entry* entry = looked.entry;
    if (entry == nullptr) {
        // What the look-up could not read is checked again here, to report it in its turn.
        if (!desc.json->is_object())
            Fail(path, "expected a component object, found " + JsonTypeName(*desc.json));
        typeValue = Member(*desc.json, "type");
        if (!typeValue) Fail(path, "a component needs a \"type\"");
        const JsonPath typePath = path.Key("type");
        Json typeScratch;
        const Json& type = Settled({typeValue, desc.params}, typeScratch);
        if (!type.is_string()) Fail(typePath, "expected a string, found " + JsonTypeName(type));
        const std::string& typeName = type.get_ref<const std::string&>();
        entry = registry_.Find(typeName);
        if (!entry)
            Fail(typePath,
                 "unknown component type '" + typeName + "'" + Hint(typeName, registry_.TypeNames(), false));
    }

    engine::SceneArena* arena = objectInArena && entry->reachedBySwitches ? &scene_.Arena() : nullptr;
    engine::Component& component = object.Attach(entry->create(arena), entry->typeName);
    const JsonPath& place = paths_.Keep(path);
    layout_.places_.emplace_back(&component, &place);
    for (const auto& [key, value] : desc.json->get_ref<const Json::object_t&>()) {
        if (&value == typeValue) continue;
        const JsonPath settingPath = place.Key(key);
        const auto* field = entry->fields.FindField(key);
        if (!field) {
            std::vector<std::string> known;
            for (auto& f : entry->fields.All()) known.push_back(f.name);
            Fail(settingPath,
                 "unknown setting '" + key + "' for " + entry->typeName + Hint(key, known, false));
        }
        Json scratch;
        field->read(component, Settled({&value, desc.params}, scratch), *this, settingPath, &component);
    }
}

void LayoutBuilder::BuildInstance(Value desc, const Source& source, const JsonPath& path,
                                  engine::GameObject* parent, int depth, const Overrides* overrides) {
    CheckKeys(*desc.json, {"template", "with", "name", "active"}, path, "a template instance");
    const JsonPath refPath = path.Key("template");
    Json refScratch;
    const Json& ref = Settled({Member(*desc.json, "template"), desc.params}, refScratch);
    if (!ref.is_string())
        Fail(refPath, "expected a template name or a .json file, found " + JsonTypeName(ref));
    const std::string name = ref.get<std::string>();

    const Json* body = nullptr;
    Source inner;
    if (name.ends_with(".json")) {
        const fs::path file = (source.folder / name).lexically_normal();
        inner.file = Identity(file);
        inner.folder = file.parent_path();
        const Json& doc = TemplateFile(file, inner.file, refPath);
        if (auto it = doc.find("templates"); it != doc.end()) inner.templates = &*it;
        body = &doc.at("objects").at(0);
    } else {
        auto it = source.templates ? source.templates->find(name) : Json::const_iterator{};
        if (!source.templates || it == source.templates->end())
            Fail(refPath, "unknown template '" + name + "'" + Hint(name, KeysOf(source.templates), true));
        body = &*it;
        inner = source;
    }

    auto active = std::find_if(templateStack_.begin(), templateStack_.end(),
                               [&](const ActiveTemplate& t) { return t.body == body; });
    if (active != templateStack_.end()) {
        std::vector<std::string> cycle;
        for (auto it = active; it != templateStack_.end(); ++it) cycle.push_back(it->shownName);
        cycle.push_back(name);
        Fail(refPath, "template cycle: " + Join(cycle, " -> "));
    }
    if (templateStack_.size() >= static_cast<std::size_t>(kMaxTemplateDepth))
        Fail(refPath, "templates are nested deeper than " + std::to_string(kMaxTemplateDepth) + " levels");

    // The parameters are read where they stand, unless parameters of an enclosing template must be
    // put into them first.
    static const Json kNoParameters = Json::object();
    const Json* params = &kNoParameters;
    Json ownParams;
    const JsonPath withPath = path.Key("with");
    if (const Json* withValue = Member(*desc.json, "with")) {
        const Value with = Resolved({withValue, desc.params});
        if (!with.json->is_object())
            Fail(withPath, "expected an object of parameters, found " + JsonTypeName(*with.json));
        params = with.json;
        if (with.params && parameterised_.Contains(with.json)) {
            ownParams = Substituted(*with.json, *with.params);
            params = &ownParams;
        }
    }
    const JsonPath bodyPath = path.Template(name);
    std::vector<char> used(params->size(), 0);
    CheckInstance(*body, *params, used, name, bodyPath);
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (used[i]) continue;
        const std::string& key = std::next(params->get_ref<const Json::object_t&>().begin(), i)->first;
        const JsonPath at = withPath.Key(key);
        Fail(at, "template '" + name + "' has no parameter '" + key + "'");
    }
    const Value expanded = Resolved({body, params});
    if (!expanded.json->is_object())
        Fail(bodyPath, "expected an object, found " + JsonTypeName(*expanded.json));

    // An enclosing instance's name and flag replace this one's.
    Overrides mine;
    if (overrides) mine = *overrides;
    if (!mine.name)
        if (const Json* value = Member(*desc.json, "name")) {
            const JsonPath namePath = path.Key("name");
            mine.name = CheckName({value, desc.params}, namePath);
        }
    if (!mine.active)
        if (const Json* flag = Member(*desc.json, "active")) {
            bool value = true;
            Json scratch;
            const JsonPath activePath = path.Key("active");
            Codec<bool>::Read(Settled({flag, desc.params}, scratch), value, *this, activePath, nullptr);
            mine.active = value;
        }

    templateStack_.push_back({body, name});
    BuildEntry(expanded, inner, bodyPath, parent, depth, &mine);
    templateStack_.pop_back();
}

const Json& LayoutBuilder::TemplateFile(const fs::path& file, const std::string& id,
                                        const JsonPath& jsonPath) {
    if (auto it = templateFiles_.find(id); it != templateFiles_.end()) return it->second;
    const std::string shown = file.string();
    Json doc;
    try {
        const std::string text = ReadLayoutText(shown, shown, options_.fileBytes);
        textBytes_ += text.size();
        doc = ParseLayoutJson(text, shown);
    } catch (const LayoutError& e) {
        Fail(jsonPath, "template file '" + shown + "': " + (e.JsonPath().empty() ? "" : e.JsonPath() + ": ") +
                           e.Fault());
    }
    const std::string prefix = "template file '" + shown + "': ";
    if (!doc.is_object())
        Fail(jsonPath, prefix + "expected an object holding \"objects\", found " + JsonTypeName(doc));
    for (auto& [key, value] : doc.items())
        if (key != "templates" && key != "objects")
            Fail(jsonPath,
                 prefix + "unknown key '" + key + "' (a template file holds \"templates\" and \"objects\")");
    if (auto it = doc.find("templates"); it != doc.end() && !it->is_object())
        Fail(jsonPath, prefix + "\"templates\" must be an object, found " + JsonTypeName(*it));
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array() || objects->size() != 1)
        Fail(jsonPath, prefix + "\"objects\" must hold exactly one object");
    return templateFiles_.emplace(id, std::move(doc)).first->second;
}

const Json& LayoutBuilder::Parameter(std::string_view key, const Json& params, std::vector<char>& used,
                                     const std::string& name, const JsonPath& path) {
    std::size_t index = 0;
    const Json* value = FindParameter(params, key, &index);
    if (!value)
        Fail(path, "unknown parameter '" + std::string(key) + "' in template '" + name + "'" +
                       Hint(std::string(key), KeysOf(&params), false));
    used[index] = 1;
    return *value;
}

void LayoutBuilder::CheckExpansionText(const std::string& text, const Json& params, std::vector<char>& used,
                                       const std::string& name, const JsonPath& path) {
    std::size_t pos = 0;
    while (true) {
        std::size_t open = text.find("${", pos);
        if (open == std::string::npos) break;
        std::size_t close = text.find('}', open + 2);
        if (close == std::string::npos) Fail(path, "'${' without a closing '}' in template '" + name + "'");
        Spend(open - pos, name, path);
        const std::string_view key = std::string_view(text).substr(open + 2, close - open - 2);
        const Json& value = Parameter(key, params, used, name, path);
        if (value.is_string()) {
            Spend(value.get_ref<const std::string&>().size(), name, path);
        } else if (value.is_number() || value.is_boolean()) {
            Spend(value.dump().size(), name, path);
        } else
            Fail(path, "parameter '" + std::string(key) + "' is " +
                           (value.is_null() ? "null" : "an " + JsonTypeName(value)) +
                           " and cannot be placed inside a string");
        pos = close + 1;
    }
    Spend(text.size() - pos, name, path);
}

void LayoutBuilder::Spend(std::uint64_t bytes, const std::string& name, const JsonPath& path) {
    expandedBytes_ += bytes;
    if (expandedBytes_ > options_.expansionBytes)
        Fail(path, "template '" + name + "' expands the layout past " +
                       platform::ShowByteCount(options_.expansionBytes) +
                       " of text, the limit for template expansion");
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

const Json& LayoutBuilder::Settled(Value v, Json& scratch) const {
    v = Resolved(v);
    if (!v.params || !parameterised_.Contains(v.json)) return *v.json;
    scratch = Substituted(*v.json, *v.params);
    return scratch;
}

// Whether `value` holds a parameter; notes the parameterised values on the way.
bool LayoutBuilder::Plan(const Json& value, ExpansionPlan& plan) {
    if (plan.checkInFull) return false;
    bool parameterised = false;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (auto whole = WholeParameter(text)) {
            plan.uses.push_back({*whole, true});
            parameterised = true;
        } else {
            std::size_t pos = 0;
            for (std::size_t open; (open = text.find("${", pos)) != std::string::npos;) {
                const std::size_t close = text.find('}', open + 2);
                if (close == std::string::npos) {
                    plan.checkInFull = true;
                    return false;
                }
                plan.fixedBytes += open - pos;
                plan.uses.push_back({std::string_view(text).substr(open + 2, close - open - 2), false});
                pos = close + 1;
                parameterised = true;
            }
            plan.fixedBytes += text.size() - pos;
        }
    } else if (value.is_array()) {
        for (auto& item : value) parameterised = Plan(item, plan) || parameterised;
    } else if (value.is_object()) {
        for (auto& [key, item] : value.items()) {
            plan.fixedBytes += key.size();
            parameterised = Plan(item, plan) || parameterised;
        }
    }
    if (parameterised) parameterised_.Insert(&value);
    return parameterised;
}

// The check of an instance's body, from the body's plan; where the plan finds a fault (or the
// budget runs out) the full check runs, which names the fault and its place as it finds it.
void LayoutBuilder::CheckInstance(const Json& body, const Json& params, std::vector<char>& used,
                                  const std::string& name, const JsonPath& bodyPath) {
    auto [it, added] = plans_.try_emplace(&body);
    if (added) Plan(body, it->second);
    const ExpansionPlan& plan = it->second;
    if (!plan.checkInFull) {
        std::uint64_t bytes = plan.fixedBytes;
        bool fits = true;
        for (auto& use : plan.uses) {
            std::size_t index = 0;
            const Json* value = FindParameter(params, use.key, &index);
            if (!value) {
                fits = false;
                break;
            }
            used[index] = 1;
            if (use.whole)
                bytes += TextSize(*value);
            else if (value->is_string())
                bytes += value->get_ref<const std::string&>().size();
            else if (value->is_number() || value->is_boolean())
                bytes += value->dump().size();
            else {
                fits = false;
                break;
            }
        }
        if (fits && bytes <= options_.expansionBytes - std::min(expandedBytes_, options_.expansionBytes)) {
            expandedBytes_ += bytes;
            return;
        }
    }
    std::fill(used.begin(), used.end(), 0);
    CheckExpansion(body, params, used, name, bodyPath);
}

// Checks what stamping out `value` with `params` makes, as if it were copied: every parameter it
// names exists, a parameter inside a string is a scalar, and the text of the copy counts against
// the expansion budget. The body is then read in place.
void LayoutBuilder::CheckExpansion(const Json& value, const Json& params, std::vector<char>& used,
                                   const std::string& name, const JsonPath& path) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (auto whole = WholeParameter(text)) {
            Spend(TextSize(Parameter(*whole, params, used, name, path)), name, path);
            return;
        }
        CheckExpansionText(text, params, used, name, path);
        return;
    }
    if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            const JsonPath at = path.Index(i);
            CheckExpansion(value[i], params, used, name, at);
        }
        return;
    }
    if (value.is_object()) {
        for (auto& [key, item] : value.items()) {
            Spend(key.size(), name, path);
            const JsonPath at = path.Key(key);
            CheckExpansion(item, params, used, name, at);
        }
    }
}

engine::GameObject* LayoutBuilder::Lookup(engine::Component* owner, const std::string& ref,
                                          const JsonPath* jsonPath) {
    std::string error;
    std::string* shown = jsonPath ? &error : nullptr;
    engine::GameObject* found = nullptr;
    if (IsRelative(ref)) {
        if (!owner) {
            if (jsonPath) Fail(*jsonPath, "reference '" + ref + "' is relative, but no object carries it");
            return nullptr;
        }
        found = scene_.FindFrom(owner->Object(), ref, shown);
    } else {
        found = scene_.Find(ref, shown);
    }
    if (!found && jsonPath) {
        // The scene's search starts its message with the count when several objects match.
        bool several = !error.empty() && std::isdigit(static_cast<unsigned char>(error[0]));
        Fail(*jsonPath, "reference '" + ref + "' " +
                            (several ? "names more than one object: " : "names nothing: ") + error);
    }
    return found;
}

engine::GameObject& LayoutBuilder::Resolve(engine::Component* owner, const std::string& ref,
                                           const JsonPath& jsonPath) {
    return *Lookup(owner, ref, &jsonPath);
}

namespace {

// "." or "./a/b" without "..": a reference that only its own object's subtree can answer, so that
// it finds the same object as soon as that subtree is built as it would once the whole layout is.
bool Local(std::string_view ref, const engine::Component* owner) {
    if (!owner || !(ref == "." || ref.starts_with("./"))) return false;
    for (std::size_t start = 0; start <= ref.size();) {
        std::size_t end = ref.find('/', start);
        if (end == std::string_view::npos) end = ref.size();
        if (ref.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

void LayoutBuilder::Defer(engine::Component* owner, std::string path, const JsonPath& jsonPath,
                          std::function<void(engine::GameObject&)> bind) {
    const bool local = Local(path, owner);
    deferred_.push_back({[this, owner, ref = std::move(path), at = &paths_.Keep(jsonPath),
                          bind = std::move(bind)](bool report) {
                             engine::GameObject* object = Lookup(owner, ref, report ? at : nullptr);
                             if (object) bind(*object);
                             return object != nullptr;
                         },
                         local});
}

void LayoutBuilder::DeferComponent(engine::Component* owner, std::string path, const JsonPath& jsonPath,
                                   std::function<bool(engine::GameObject&, int& count)> bind,
                                   std::string_view typeName) {
    const bool local = Local(path, owner);
    deferred_.push_back({[this, owner, ref = std::move(path), at = &paths_.Keep(jsonPath),
                          bind = std::move(bind), typeName](bool report) {
                             engine::GameObject* object = Lookup(owner, ref, report ? at : nullptr);
                             if (!object) return false;
                             int count = 0;
                             if (bind(*object, count)) return true;
                             if (report) Fail(*at, ComponentCountFault(ref, *object, typeName, count));
                             return false;
                         },
                         local});
}

void LayoutBuilder::DeferCall(engine::Component* owner, const Json& binding, const JsonPath& jsonPath,
                              std::function<void(std::function<void()>)> bind) {
    if (!binding.is_object())
        Fail(jsonPath, "expected a method binding {\"target\", \"component\", \"method\"}, found " +
                           JsonTypeName(binding));
    CheckKeys(binding, {"target", "component", "method"}, jsonPath, "a method binding");
    auto text = [&](const char* key) {
        auto it = binding.find(key);
        if (it == binding.end()) Fail(jsonPath, std::string("a method binding needs \"") + key + "\"");
        if (!it->is_string()) {
            const JsonPath at = jsonPath.Key(key);
            Fail(at, "expected a string, found " + JsonTypeName(*it));
        }
        return it->get<std::string>();
    };
    std::string target = text("target");
    std::string typeName = text("component");
    std::string methodName = text("method");

    const auto* entry = registry_.Find(typeName);
    if (!entry) {
        const JsonPath at = jsonPath.Key("component");
        Fail(at, "unknown component type '" + typeName + "'" + Hint(typeName, registry_.TypeNames(), false));
    }
    const auto* method = entry->fields.FindMethod(methodName);
    if (!method) {
        std::vector<std::string> known;
        for (auto& m : entry->fields.Methods()) known.push_back(m.name);
        const JsonPath at = jsonPath.Key("method");
        Fail(at, entry->typeName + " has no method '" + methodName + "'" + Hint(methodName, known, true));
    }
    // The registry may be gone when the event fires: keep copies of what the call needs.
    const JsonPath targetPath = jsonPath.Key("target");
    deferred_.push_back(
        {[this, owner, target = std::move(target), at = &paths_.Keep(targetPath), call = method->call,
          isInstance = entry->isInstance, shownType = entry->typeName, bind = std::move(bind)](bool) {
            engine::GameObject& object = Resolve(owner, target, *at);
            engine::Component* found = nullptr;
            int count = 0;
            for (auto& c : object.Components()) {
                if (c->IsDestroyed() || !isInstance(*c)) continue;
                found = c.get();
                ++count;
            }
            if (count != 1) Fail(*at, ComponentCountFault(target, object, shownType, count));
            bind([found, life = found->Lifetime(), call] {
                if (!life.expired()) call(*found);
            });
            return true;
        }});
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
