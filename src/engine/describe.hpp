#pragma once
// Reflection: each component and record lists its fields and public operations by name.
// One list serves the scene loader (fields from data), button bindings (operations) and the
// console (get, call, spawn).
//
//   static void describe(engine::Describe<bullet>& d) {
//       d.field("speed", &bullet::speed);
//       d.op("setpowers", &handelpowers::setpowers);
//   }

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"
#include "engine/visual.hpp"

namespace engine {

class LoadContext;
struct Prefab;

// A handle to an object template.
struct Template {
    const Prefab* prefab = nullptr;
    explicit operator bool() const { return prefab != nullptr; }
};

// What instantiation needs to re-aim references inside a copied template.
struct Remap {
    Scene* scene;
    const std::vector<ObjectId>* nodes;  // template node index -> new object
};

// How one field type is read from scene data, shown, navigated and re-aimed.
class FieldCodec {
public:
    virtual ~FieldCodec() = default;
    virtual std::string expected() const = 0;
    virtual void load(void* field, const nlohmann::json& value, LoadContext& ctx) const = 0;
    // Console text: numbers, flags, strings; a label prints its text, an object its state.
    virtual std::string text(const void* field) const = 0;
    // The value as scene data writes it, for tools that compare a file's values with the
    // defaults; null for what has no plain value (references, templates, lists, bindings).
    virtual nlohmann::json value_json(const void* field) const;
    // Sets from console text; false when the text does not fit the type.
    virtual bool parse(void* field, std::string_view text) const {
        (void)field, (void)text;
        return false;
    }
    // Steps into a list element or record field; {nullptr, nullptr} when there is none.
    struct Step {
        void* field = nullptr;
        const FieldCodec* codec = nullptr;
    };
    virtual Step step(void* field, std::string_view key) const {
        (void)field, (void)key;
        return {};
    }
    virtual bool needs_remap() const { return false; }
    virtual void remap(void* field, const Remap& r) const { (void)field, (void)r; }
    // The template a field holds, for the console's spawn.
    virtual const Template* as_template(const void* field) const {
        (void)field;
        return nullptr;
    }
};

struct FieldInfo {
    std::string name;
    std::function<void*(void*)> address;  // self -> field
    const FieldCodec* codec;
    std::shared_ptr<const FieldCodec> owned;  // a codec made for this field alone
};

// The values a number field (or each part of a pair) may take, both ends included. Fields
// whose values reach the physics engine carry one, so that data can never drive it outside
// the sizes and speeds it is built for.
struct Limits {
    float min, max;
};
std::shared_ptr<const FieldCodec> limited_codec(const FieldCodec& base, Limits limits, int parts,
                                                bool integer = false);

using OpArg = std::variant<std::monostate, int, std::string, Ref<GameObject>>;
enum class OpArgKind { none, integer, text, object };

struct OpInfo {
    std::string name;
    OpArgKind arg = OpArgKind::none;
    std::function<void(void*, const OpArg&)> invoke;
};

// A short key for data that sets several fields of one type to the same value ("anchor" for
// both anchor corners). Scene files only; the console sees the fields themselves.
struct AliasInfo {
    std::string name;
    std::vector<std::string> fields;
};

struct TypeDescription {
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<AliasInfo> aliases;
    bool needs_remap = false;

    const FieldInfo* field(std::string_view name) const;
    const AliasInfo* alias(std::string_view name) const;
    const OpInfo* op(std::string_view name) const;
};

template <class T>
const FieldCodec& codec_for();

template <class C>
class Describe {
public:
    explicit Describe(TypeDescription& out) : out_(out) {}

    template <class F>
    Describe& field(std::string name, F C::*member) {
        return field(std::move(name), member, codec_for<F>());
    }
    // A field read another way than its type's own: names checked against a list, layers.
    template <class F>
    Describe& field(std::string name, F C::*member, const FieldCodec& codec) {
        out_.needs_remap = out_.needs_remap || codec.needs_remap();
        out_.fields.push_back(
            {std::move(name),
             [member](void* self) -> void* { return &(static_cast<C*>(self)->*member); }, &codec});
        return *this;
    }
    template <class F>
    Describe& field(std::string name, F C::*member, Limits limits) {
        static_assert(std::is_same_v<F, float> || std::is_same_v<F, Vec2> || std::is_same_v<F, int>,
                      "limits apply to numbers and pairs of numbers");
        auto codec = limited_codec(codec_for<F>(), limits, std::is_same_v<F, Vec2> ? 2 : 1,
                                   std::is_same_v<F, int>);
        out_.fields.push_back(
            {std::move(name),
             [member](void* self) -> void* { return &(static_cast<C*>(self)->*member); },
             codec.get(), codec});
        return *this;
    }
    Describe& alias(std::string name, std::vector<std::string> fields) {
        out_.aliases.push_back({std::move(name), std::move(fields)});
        return *this;
    }
    Describe& op(std::string name, void (C::*fn)()) {
        out_.ops.push_back({std::move(name), OpArgKind::none,
                            [fn](void* self, const OpArg&) { (static_cast<C*>(self)->*fn)(); }});
        return *this;
    }
    Describe& op(std::string name, void (C::*fn)(int)) {
        out_.ops.push_back({std::move(name), OpArgKind::integer, [fn](void* self, const OpArg& a) {
                                (static_cast<C*>(self)->*fn)(std::get<int>(a));
                            }});
        return *this;
    }
    Describe& op(std::string name, void (C::*fn)(const std::string&)) {
        out_.ops.push_back({std::move(name), OpArgKind::text, [fn](void* self, const OpArg& a) {
                                (static_cast<C*>(self)->*fn)(std::get<std::string>(a));
                            }});
        return *this;
    }
    Describe& op(std::string name, void (C::*fn)(GameObject*)) {
        out_.ops.push_back({std::move(name), OpArgKind::object, [fn](void* self, const OpArg& a) {
                                (static_cast<C*>(self)->*fn)(std::get<Ref<GameObject>>(a).get());
                            }});
        return *this;
    }

private:
    TypeDescription& out_;
};

// Plain records (lists of shop entries, skins) describe themselves the same way.
template <class T>
concept Record = requires(Describe<T>& d) {
    T::describe(d);
}
&&!std::is_base_of_v<Component, T>;

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {
    using element = T;
};

template <class T>
struct is_ref : std::false_type {};
template <class T>
struct is_ref<Ref<T>> : std::true_type {
    using target = T;
};

}  // namespace engine

#include "engine/codecs.hpp"
// Handles resolve through the scene; every user of a codec needs it.
#include "engine/scene.hpp"
