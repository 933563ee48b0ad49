/*
 * Moves values between JSON, text and the fields of C++ objects. load_described walks the keys of
 * a JSON object, finds the field each one names and hands the field's address to its codec, which
 * casts it to the type it serves. A codec's load reports trouble through the LoadContext, and the
 * code after ctx.fail counts on it not returning; parse reads plain text and answers false
 * instead. text and value_json go the other way. Bindings name other objects, so their targets are
 * found by a callback given to the context, and remap later aims them at scene nodes.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/describe.hpp"
#include "engine/physics.hpp"
#include "engine/portable.hpp"
#include "engine/prefab.hpp"
#include "engine/registry.hpp"

namespace engine {

// The fewest digits that read back as the same float, so 0.1f shows as 0.1 and not as its long
// double expansion.
std::string shortest_text(float v) {
    char buf[32];
    auto [end, ec] = portable::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

// Returns a pointer into the description, or null for an unknown name; of two equal names the
// first wins. alias and op search the same way.
const FieldInfo* TypeDescription::field(std::string_view name) const {
    for (auto& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

const AliasInfo* TypeDescription::alias(std::string_view name) const {
    for (auto& a : aliases)
        if (a.name == name) return &a;
    return nullptr;
}

// A codec that does not override this shows its field as JSON null.
nlohmann::json FieldCodec::value_json(const void* field) const {
    (void)field;
    return nullptr;
}

const OpInfo* TypeDescription::op(std::string_view name) const {
    for (auto& o : ops)
        if (o.name == name) return &o;
    return nullptr;
}

namespace codec_detail {

// One body serves bool, int, float and string, with the branch picked at compile time. bool comes
// first in each chain because C++ counts it as an integral type, and it would otherwise be read as
// a number.
template <class T>
class Scalar final : public FieldCodec {
public:
    std::string expected() const override {
        if constexpr (std::is_same_v<T, bool>)
            return "true or false";
        else if constexpr (std::is_integral_v<T>)
            return "an integer";
        else if constexpr (std::is_floating_point_v<T>)
            return "a number";
        else
            return "a string";
    }
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override {
        T& out = *static_cast<T*>(f);
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean()) ctx.fail(expected(), v);
            out = v.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            // A number written with a fraction is refused even when it is whole: 3.0 is not an
            // integer to the JSON library.
            if (!v.is_number_integer()) ctx.fail(expected(), v);
            auto n = v.get<std::int64_t>();
            if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
                ctx.fail("an integer in range", v);
            out = static_cast<T>(n);
        } else if constexpr (std::is_floating_point_v<T>) {
            out = float_at(v, expected(), ctx);
        } else {
            if (!v.is_string()) ctx.fail(expected(), v);
            out = v.get<std::string>();
        }
    }
    std::string text(const void* f) const override {
        const T& v = *static_cast<const T*>(f);
        if constexpr (std::is_same_v<T, bool>)
            return v ? "true" : "false";
        else if constexpr (std::is_integral_v<T>)
            return std::to_string(v);
        else if constexpr (std::is_floating_point_v<T>)
            return shortest_text(static_cast<float>(v));
        else
            return v;
    }
    nlohmann::json value_json(const void* f) const override { return *static_cast<const T*>(f); }
    bool parse(void* f, std::string_view t) const override {
        T& out = *static_cast<T*>(f);
        if constexpr (std::is_same_v<T, bool>) {
            if (t != "true" && t != "false") return false;
            out = t == "true";
            return true;
        } else if constexpr (std::is_arithmetic_v<T>) {
            // Read into a local, so text that fails leaves the field as it was. "12px" fails
            // because reading stops before the end of the text.
            T v{};
            auto [end, ec] = portable::from_chars(t.data(), t.data() + t.size(), v);
            if (ec != std::errc() || end != t.data() + t.size()) return false;
            if constexpr (std::is_floating_point_v<T>)
                if (!std::isfinite(v)) return false;  // "inf" and "nan" read as numbers
            out = v;
            return true;
        } else {
            out = std::string(t);
            return true;
        }
    }
};

template <class E>
class EnumCodec final : public FieldCodec {
public:
    using Names = std::vector<std::pair<std::string, E>>;
    explicit EnumCodec(Names names) : names_(std::move(names)) {}
    std::string expected() const override {
        std::string s = "one of";
        for (auto& [n, e] : names_)
            s += " \"" + n + "\"";
        return s;
    }
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override {
        // Names match exactly, letter case included. A value that is not a string and a string
        // that is no name both fall through to the same failure.
        if (v.is_string())
            for (auto& [n, e] : names_)
                if (v.get<std::string>() == n) {
                    *static_cast<E*>(f) = e;
                    return;
                }
        ctx.fail(expected(), v);
    }
    std::string text(const void* f) const override {
        for (auto& [n, e] : names_)
            if (*static_cast<const E*>(f) == e) return n;
        // A value absent from the table still gets a text, but not one that the tables below would
        // load.
        return "?";
    }
    nlohmann::json value_json(const void* f) const override { return text(f); }

private:
    Names names_;
};

}  // namespace codec_detail

template <class T>
const FieldCodec& scalar_codec() {
    // One instance per type, made on first use and kept until the program ends, so a reference to
    // it may be stored, as LimitedCodec does with its base.
    static const codec_detail::Scalar<T> c;
    return c;
}
// The template's body is only in this source file, so a further scalar type needs its own line
// here or its users will not link.
template const FieldCodec& scalar_codec<int>();
template const FieldCodec& scalar_codec<float>();
template const FieldCodec& scalar_codec<bool>();
template const FieldCodec& scalar_codec<std::string>();

const FieldCodec& body_type_codec() {
    // The name "static" maps to the enumerator fixed, since static is a C++ keyword and cannot be
    // one.
    static const codec_detail::EnumCodec<BodyType> c({{"dynamic", BodyType::dynamic},
                                                      {"kinematic", BodyType::kinematic},
                                                      {"static", BodyType::fixed},
                                                      {"projectile", BodyType::projectile}});
    return c;
}

const FieldCodec& shape_codec() {
    static const codec_detail::EnumCodec<ShapeKind> c(
        {{"circle", ShapeKind::circle}, {"box", ShapeKind::box}});
    return c;
}

const FieldCodec& align_codec() {
    static const codec_detail::EnumCodec<Align> c(
        {{"left", Align::left}, {"center", Align::center}, {"right", Align::right}});
    return c;
}

std::string load_described(void* self, const TypeDescription& desc, const nlohmann::json& v,
                           LoadContext& ctx) {
    if (!v.is_object()) ctx.fail("an object with fields", v);
    for (auto& [key, value] : v.items()) {
        // "type" is no field of the object; without this skip it would be reported as an unknown
        // name.
        if (key == "type") continue;
        // Declared outside the try, so the key is still part of the path when the catch below asks
        // keep_going.
        PathScope at(ctx, key);
        try {
            // An alias loads one JSON value into several fields and is looked up before a field of
            // the same name. The names it lists must be fields of this description.
            if (const AliasInfo* a = desc.alias(key)) {
                for (auto& name : a->fields) {
                    const FieldInfo* f = desc.field(name);
                    f->codec->load(f->address(self), value, ctx);
                }
                continue;
            }
            const FieldInfo* f = desc.field(key);
            if (!f) ctx.fail("expected a known field name; \"" + key + "\" is not one");
            f->codec->load(f->address(self), value, ctx);
        } catch (const DataError& e) {
            // When the context agrees to go on, the error costs only this key and the rest are
            // still loaded; otherwise it goes on to the caller.
            if (!ctx.keep_going(e)) throw;
        }
    }
    return {};
}

float float_at(const nlohmann::json& v, const std::string& expected, LoadContext& ctx) {
    if (!v.is_number()) ctx.fail(expected, v);
    double d = v.get<double>();
    // Tested as a double, before narrowing: 1e39 is a fine double but above the largest float,
    // about 3.4e38, and that conversion would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        ctx.fail("a number within the range of a float", v);
    return static_cast<float>(d);
}

namespace {
// Wraps another codec and adds a range. The field must be a single int, or as many floats in a row
// as parts says, because fits reads the memory that way.
class LimitedCodec final : public FieldCodec {
public:
    LimitedCodec(const FieldCodec& base, Limits limits, int parts, bool integer)
        : base_(base), limits_(limits), parts_(parts), integer_(integer) {}
    std::string expected() const override {
        // Whole limits lose their decimals and others keep the shortest form, so 0 and 0.5 read as
        // "a number from 0 to 0.5".
        auto shown = [](float v) {
            return v == std::trunc(v) ? std::to_string(static_cast<long long>(v))
                                      : shortest_text(v);
        };
        return (parts_ == 1 ? (integer_ ? "a whole number from " : "a number from ")
                            : "[x, y], each from ") +
               shown(limits_.min) + " to " + shown(limits_.max);
    }
    void load(void* f, const nlohmann::json& v, LoadContext& ctx) const override {
        base_.load(f, v, ctx);
        // The range is tested on the stored field, so the base has to load first; whatever form of
        // JSON it takes, the test is the same.
        if (!fits(f)) ctx.fail(expected(), v);
    }
    std::string text(const void* f) const override { return base_.text(f); }
    nlohmann::json value_json(const void* f) const override { return base_.value_json(f); }
    bool parse(void* f, std::string_view t) const override {
        Vec2 scratch;  // room for either kind of field
        // Unlike load, this tries the text on the scratch value and copies it only when it fits,
        // so a refused text leaves the field alone.
        if (!base_.parse(&scratch, t) || !fits(&scratch)) return false;
        // Copies one or two floats' worth of bytes; an int field goes the same way, as one part of
        // the same size.
        std::memcpy(f, &scratch, sizeof(float) * static_cast<std::size_t>(parts_));
        return true;
    }

private:
    bool fits(const void* f) const {
        if (integer_) {
            // A double holds every 32-bit int exactly. As a float, 16777217 would round to
            // 16777216 and could pass a limit it exceeds.
            const auto n = static_cast<double>(*static_cast<const int*>(f));
            return n >= limits_.min && n <= limits_.max;
        }
        const auto* v = static_cast<const float*>(f);
        // The test is written as "not inside" because NaN fails both comparisons and so is
        // refused.
        for (int i = 0; i < parts_; ++i)
            if (!(v[i] >= limits_.min && v[i] <= limits_.max)) return false;
        return true;
    }
    // Held by reference: the base codec must outlive this one, as the function-static codecs do.
    const FieldCodec& base_;
    Limits limits_;
    int parts_;
    bool integer_;
};
}  // namespace

// integer goes with one part, since fits looks at a single int then and ignores parts.
std::shared_ptr<const FieldCodec> limited_codec(const FieldCodec& base, Limits limits, int parts,
                                                bool integer) {
    return std::make_shared<LimitedCodec>(base, limits, parts, integer);
}

// The text tells whether the object is active in the hierarchy, not which object it is.
std::string ref_text(const GameObject* o) {
    if (!o) return "<none>";
    return o->active_in_hierarchy() ? "true" : "false";
}

// A null component is fine: dynamic_cast of null gives null, and the result is the empty text.
std::string label_text(const Component* c) {
    if (auto* l = dynamic_cast<const Label*>(c)) return l->text;
    if (auto* w = dynamic_cast<const WorldLabel*>(c)) return w->text;
    return {};
}

namespace codec_detail {

namespace {
// The caller checks the array's size first, because indexing a const JSON array past its end is
// undefined. A non-number is reported with the whole array, a number out of range with just that
// element.
float number_at(const nlohmann::json& v, std::size_t i, LoadContext& ctx, const FieldCodec& c) {
    if (!v[i].is_number()) ctx.fail(c.expected(), v);
    return float_at(v[i], c.expected(), ctx);
}

int hex_digit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Asset paths stay inside assets/: relative, no "..", no odd characters.
bool safe_relative_path(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    // Running on while start equals the size catches a trailing slash: for "a/" the second round
    // starts at 2, finds an empty part and refuses the path. Dots count only as a whole part, so
    // "a..b.png" passes.
    while (start <= p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    for (char ch : p)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '/' || ch == '_' || ch == '-' ||
              ch == '.'))
            return false;
    return true;
}

void load_asset_path(std::string& out, const nlohmann::json& v, LoadContext& ctx,
                     const FieldCodec& c) {
    // null keeps the path the field already has; TemplateCodec and BindingCodec treat it the same
    // way.
    if (v.is_null()) return;
    if (!v.is_string() || !safe_relative_path(v.get<std::string>())) ctx.fail(c.expected(), v);
    out = v.get<std::string>();
    ctx.check_asset(out);
}
}  // namespace

// Both numbers are read before the field is assigned, so a bad second one leaves the old value
// whole.
void Vec2Codec::load(void* f, const nlohmann::json& v, LoadContext& ctx) const {
    if (!v.is_array() || v.size() != 2) ctx.fail(expected(), v);
    *static_cast<Vec2*>(f) = {number_at(v, 0, ctx, *this), number_at(v, 1, ctx, *this)};
}

nlohmann::json Vec2Codec::value_json(const void* f) const {
    auto& p = *static_cast<const Vec2*>(f);
    return {p.x, p.y};
}

std::string Vec2Codec::text(const void* f) const {
    auto& p = *static_cast<const Vec2*>(f);
    return shortest_text(p.x) + " " + shortest_text(p.y);
}

void ColorCodec::load(void* f, const nlohmann::json& v, LoadContext& ctx) const {
    Color& c = *static_cast<Color*>(f);
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        c = {number_at(v, 0, ctx, *this), number_at(v, 1, ctx, *this), number_at(v, 2, ctx, *this),
             v.size() == 4 ? number_at(v, 3, ctx, *this) : 1.0f};
        return;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Starts at 1 so that the seven-character form, which has no alpha digits, comes out
            // opaque.
            float ch[4] = {1, 1, 1, 1};
            bool ok = true;
            // Each round reads the two digits after position i. In "#ff8000", i = 2 reads "80",
            // which is 128, and sets ch[1] to 128 / 255, about 0.502.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
                ok = ok && hi >= 0 && lo >= 0;
                // A bad digit makes this number meaningless, but ok is then false and the color is
                // not assigned.
                ch[i / 2] = (hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                c = {ch[0], ch[1], ch[2], ch[3]};
                return;
            }
        }
    }
    ctx.fail(expected(), v);
}

std::string ColorCodec::text(const void* f) const {
    auto& c = *static_cast<const Color*>(f);
    return shortest_text(c.r) + " " + shortest_text(c.g) + " " + shortest_text(c.b) + " " +
           shortest_text(c.a);
}

nlohmann::json ColorCodec::value_json(const void* f) const {
    auto& c = *static_cast<const Color*>(f);
    return {c.r, c.g, c.b, c.a};
}

std::string ChoiceCodec::expected() const {
    std::string s = "one of";
    for (auto& n : names_)
        s += " \"" + n + "\"";
    return s;
}

// Goes through parse, so JSON and plain text accept the same names. The field holds the chosen
// name itself as a string, with no enum behind it.
void ChoiceCodec::load(void* f, const nlohmann::json& v, LoadContext& ctx) const {
    if (!v.is_string() || !parse(f, v.get<std::string>())) ctx.fail(expected(), v);
}

bool ChoiceCodec::parse(void* f, std::string_view t) const {
    for (auto& n : names_)
        if (n == t) {
            *static_cast<std::string*>(f) = n;
            return true;
        }
    return false;
}

std::string LayersCodec::expected() const {
    return "a layer name, a list of layer names or a bit mask from 0 to 65535";
}

void LayersCodec::load(void* f, const nlohmann::json& v, LoadContext& ctx) const {
    int& out = *static_cast<int*>(f);
    if (v.is_number_integer()) {
        auto n = v.get<std::int64_t>();
        // A mask has 16 bits; a number is taken as it stands, without checking that its bits have
        // named layers.
        if (n < 0 || n > 0xFFFF) ctx.fail(expected(), v);
        out = static_cast<int>(n);
        return;
    }
    auto bit_of = [&](const nlohmann::json& name) {
        if (!name.is_string()) ctx.fail(expected(), v);
        // Zero means the name is unknown, so a known layer has to have a non-zero bit.
        int bit = ctx.layer_bit(name.get<std::string>());
        if (!bit)
            ctx.fail("expected a layer named in scenes/build.json (" + ctx.layer_names() + "); \"" +
                     name.get<std::string>() + "\" is not one");
        return bit;
    };
    if (v.is_string()) {
        out = bit_of(v);
        return;
    }
    if (!v.is_array()) ctx.fail(expected(), v);
    // Gathered apart and stored at the end, so a bad name halfway leaves the field unchanged. Bits
    // 1 and 4 give 5, a repeated name adds nothing, and an empty list gives 0.
    int bits = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        PathScope at(ctx, std::to_string(i));
        bits |= bit_of(v[i]);
    }
    out = bits;
}

void ImageCodec::load(void* f, const nlohmann::json& v, LoadContext& ctx) const {
    load_asset_path(static_cast<Image*>(f)->path, v, ctx, *this);
}

void SoundCodec::load(void* f, const nlohmann::json& v, LoadContext& ctx) const {
    load_asset_path(static_cast<Sound*>(f)->path, v, ctx, *this);
}

void TemplateCodec::load(void* f, const nlohmann::json& v, LoadContext& ctx) const {
    if (v.is_null()) return;
    if (!v.is_string()) ctx.fail(expected(), v);
    *static_cast<Template*>(f) = ctx.find_template(v.get<std::string>());
}

std::string TemplateCodec::text(const void* f) const {
    auto* t = static_cast<const Template*>(f);
    return t->prefab ? t->prefab->name : "<none>";
}

void BindingCodec::load(void* f, const nlohmann::json& v, LoadContext& ctx) const {
    if (v.is_null()) return;
    // The contains tests come first because [] on a const JSON object with an absent key is
    // undefined.
    if (!v.is_object() || !v.contains("target") || !v.contains("op") || !v["target"].is_string() ||
        !v["op"].is_string())
        ctx.fail(expected(), v);
    // Other keys are refused, so a slip such as "args" is reported instead of leaving the
    // operation without its argument.
    for (auto& [key, value] : v.items())
        if (key != "target" && key != "op" && key != "arg") {
            PathScope at(ctx, key);
            ctx.fail("expected one of \"target\", \"op\", \"arg\"; \"" + key + "\" is not one");
        }
    auto* b = static_cast<Binding*>(f);
    b->op = v["op"].get<std::string>();
    // Stays none when there is no "arg"; the callback below compares it with the kind the
    // operation declares.
    OpArgKind kind = OpArgKind::none;
    if (v.contains("arg")) {
        PathScope at(ctx, "arg");
        const auto& a = v["arg"];
        if (a.is_number_integer()) {
            kind = OpArgKind::integer;
            b->arg = a.get<int>();
        } else if (a.is_string() && a.get<std::string>().rfind("object:", 0) == 0) {
            // The prefix decides between a reference and a text, so a text argument cannot begin
            // with "object:". It is seven characters long: "object:Tank" passes on "Tank".
            kind = OpArgKind::object;
            // The variant must hold a reference before std::get takes its address, or std::get
            // throws.
            b->arg = Ref<GameObject>();
            codec_for<Ref<GameObject>>().load(&std::get<Ref<GameObject>>(b->arg),
                                              a.get<std::string>().substr(7), ctx);
        } else if (a.is_string()) {
            kind = OpArgKind::text;
            b->arg = a.get<std::string>();
        } else {
            ctx.fail("an integer, a text or \"object:PATH\"", a);
        }
    }
    const Prefab* prefab = &ctx.prefab();
    std::string op = b->op;
    // The callback keeps b and prefab as pointers, so both must still be in place when the context
    // runs it. It gets the target's node index and returns an error text, or nothing on success.
    ctx.defer_object(v["target"].get<std::string>(),
                     [b, prefab, op, kind](std::uint32_t node) -> std::optional<std::string> {
                         auto& comps = prefab->nodes[node].components;
                         for (std::size_t s = 0; s < comps.size(); ++s) {
                             const OpInfo* info = comps[s]->type()->description->op(op);
                             if (!info) continue;
                             // The first component that has the operation decides: if its argument
                             // kind differs, the binding fails and later components are not tried.
                             if (info->arg != kind)
                                 return "operation \"" + op + "\" takes another kind of argument";
                             b->target =
                                 Ref<Component>::template_node(node, static_cast<std::uint16_t>(s));
                             return std::nullopt;
                         }
                         return "no component of that object has an operation \"" + op + "\"";
                     });
}

void BindingCodec::remap(void* f, const Remap& r) const {
    auto* b = static_cast<Binding*>(f);
    // Only references that still point into the template are moved, through the table from
    // template node index to scene node; the others stay as they are. An integer or text argument
    // makes get_if return null and is skipped.
    if (b->target.in_template()) b->target.aim(r.scene, (*r.nodes)[b->target.node()]);
    if (auto* ref = std::get_if<Ref<GameObject>>(&b->arg); ref && ref->in_template())
        ref->aim(r.scene, (*r.nodes)[ref->node()]);
}

nlohmann::json ImageCodec::value_json(const void* f) const {
    return text(f);
}

nlohmann::json SoundCodec::value_json(const void* f) const {
    return text(f);
}

nlohmann::json ChoiceCodec::value_json(const void* f) const {
    return *static_cast<const std::string*>(f);
}

// Gives the mask as a number even when names were loaded; load accepts that number again.
nlohmann::json LayersCodec::value_json(const void* f) const {
    return *static_cast<const int*>(f);
}

// The pointer refers to the string inside v, so it is good only while v exists unchanged. Null
// means the JSON value was null, which differs from an empty string.
const std::string* optional_text_at(const nlohmann::json& v, const std::string& expected,
                                    LoadContext& ctx) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) ctx.fail(expected, v);
    return &v.get_ref<const std::string&>();
}

std::size_t list_size_at(const nlohmann::json& v, const std::string& expected, LoadContext& ctx) {
    if (!v.is_array()) ctx.fail(expected, v);
    return v.size();
}

// No bounds check is made: i must be below what list_size_at returned for the same list.
const nlohmann::json& element_at(const nlohmann::json& list, std::size_t i) {
    return list[i];
}

}  // namespace codec_detail
}  // namespace engine
