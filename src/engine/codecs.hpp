/*
 * Binds field types to codec objects that reach a field through an untyped address. codec_for
 * picks the codec at compile time, and description_of builds a type's field list once; the list
 * and record codecs call back into both, so nested types resolve recursively. Loading a reference
 * only queues its path in the load context, and the callback later stores a position inside the
 * template. After a template is copied, remap turns those positions into handles on the new
 * objects. Codecs hold nothing about the field they work on, so one instance can serve many
 * fields.
 */
#pragma once
// Field codecs for every type a component or record may describe. Included by describe.hpp.
// Only the declarations of the JSON library reach here: every component's source includes this,
// so whatever reads a JSON value lives in codecs.cpp.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

#include "engine/load_context.hpp"
#include "engine/object.hpp"
#include "engine/portable.hpp"
#include "engine/prefab.hpp"

namespace engine {

// A scoped enum declared without its enumerators is already a complete type with int underneath,
// so codec_for can match on it without the defining header.
enum class BodyType;
enum class ShapeKind;

// Shortest text that reads back as the same float: 0.04 prints 0.04.
std::string shortest_text(float v);

// The console's text for a reference: a label its text, anything else its object's state.
std::string ref_text(const GameObject* object);
// RefCodec::text also calls this with null, for a reference that resolves to nothing. An empty
// result for a live component makes it fall back to the state of the owning object.
std::string label_text(const Component* c);

// A JSON number as a float, or a load error when it does not fit one (1e39, 1e400).
float float_at(const nlohmann::json& v, const std::string& expected, LoadContext& ctx);

// Reads the fields of a record or component from scene data by its description.
std::string load_described(void* self, const TypeDescription& desc, const nlohmann::json& v,
                           LoadContext& ctx);

// Builds the description on first use and shares it afterwards. A record must not contain itself,
// even through a list: Describe::field asks the codec for needs_remap, which for a record calls
// description_of again while this static is still being initialised.
template <class R>
const TypeDescription& description_of() {
    static const TypeDescription desc = [] {
        TypeDescription d;
        // The builder keeps a reference to d, so it must not outlive this lambda.
        Describe<R> builder(d);
        R::describe(builder);
        return d;
    }();
    return desc;
}

namespace codec_detail {

// What the templates below read from a JSON value. A text that may be left out: null gives
// none; anything but a text fails the load.
const std::string* optional_text_at(const nlohmann::json& v, const std::string& expected,
                                    LoadContext& ctx);
// A list's length; anything but a list fails the load.
std::size_t list_size_at(const nlohmann::json& v, const std::string& expected, LoadContext& ctx);
const nlohmann::json& element_at(const nlohmann::json& list, std::size_t i);

class Vec2Codec final : public FieldCodec {
public:
    std::string expected() const override { return "[x, y]"; }
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override;
    std::string text(const void* f) const override;
    nlohmann::json value_json(const void* f) const override;
};

class ColorCodec final : public FieldCodec {
public:
    std::string expected() const override {
        return "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
    }
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override;
    std::string text(const void* f) const override;
    nlohmann::json value_json(const void* f) const override;
};

class ImageCodec final : public FieldCodec {
public:
    std::string expected() const override { return "an image path under assets/"; }
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override;
    std::string text(const void* f) const override { return static_cast<const Image*>(f)->path; }
    nlohmann::json value_json(const void* f) const override;
};

class SoundCodec final : public FieldCodec {
public:
    std::string expected() const override { return "a sound path under assets/"; }
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override;
    std::string text(const void* f) const override { return static_cast<const Sound*>(f)->path; }
    nlohmann::json value_json(const void* f) const override;
};

class TemplateCodec final : public FieldCodec {
public:
    std::string expected() const override { return "a template name"; }
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override;
    std::string text(const void* f) const override;
    // The base class answers null here, so a non-null result tells the caller that the field holds
    // a template handle.
    const Template* as_template(const void* f) const override {
        return static_cast<const Template*>(f);
    }
};

class BindingCodec final : public FieldCodec {
public:
    std::string expected() const override {
        return "{\"target\": object path, \"op\": operation, \"arg\": optional}";
    }
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override;
    // Shows the operation name alone; the target and the argument are left out.
    std::string text(const void* f) const override { return static_cast<const Binding*>(f)->op; }
    // A binding names a target object, so a description holding one gets its needs_remap flag set.
    bool needs_remap() const override { return true; }
    void remap(void* f, const Remap& r) const override;
};

// A text field whose value must be one of a few names.
class ChoiceCodec final : public FieldCodec {
public:
    // Works on std::string fields, since text() casts to that type. Describe::field stores only a
    // pointer to a codec passed in this way, so the instance must outlive the description that
    // uses it.
    explicit ChoiceCodec(std::vector<std::string> names) : names_(std::move(names)) {}
    std::string expected() const override;
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override;
    std::string text(const void* f) const override { return *static_cast<const std::string*>(f); }
    bool parse(void* f, std::string_view t) const override;
    nlohmann::json value_json(const void* f) const override;

private:
    std::vector<std::string> names_;
};

// Collision category and mask bits, written as layer names from the build list: one name, a
// list of names, or the bits as a whole number.
class LayersCodec final : public FieldCodec {
public:
    std::string expected() const override;
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override;
    // Prints the bits as one decimal number, not as layer names: a field with bits 1 and 4 set
    // shows 5.
    std::string text(const void* f) const override {
        return std::to_string(*static_cast<const int*>(f));
    }
    nlohmann::json value_json(const void* f) const override;
};

template <class T>
class RefCodec final : public FieldCodec {
public:
    std::string expected() const override { return "an object path"; }
    // A null value returns early and leaves the field as it was. Otherwise the path is queued, and
    // the field changes only when the callback runs with the node index found for it.
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override {
        const std::string* path = optional_text_at(v, expected(), ctx);
        if (!path) return;
        // The callback keeps this raw address, so the field must stay in place until the context
        // has run it. VectorCodec sizes its list before loading elements for that reason.
        auto* ref = static_cast<Ref<T>*>(f);
        const Prefab* prefab = &ctx.prefab();
        // The callback's result is an error text, and nullopt means success. The prefab is
        // captured by pointer and must still exist when the callback runs.
        ctx.defer_object(*path, [ref, prefab](std::uint32_t node) -> std::optional<std::string> {
            if constexpr (std::is_same_v<T, GameObject>) {
                (void)prefab;  // only a component's reference looks into the prefab
                *ref = Ref<T>::template_node(node, 0);
                return std::nullopt;
            } else {
                // Takes the first component that casts to T, so a T that is a base class also
                // matches derived ones. With components A, B, B and T = B, the reference stores
                // slot 1.
                auto& comps = prefab->nodes[node].components;
                for (std::size_t s = 0; s < comps.size(); ++s)
                    if (dynamic_cast<T*>(comps[s].get())) {
                        *ref = Ref<T>::template_node(node, static_cast<std::uint16_t>(s));
                        return std::nullopt;
                    }
                return "the object has no component of the expected kind";
            }
        });
    }
    std::string text(const void* f) const override {
        const auto& ref = *static_cast<const Ref<T>*>(f);
        if constexpr (std::is_same_v<T, GameObject>) {
            return ref_text(ref.get());
        } else {
            T* c = ref.get();
            // A label with text prints that text, and a null component returns whatever label_text
            // gave for it. The null test must come before the next line, which dereferences c.
            if (auto t = label_text(c); !t.empty() || !c) return t;
            return ref_text(&c->object());
        }
    }
    bool needs_remap() const override { return true; }
    void remap(void* f, const Remap& r) const override {
        auto& ref = *static_cast<Ref<T>*>(f);
        // Only a reference still in template form is re-aimed; others stay as they are. One to
        // template node 2 gets the object id at (*r.nodes)[2], so the node list must cover the
        // whole template.
        if (ref.in_template()) ref.aim(r.scene, (*r.nodes)[ref.node()]);
    }
};

// Elements are handled through their addresses, so std::vector<bool>, which packs its bits, cannot
// be a field type.
template <class E>
class VectorCodec final : public FieldCodec {
public:
    std::string expected() const override { return "a list of " + codec_for<E>().expected(); }
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override {
        const std::size_t n = list_size_at(v, expected(), ctx);
        auto& out = *static_cast<std::vector<E>*>(f);
        // Clearing first gives every element default values; resize alone would keep old elements,
        // and keys absent from the data would retain their earlier values. The full size is set
        // before the loop because growing later would move elements whose addresses deferred
        // references hold.
        out.clear();
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            PathScope at(ctx, std::to_string(i));
            codec_for<E>().load(&out[i], element_at(v, i), ctx);
        }
    }
    std::string text(const void* f) const override {
        auto& vec = *static_cast<const std::vector<E>*>(f);
        std::string s = "[";
        for (std::size_t i = 0; i < vec.size(); ++i)
            s += (i ? ", " : "") + codec_for<E>().text(&vec[i]);
        return s + "]";
    }
    Step step(void* f, std::string_view key) const override {
        auto& vec = *static_cast<std::vector<E>*>(f);
        std::size_t i = 0;
        auto [end, ec] = portable::from_chars(key.data(), key.data() + key.size(), i);
        // The whole key must be a number inside the list. In a list of three, "2" gives the last
        // element, while "3", "2x" and an empty key give an empty step.
        if (ec != std::errc() || end != key.data() + key.size() || i >= vec.size()) return {};
        return {&vec[i], &codec_for<E>()};
    }
    // Depends on the element type alone, so an empty list of references still answers true.
    bool needs_remap() const override { return codec_for<E>().needs_remap(); }
    void remap(void* f, const Remap& r) const override {
        for (auto& e : *static_cast<std::vector<E>*>(f))
            codec_for<E>().remap(&e, r);
    }
};

template <class R>
class RecordCodec final : public FieldCodec {
public:
    std::string expected() const override { return "an object with fields"; }
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override {
        load_described(f, description_of<R>(), v, ctx);
    }
    std::string text(const void* f) const override {
        std::string s = "{";
        bool first = true;
        for (auto& fi : description_of<R>().fields) {
            // The address function takes a mutable pointer, hence the const_cast; text() receives
            // the field as const again. A record with fields a and b prints as {a=1, b=2}.
            s += (first ? "" : ", ") + fi.name + "=" +
                 fi.codec->text(fi.address(const_cast<void*>(f)));
            first = false;
        }
        return s + "}";
    }
    Step step(void* f, std::string_view key) const override {
        // The returned address points into the record itself, so a further step or a parse acts on
        // the live field.
        if (auto* fi = description_of<R>().field(key)) return {fi->address(f), fi->codec};
        return {};
    }
    // The flag was gathered while describe() ran, and is true once one field's codec needs
    // remapping.
    bool needs_remap() const override { return description_of<R>().needs_remap; }
    void remap(void* f, const Remap& r) const override {
        // Visits fields without references too; for those the base class remap does nothing.
        for (auto& fi : description_of<R>().fields)
            fi.codec->remap(fi.address(f), r);
    }
};

}  // namespace codec_detail

// Numbers, flags and text.
template <class T>
const FieldCodec& scalar_codec();
const FieldCodec& body_type_codec();
const FieldCodec& shape_codec();
const FieldCodec& align_codec();

// The function-local statics last until the program ends, so descriptions and steps can keep plain
// pointers to them. A new field type needs a branch here, unless it is a record, which qualifies
// by having a static describe.
template <class T>
const FieldCodec& codec_for() {
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                  std::is_same_v<T, std::string>) {
        return scalar_codec<T>();
    } else if constexpr (std::is_same_v<T, Vec2>) {
        static const codec_detail::Vec2Codec c;
        return c;
    } else if constexpr (std::is_same_v<T, Color>) {
        static const codec_detail::ColorCodec c;
        return c;
    } else if constexpr (std::is_same_v<T, Image>) {
        static const codec_detail::ImageCodec c;
        return c;
    } else if constexpr (std::is_same_v<T, Sound>) {
        static const codec_detail::SoundCodec c;
        return c;
    } else if constexpr (std::is_same_v<T, Template>) {
        static const codec_detail::TemplateCodec c;
        return c;
    } else if constexpr (std::is_same_v<T, Binding>) {
        static const codec_detail::BindingCodec c;
        return c;
    } else if constexpr (std::is_same_v<T, BodyType>) {
        return body_type_codec();
    } else if constexpr (std::is_same_v<T, ShapeKind>) {
        return shape_codec();
    } else if constexpr (std::is_same_v<T, Align>) {
        return align_codec();
    } else if constexpr (is_ref<T>::value) {
        static const codec_detail::RefCodec<typename is_ref<T>::target> c;
        return c;
    } else if constexpr (is_vector<T>::value) {
        // The element type comes back through codec_for: a std::vector<Ref<T>> lands here first,
        // then each element uses the reference branch.
        static const codec_detail::VectorCodec<typename is_vector<T>::element> c;
        return c;
    } else if constexpr (Record<T>) {
        // Record excludes types derived from Component, so a component held by value as a field
        // ends in the assertion below.
        static const codec_detail::RecordCodec<T> c;
        return c;
    } else {
        // The condition depends on T so that it fires only when this branch is instantiated; a
        // plain false could reject the template itself.
        static_assert(sizeof(T) == 0, "no codec for this field type");
    }
}

}  // namespace engine
