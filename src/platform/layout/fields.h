// Fields: how a component type (or a plain settings record) names its serialized settings, so that
// a layout file can set them. Each type lists its settings in a static Describe() function:
//
//   void MainMenuView::Describe(layout::ComponentFields& f) {
//       BaseScreenViewWithHeader::Describe(f);          // the base's settings first
//       f.Field("soundBtn", &MainMenuView::soundBtn);   // a Toggle*: a reference by path
//       f.Field("interChance", &MainMenuView::interChance);
//   }
//
// A setting kept behind accessors is listed with Property("name", &T::Getter, &T::Setter).
//
// Defaults are the C++ member initialisers; a setting the layout leaves out keeps its default.
// Value kinds: bool, integers (range-checked), float, double, std::string, engine::Vec2/Vec3/Color,
// enums (by number or by a registered name), std::vector of any kind, records with their own
// Describe, references (engine::GameObject* or a pointer to a component type, by object path) and
// events (engine::UiEvent members: a list of method bindings that become persistent listeners).
// Codecs only read and check values; they never look anything up in the scene themselves.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/ui_event.h"
#include "platform/layout/json_path.h"

namespace layout {

using Json = nlohmann::ordered_json;

class LoadContext;

// Reading one value; throws LayoutError through the context on a wrong value.
template <class V, class Enable = void>
struct Codec;

// `owner` is the component whose settings are being read (for references relative to its object).
template <class Owner>
struct FieldInfo {
    std::string name;
    using Read = void(Owner&, const Json&, LoadContext&, const JsonPath& jsonPath, engine::Component* owner);
    std::function<Read> read;
};

namespace detail {
// A type that lists one name twice is a programming error: throws std::logic_error.
[[noreturn]] void DuplicateName(const char* what, const std::string& name);
}  // namespace detail

// The settings of a component type: every member is reached from engine::Component.
class ComponentFields {
public:
    template <class C, class V>
    ComponentFields& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<engine::Component, C>,
                      "a component field must belong to a component");
        if (FindField(name)) detail::DuplicateName("setting", name);
        fields_.push_back({std::move(name), [member](engine::Component& c, const Json& j, LoadContext& ctx,
                                                     const JsonPath& path, engine::Component*) {
                               Codec<V>::Read(j, static_cast<C&>(c).*member, ctx, path, &c);
                           }});
        return *this;
    }
    // A setting behind a getter and a setter (the setter may note the change): the layout's value is
    // read over the current one, then handed to the setter.
    template <class C, class G, class S>
    ComponentFields& Property(std::string name, G (C::*get)() const, void (C::*set)(S)) {
        using V = std::remove_cvref_t<S>;
        static_assert(std::is_base_of_v<engine::Component, C>,
                      "a component setting must belong to a component");
        if (FindField(name)) detail::DuplicateName("setting", name);
        fields_.push_back({std::move(name), [get, set](engine::Component& c, const Json& j, LoadContext& ctx,
                                                       const JsonPath& path, engine::Component*) {
                               auto& component = static_cast<C&>(c);
                               V value = (component.*get)();
                               Codec<V>::Read(j, value, ctx, path, &c);
                               (component.*set)(std::move(value));
                           }});
        return *this;
    }
    // A parameterless operation that layout event bindings may call (a button's onClick, ...).
    template <class C>
    ComponentFields& Method(std::string name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<engine::Component, C>, "a method must belong to a component");
        if (FindMethod(name)) detail::DuplicateName("method", name);
        methods_.push_back({std::move(name), [fn](engine::Component& c) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }

    struct MethodInfo {
        std::string name;
        std::function<void(engine::Component&)> call;
    };
    const std::vector<FieldInfo<engine::Component>>& All() const { return fields_; }
    const std::vector<MethodInfo>& Methods() const { return methods_; }
    const FieldInfo<engine::Component>* FindField(std::string_view name) const {
        for (auto& field : fields_)
            if (field.name == name) return &field;
        return nullptr;
    }
    const MethodInfo* FindMethod(std::string_view name) const {
        for (auto& method : methods_)
            if (method.name == name) return &method;
        return nullptr;
    }

private:
    std::vector<FieldInfo<engine::Component>> fields_;
    std::vector<MethodInfo> methods_;
};

// The settings of a plain record (a struct inside a component's settings).
template <class R>
class RecordFields {
public:
    template <class V>
    RecordFields& Field(std::string name, V R::*member) {
        for (auto& field : fields_)
            if (field.name == name) detail::DuplicateName("setting", name);
        fields_.push_back({std::move(name), [member](R& r, const Json& j, LoadContext& ctx,
                                                     const JsonPath& path, engine::Component* owner) {
                               Codec<V>::Read(j, r.*member, ctx, path, owner);
                           }});
        return *this;
    }
    const std::vector<FieldInfo<R>>& All() const { return fields_; }

private:
    std::vector<FieldInfo<R>> fields_;
};

// Names for an enum's values in layouts: specialise with a static table.
//   template <> struct EnumNames<engine::TextAlignment> { static constexpr std::pair<const char*, int>
//   values[] = {...}; };
template <class E>
struct EnumNames;

// What the codecs need from the loader: error reporting and deferred reference resolution.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    [[noreturn]] virtual void Fail(const JsonPath& jsonPath, const std::string& what) = 0;
    // Resolves `path` once every object exists; `bind` receives the object it names. `jsonPath` is
    // copied where a fault found later needs it.
    virtual void Defer(engine::Component* owner, std::string path, const JsonPath& jsonPath,
                       std::function<void(engine::GameObject&)> bind) = 0;
    // A reference to a component of the given type, resolved like an object reference; the
    // named object must carry exactly one such component. `typeName` lives as long as the program.
    virtual void DeferComponent(engine::Component* owner, std::string path, const JsonPath& jsonPath,
                                std::function<bool(engine::GameObject&, int& count)> bind,
                                std::string_view typeName) = 0;
    // A method binding {"target": path, "component": type name, "method": name}: checked now,
    // resolved once every object exists; `bind` receives the call to add as a listener.
    virtual void DeferCall(engine::Component* owner, const Json& binding, const JsonPath& jsonPath,
                           std::function<void(std::function<void()>)> bind) = 0;
    // Assets: resolves a path relative to the asset folder.
    virtual std::string AssetPath(const std::string& relative) const = 0;
};

// The JSON type as messages name it: null, boolean, integer, number, string, array, object.
std::string JsonTypeName(const Json& j);

template <class V>
struct Codec<V, std::enable_if_t<std::is_same_v<V, bool>>> {
    static void Read(const Json& j, V& out, LoadContext& ctx, const JsonPath& path, engine::Component*) {
        if (!j.is_boolean()) ctx.Fail(path, "expected a boolean, found " + JsonTypeName(j));
        out = j.get<bool>();
    }
};

template <class V>
struct Codec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static void Read(const Json& j, V& out, LoadContext& ctx, const JsonPath& path, engine::Component*) {
        if (!j.is_number_integer()) ctx.Fail(path, "expected an integer, found " + JsonTypeName(j));
        using Limits = std::numeric_limits<V>;
        bool inRange =
            j.is_number_unsigned()
                ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max())
                : Limits::is_signed && j.get<std::int64_t>() >= static_cast<std::int64_t>(Limits::min());
        if (!inRange)
            ctx.Fail(path, "expected an integer from " + std::to_string(Limits::min()) + " to " +
                               std::to_string(Limits::max()) + ", found " + j.dump());
        out = j.get<V>();
    }
};

template <class V>
struct Codec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static void Read(const Json& j, V& out, LoadContext& ctx, const JsonPath& path, engine::Component*) {
        if (!j.is_number()) ctx.Fail(path, "expected a number, found " + JsonTypeName(j));
        if (!std::isfinite(j.get<V>())) ctx.Fail(path, "expected a finite number, found " + j.dump());
        out = j.get<V>();
    }
};

template <>
struct Codec<std::string> {
    static void Read(const Json& j, std::string& out, LoadContext& ctx, const JsonPath& path,
                     engine::Component*) {
        if (!j.is_string()) ctx.Fail(path, "expected a string, found " + JsonTypeName(j));
        out = j.get_ref<const std::string&>();
    }
};

void ReadVec2(const Json& j, engine::Vec2& out, LoadContext& ctx, const JsonPath& path);
void ReadVec3(const Json& j, engine::Vec3& out, LoadContext& ctx, const JsonPath& path);
void ReadColor(const Json& j, engine::Color& out, LoadContext& ctx, const JsonPath& path);

template <>
struct Codec<engine::Vec2> {
    static void Read(const Json& j, engine::Vec2& out, LoadContext& ctx, const JsonPath& path,
                     engine::Component*) {
        ReadVec2(j, out, ctx, path);
    }
};
template <>
struct Codec<engine::Vec3> {
    static void Read(const Json& j, engine::Vec3& out, LoadContext& ctx, const JsonPath& path,
                     engine::Component*) {
        ReadVec3(j, out, ctx, path);
    }
};
template <>
struct Codec<engine::Color> {
    static void Read(const Json& j, engine::Color& out, LoadContext& ctx, const JsonPath& path,
                     engine::Component*) {
        ReadColor(j, out, ctx, path);
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& out, LoadContext& ctx, const JsonPath& path, engine::Component*) {
        if (j.is_number_integer()) {
            if constexpr (requires { EnumNames<E>::values; }) {
                bool known = false;
                for (auto& entry : EnumNames<E>::values) known = known || j == entry.second;
                if (!known) ctx.Fail(path, "unknown value " + j.dump() + " for this enumeration");
            }
            out = static_cast<E>(j.get<int>());
            return;
        }
        if constexpr (requires { EnumNames<E>::values; }) {
            if (j.is_string()) {
                const std::string& text = j.get_ref<const std::string&>();
                for (auto& [name, value] : EnumNames<E>::values) {
                    if (text == name) {
                        out = static_cast<E>(value);
                        return;
                    }
                }
                std::string allowed;
                for (auto& [name, value] : EnumNames<E>::values)
                    allowed += (allowed.empty() ? "" : ", ") + std::string(name);
                ctx.Fail(path, "unknown value '" + text + "' (one of: " + allowed + ")");
            }
        }
        ctx.Fail(path, "expected an enumeration value, found " + JsonTypeName(j));
    }
};

template <class V>
struct Codec<std::vector<V>> {
    static void Read(const Json& j, std::vector<V>& out, LoadContext& ctx, const JsonPath& path,
                     engine::Component* owner) {
        if (!j.is_array()) ctx.Fail(path, "expected an array, found " + JsonTypeName(j));
        out.assign(j.size(), V{});
        for (std::size_t i = 0; i < j.size(); ++i) {
            if constexpr (std::is_pointer_v<V>) {
                // References are bound later: bind by index into the vector, which no longer resizes.
                const JsonPath at = path.Index(i);
                ReadReference(j[i], out, i, ctx, at, owner);
            } else {
                const JsonPath at = path.Index(i);
                Codec<V>::Read(j[i], out[i], ctx, at, owner);
            }
        }
    }

private:
    static void ReadReference(const Json& j, std::vector<V>& out, std::size_t index, LoadContext& ctx,
                              const JsonPath& path, engine::Component* owner);
};

// A reference is a string path, or null for none.
template <>
struct Codec<engine::GameObject*> {
    static void Read(const Json& j, engine::GameObject*& out, LoadContext& ctx, const JsonPath& path,
                     engine::Component* owner) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail(path, "expected an object path, found " + JsonTypeName(j));
        ctx.Defer(owner, j.get<std::string>(), path, [&out](engine::GameObject& o) { out = &o; });
    }
};

template <class T>
struct Codec<T*, std::enable_if_t<std::is_base_of_v<engine::Component, T>>> {
    static void Read(const Json& j, T*& out, LoadContext& ctx, const JsonPath& path,
                     engine::Component* owner) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail(path, "expected an object path, found " + JsonTypeName(j));
        ctx.DeferComponent(
            owner, j.get<std::string>(), path,
            [&out](engine::GameObject& o, int& count) {
                auto all = o.GetComponents<T>();
                count = static_cast<int>(all.size());
                if (all.size() != 1) return false;
                out = all[0];
                return true;
            },
            TypeName());
    }

private:
    static std::string_view TypeName() {
        static const std::string name = engine::DemangledName(typeid(T));
        return name;
    }
};

template <class V>
void Codec<std::vector<V>>::ReadReference(const Json& j, std::vector<V>& out, std::size_t index,
                                          LoadContext& ctx, const JsonPath& path, engine::Component* owner) {
    Codec<V>::Read(j, out[index], ctx, path, owner);
}

// Events: a list of method bindings, each added as a persistent listener; the bound methods take no
// arguments, so an event's own arguments (a toggle's new state) are not passed on.
template <class... A>
struct Codec<engine::UiEvent<A...>> {
    static void Read(const Json& j, engine::UiEvent<A...>& out, LoadContext& ctx, const JsonPath& path,
                     engine::Component* owner) {
        if (!j.is_array()) ctx.Fail(path, "expected an array of method bindings, found " + JsonTypeName(j));
        for (std::size_t i = 0; i < j.size(); ++i) {
            const JsonPath at = path.Index(i);
            ctx.DeferCall(owner, j[i], at, [&out](std::function<void()> call) {
                out.AddPersistentListener([call = std::move(call)](A...) { call(); });
            });
        }
    }
};

// Records: any type with `static void Describe(layout::RecordFields<R>&)`.
template <class R>
requires requires(RecordFields<R>& f) {
    R::Describe(f);
}
struct Codec<R> {
    static void Read(const Json& j, R& out, LoadContext& ctx, const JsonPath& path,
                     engine::Component* owner) {
        if (!j.is_object()) ctx.Fail(path, "expected an object, found " + JsonTypeName(j));
        // Describe lists the same settings every time: it runs once per record type.
        static const RecordFields<R> fields = [] {
            RecordFields<R> f;
            R::Describe(f);
            return f;
        }();
        for (auto& [key, value] : j.items()) {
            const JsonPath at = path.Key(key);
            bool known = false;
            for (auto& field : fields.All()) {
                if (field.name != key) continue;
                field.read(out, value, ctx, at, owner);
                known = true;
            }
            if (!known) ctx.Fail(at, "unknown setting '" + key + "'");
        }
    }
};

}  // namespace layout
