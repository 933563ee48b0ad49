/*
 * Turns the JSON files under the data directory into prefabs, read on first use and kept by build
 * index or template name. A FileLoader walks one document, fills the nodes and tracks its place
 * for messages; paths to other objects are put aside and resolved once the whole document, with
 * its included parts, is read. Naming a template starts a nested loader for that file. An ordinary
 * load throws at the first fault, while check() sets faults_ so that the same loaders note a fault
 * and go on.
 */
#include "engine/library.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/json_text.hpp"
#include "engine/physics.hpp"
#include "engine/registry.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Keeps a quoted value to 60 characters in a message: one of 61 becomes its first 57 and three
// dots.
std::string short_json(const nlohmann::json& v) {
    std::string s = v.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// Names are joined to directories to make file paths, and with neither dot nor slash allowed a
// name cannot lead out of its directory. The casts matter because the character tests are
// undefined for negative char values.
bool valid_name(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::islower(static_cast<unsigned char>(c)) ||
              std::isdigit(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            return false;
    return true;
}

// The file is opened by path, but messages name it by shown, which is relative to the data
// directory. Every parse failure leaves here as a DataError, the one type that guarded() and
// check() catch.
nlohmann::json read_json(const fs::path& path, const std::string& shown) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(shown + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return parse_json(text.str());
    } catch (const DataError& e) {
        // The parser's message already starts with the JSON pointer, so only the file name has to
        // go in front.
        throw DataError(shown + ": " + e.what());
    } catch (const nlohmann::json::exception& e) {
        // Broken syntax, or a number beyond a double ("1e400"). The library's text names the
        // line and column of a syntax fault; its leading "[json.exception...] " tag goes.
        std::string what = e.what();
        auto tag = what.find("] ");
        throw DataError(
            shown + ": bad JSON: " +
            (what.front() == '[' && tag != std::string::npos ? what.substr(tag + 2) : what));
    }
}
}  // namespace

// Reads one file into a prefab; keeps the JSON pointer of what it is reading for messages.
class FileLoader final : public LoadContext {
public:
    // Both references are kept, so the library and the prefab must outlive the loader.
    FileLoader(SceneLibrary& lib, Prefab& out, std::string shown)
        : lib_(lib), out_(out), shown_(std::move(shown)) {}

    // Paths are resolved only after all objects are in, because a component may name an object
    // that comes later in the file or sits in another part.
    void read_scene(const nlohmann::json& doc) {
        read_scene_part(doc, 0);
        resolve();
    }

    // A template document is itself one object, so its prefab gets exactly one root; find_path
    // relies on that.
    void read_template(const nlohmann::json& doc) {
        out_.roots.push_back(read_object(doc, ObjectId::kNone));
        resolve();
    }

    [[noreturn]] void fail(const std::string& expected, const nlohmann::json& got) override {
        fail("expected " + expected + ", got " + short_json(got));
    }
    [[noreturn]] void fail(const std::string& message) override {
        throw DataError(shown_ + ": " + pointer() + ": " + message);
    }
    // With faults_ null, as in an ordinary load, this returns false and the caller throws. During
    // check() the text is noted and the caller passes over the faulty piece.
    bool keep_going(const DataError& fault) override {
        if (!lib_.faults_) return false;
        lib_.faults_->push_back(fault.what());
        return true;
    }
    // A layer's place in the build list is its bit: the third name gives 1 << 2 = 4. An unknown
    // name gives 0, which no declared layer has.
    int layer_bit(std::string_view name) const override {
        for (std::size_t i = 0; i < lib_.layers_.size(); ++i)
            if (lib_.layers_[i] == name) return 1 << i;
        return 0;
    }
    std::string layer_names() const override {
        std::string s;
        for (auto& n : lib_.layers_)
            s += (s.empty() ? "" : ", ") + n;
        return s.empty() ? "none declared" : s;
    }
    void push(std::string_view key) override { path_.emplace_back(key); }
    void pop() override { path_.pop_back(); }
    // The name is checked before it becomes part of a file path. The library reads the template
    // with a loader of its own, so this loader's place in its file is not disturbed.
    Template find_template(const std::string& name) override {
        if (!valid_name(name)) fail("a template name (lower-case letters, digits, _ and -)", name);
        return lib_.find_template(name);
    }
    // With the error code passed in, a file system error does not throw but counts as a missing
    // file and gets the same message.
    void check_asset(const std::string& path) override {
        std::error_code ec;
        if (!fs::is_regular_file(lib_.data_dir_ / "assets" / path, ec))
            fail("a file under assets/; \"" + path + "\" does not exist");
    }
    // The place is turned into text now, since path_ will have moved on by the time resolve()
    // reports a fault.
    void defer_object(const std::string& path, Resolver resolve) override {
        deferred_.push_back({path, std::move(resolve), shown_ + ": " + pointer()});
    }
    const Prefab& prefab() const override { return out_; }

private:
    // Runs one read; a fault in it ends the load, or while checking is noted and passed over.
    template <class F>
    void guarded(F read) {
        // Wrapped around single list items and keys, so that during a check one bad entry costs
        // only itself and its neighbours are still read.
        try {
            read();
        } catch (const DataError& e) {
            if (!keep_going(e)) throw;
        }
    }

    // A scene file may name further files under scenes/ whose objects join it, so that a big
    // scene can be kept in parts; paths between the parts resolve as in one file.
    void read_scene_part(const nlohmann::json& doc, int depth) {
        if (!doc.is_object()) fail("an object with \"objects\"", doc);
        // The JSON library iterates an object's keys in sorted order, not file order. "include"
        // therefore comes before "objects", and the roots of the parts stand ahead of the file's
        // own.
        for (auto& [key, value] : doc.items()) {
            PathScope at(*this, key);
            if (key == "objects") {
                if (!value.is_array()) fail("a list of objects", value);
                for (std::size_t i = 0; i < value.size(); ++i) {
                    PathScope item(*this, std::to_string(i));
                    const auto& object = value[i];
                    guarded([&] { out_.roots.push_back(read_object(object, ObjectId::kNone)); });
                }
            } else if (key == "include") {
                if (!value.is_array()) fail("a list of scene part file names", value);
                for (std::size_t i = 0; i < value.size(); ++i) {
                    PathScope item(*this, std::to_string(i));
                    const auto& f = value[i];
                    std::string name = f.is_string() ? f.get<std::string>() : "";
                    // The scene file has depth 0, so a file at depth 4 may still name a part and
                    // one at depth 5 may not. The limit also ends a part that includes itself,
                    // with a fault instead of endless recursion.
                    if (depth > 4 || !part_name(name))
                        fail(
                            "a scene part such as \"level_hud.json\" (no folders, at most five "
                            "levels of parts)",
                            f);
                    std::string shown = "scenes/" + name;
                    guarded([&] {
                        // Read before the switch to the part's name: a failure here already
                        // carries that name, and shown is moved away on the next line.
                        auto part = read_json(lib_.data_dir_ / "scenes" / name, shown);
                        InFile in_part(*this, std::move(shown));
                        read_scene_part(part, depth + 1);
                    });
                }
            } else {
                fail("expected \"objects\" or \"include\"; \"" + key + "\" is not a known key");
            }
        }
    }

    // Reads another file for a while; the place in the including file comes back after it,
    // also when the part turns out broken.
    class InFile {
    public:
        // Takes over the including file's name and path and starts the new file with an empty
        // path, so that pointers in messages count from that file's own top.
        InFile(FileLoader& l, std::string shown)
            : l_(l), shown_(std::exchange(l.shown_, std::move(shown))), path_(std::move(l.path_)) {
            l_.path_.clear();
        }
        // Runs during unwinding too, so a fault caught further up is followed by messages with the
        // right file and place.
        ~InFile() {
            l_.shown_ = std::move(shown_);
            l_.path_ = std::move(path_);
        }
        // A copy would put the saved place back a second time, with strings already moved out.
        InFile(const InFile&) = delete;
        InFile& operator=(const InFile&) = delete;

    private:
        FileLoader& l_;
        std::string shown_;
        std::vector<std::string> path_;
    };

    // Needs at least one character before the extension: "a.json" passes, ".json" does not.
    static bool part_name(const std::string& name) {
        return name.size() > 5 && name.substr(name.size() - 5) == ".json" &&
               valid_name(name.substr(0, name.size() - 5));
    }

    // An object path waiting for resolve(), with the callback that receives the node's index and
    // the message prefix of the place that named it.
    struct Deferred {
        std::string path;
        Resolver resolve;
        std::string where;
    };

    std::string pointer() const {
        std::string p;
        for (auto& k : path_)
            p += "/" + k;
        return p.empty() ? "/" : p;
    }

    // Positions and scales reach the physics, so they are held to its limits.
    Vec2 vec2(const nlohmann::json& v, Limits limits) {
        Vec2 out;
        limited_codec(codec_for<Vec2>(), limits, 2)->load(&out, v, *this);
        return out;
    }

    // Appends the node before reading its keys, so a parent's index is always lower than its
    // children's. The object is passed on as an index because reading children appends more nodes,
    // which may move those already there.
    std::uint32_t read_object(const nlohmann::json& v, std::uint32_t parent) {
        if (!v.is_object()) fail("an object", v);
        auto index = static_cast<std::uint32_t>(out_.nodes.size());
        out_.nodes.emplace_back();
        out_.nodes[index].parent = parent;
        // Named references, not a structured binding: the browser build's compiler cannot
        // capture a binding in a lambda.
        for (const auto& item : v.items()) {
            // Keys arrive in sorted order, so when an object gives both "angle" and "rotation",
            // the rotation is read later and is the one that stays.
            const std::string& key = item.key();
            const nlohmann::json& value = item.value();
            PathScope at(*this, key);
            guarded([&] { read_object_key(index, key, value); });
        }
        return index;
    }

    void read_object_key(std::uint32_t index, const std::string& key, const nlohmann::json& value) {
        // Good only until another node is appended. The "children" branch grows the list and so
        // looks its node up again by index.
        PrefabNode& n = out_.nodes[index];
        if (key == "name" || key == "tag") {
            if (!value.is_string()) fail("a string", value);
            (key == "name" ? n.name : n.tag) = value.get<std::string>();
        } else if (key == "active") {
            if (!value.is_boolean()) fail("true or false", value);
            n.active = value.get<bool>();
        } else if (key == "position") {
            n.position = vec2(value, {-kMaxCoordinate, kMaxCoordinate});
        } else if (key == "depth") {
            n.depth = float_at(value, "a number", *this);
        } else if (key == "angle") {
            n.rotation = Quat::turn_degrees(float_at(value, "a number of degrees", *this));
        } else if (key == "rotation") {
            if (!value.is_array() || value.size() != 4) fail("[x, y, z, w]", value);
            float q[4];
            for (std::size_t i = 0; i < 4; ++i)
                q[i] = float_at(value[i], "[x, y, z, w]", *this);
            n.rotation = {q[0], q[1], q[2], q[3]};
        } else if (key == "scale") {
            // A single number scales both axes: 2 is read as [2, 2].
            n.scale = vec2(value.is_number() ? nlohmann::json{value, value} : value,
                           {-kMaxExtent, kMaxExtent});
        } else if (key == "components") {
            if (!value.is_array()) fail("a list of components", value);
            for (std::size_t i = 0; i < value.size(); ++i) {
                PathScope item(*this, std::to_string(i));
                guarded([&] { read_component(value[i], index); });
            }
        } else if (key == "children") {
            if (!value.is_array()) fail("a list of objects", value);
            for (std::size_t i = 0; i < value.size(); ++i) {
                PathScope item(*this, std::to_string(i));
                guarded([&] {
                    // The child is linked only after its read returns, so during a check an entry
                    // that is not an object leaves no link behind.
                    std::uint32_t child = read_object(value[i], index);
                    out_.nodes[index].children.push_back(child);
                });
            }
        } else {
            fail(
                "expected one of name, tag, active, position, depth, angle, rotation, scale, "
                "components, children; \"" +
                key + "\" is not one");
        }
    }

    void read_component(const nlohmann::json& v, std::uint32_t node) {
        // Creates the component by its type name, attaches it, then fills its fields, first from a
        // named style if there is one and then from the component's own keys.
        if (!v.is_object() || !v.contains("type") || !v["type"].is_string())
            fail("a component with a \"type\"", v);
        std::string type_name = v["type"].get<std::string>();
        const ComponentType* type = lib_.registry_.find(type_name);
        if (!type) {
            PathScope at(*this, "type");
            fail("expected a known component type; \"" + type_name + "\" is not one");
        }
        auto c = lib_.registry_.make(*type);
        // A component joins its object even when some field is wrong, so that a check goes on
        // to find faults in the paths that name it.
        out_.nodes[node].components.push_back(std::move(c));
        Component& added = *out_.nodes[node].components.back();
        if (!v.contains("style")) {
            load_described(self_of(added), *type->description, v, *this);
            return;
        }
        // The style's values are loaded first and these over them, so a key given in both ends up
        // with the component's own value. The "style" key is taken out because it is handled here
        // and not as a field.
        nlohmann::json own = v;
        own.erase("style");
        {
            PathScope at(*this, "style");
            const nlohmann::json& name = v["style"];
            // A style that is not a string is treated like an unknown name and gets the same
            // message.
            const nlohmann::json* style =
                name.is_string() ? lib_.style(name.get<std::string>()) : nullptr;
            if (!style) fail("a style named in scenes/styles.json", name);
            // The object test must come first, since value() throws on anything else. A style
            // without a type yields null, which equals no type name, so it is refused as well.
            if (!style->is_object() || style->value("type", nlohmann::json()) != type_name)
                fail("a style of a \"" + type_name + "\" component", name);
            // Faults inside the style are reported at its place in the styles file. The block ends
            // before the component's own keys are loaded, which brings the place in the using file
            // back for them.
            InFile in_styles(*this, "scenes/styles.json");
            PathScope at_style(*this, name.get<std::string>());
            load_described(self_of(added), *type->description, *style, *this);
        }
        load_described(self_of(added), *type->description, own, *this);
    }

    // Object paths name objects by their names from the file's top ("canvas/panel/ok"); in a
    // template the top is the template's root, and "." is the root itself.
    std::optional<std::uint32_t> find_path(const std::string& path, std::string& error) const {
        std::vector<std::uint32_t> level = out_.roots;
        // With several roots "." stands for no single object, and the walk below treats it as an
        // ordinary name.
        if (path == ".") {
            if (out_.roots.size() == 1) return out_.roots[0];
        }
        // The library enters a template under its name before reading it, so the lookup succeeds
        // here. A scene's prefab is named "scenes/...", which has a slash and so cannot equal a
        // template name; a scene with one root still starts its paths at that root.
        bool in_template = out_.roots.size() == 1 && lib_.templates_.count(out_.name);
        if (in_template) level = out_.nodes[out_.roots[0]].children;
        std::optional<std::uint32_t> at;
        std::stringstream parts(path);
        std::string part;
        // Each part is looked up among the current level, which then becomes the children of the
        // match. For "canvas/panel", canvas is sought among the roots and panel among the children
        // of canvas. A trailing slash adds no part.
        while (std::getline(parts, part, '/')) {
            std::optional<std::uint32_t> found;
            for (std::uint32_t n : level)
                if (out_.nodes[n].name == part) {
                    // Siblings may share a name as long as no path goes through it. A path that
                    // does is refused even if only one of them has the rest of the path.
                    if (found) {
                        error = "object path \"" + path + "\" is ambiguous at \"" + part + "\"";
                        return std::nullopt;
                    }
                    found = n;
                }
            if (!found) {
                error = "no object at path \"" + path + "\"";
                return std::nullopt;
            }
            at = found;
            level = out_.nodes[*found].children;
        }
        // No part was read at all, so no error has been set yet.
        if (!at) error = "an empty object path";
        return at;
    }

    void resolve() {
        auto deferred = std::move(deferred_);
        deferred_.clear();
        for (auto& d : deferred) {
            std::string error;
            auto node = find_path(d.path, error);
            if (node) {
                // The path was found, but the callback can still refuse the object by returning a
                // message, which is reported like a missing path.
                if (auto e = d.resolve(*node)) error = *e;
            }
            if (error.empty()) continue;
            // Built from the stored place and not through fail(), because path_ no longer points
            // at the value that named the object.
            DataError fault(d.where + ": " + error);
            if (!keep_going(fault)) throw fault;
        }
    }

    SceneLibrary& lib_;
    Prefab& out_;
    std::string shown_;
    // Keys and list indices from the top of the file in shown_ down to the value being read. The
    // two belong together, and InFile swaps both.
    std::vector<std::string> path_;
    std::vector<Deferred> deferred_;
};

SceneLibrary::SceneLibrary(fs::path data_dir, const Registry& registry)
    : data_dir_(std::move(data_dir)), registry_(registry) {}

SceneLibrary::~SceneLibrary() = default;

// Reads the build list once; scene_count() and scene() call this first, so the layers are known
// before a scene file asks for their bits.
void SceneLibrary::read_build_list() {
    if (build_read_) return;
    auto doc = read_json(data_dir_ / "scenes" / "build.json", "scenes/build.json");
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw DataError("scenes/build.json: /: expected {\"scenes\": [file names]}");
    for (auto& [key, value] : doc.items())
        if (key != "scenes" && key != "layers")
            throw DataError("scenes/build.json: /" + key +
                            ": expected \"scenes\" or \"layers\"; \"" + key +
                            "\" is not a known key");
    read_layers(doc.value("layers", nlohmann::json::array()));
    // The first scene is the one a launch opens: without it nothing can start.
    if (doc["scenes"].empty())
        throw DataError(
            "scenes/build.json: /scenes: expected at least one scene file name, got []");
    for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& f = doc["scenes"][i];
        std::string name = f.is_string() ? f.get<std::string>() : "";
        // The shortest name that passes has six characters, such as "a.json". A non-string entry
        // has become an empty name and fails here too.
        if (name.size() < 6 || name.substr(name.size() - 5) != ".json" ||
            !valid_name(name.substr(0, name.size() - 5)))
            throw DataError("scenes/build.json: /scenes/" + std::to_string(i) +
                            ": expected a scene file name such as \"level.json\", got " +
                            short_json(f));
        build_.push_back(name);
    }
    build_read_ = true;
}

// Box2D filters have 16 bits: at most 16 layers, each named once.
void SceneLibrary::read_layers(const nlohmann::json& list) {
    // The order of the list decides each layer's bit, so inserting a name in the middle shifts the
    // bits of those after it.
    if (!list.is_array() || list.size() > 16)
        throw DataError(
            "scenes/build.json: /layers: expected a list of at most 16 layer names, got " +
            short_json(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& n = list[i];
        std::string name = n.is_string() ? n.get<std::string>() : "";
        if (!valid_name(name) || std::find(layers_.begin(), layers_.end(), name) != layers_.end())
            throw DataError(
                "scenes/build.json: /layers/" + std::to_string(i) +
                ": expected a new layer name (lower-case letters, digits, _ and -), got " +
                short_json(n));
        layers_.push_back(name);
    }
}

// Reads the styles file on first use; without the file there are simply no styles. The pointer
// returned leads into the document held by the library, and null means there is no style of that
// name.
const nlohmann::json* SceneLibrary::style(const std::string& name) {
    if (!styles_) {
        auto path = data_dir_ / "scenes" / "styles.json";
        std::error_code ec;
        styles_ = std::make_unique<nlohmann::json>(fs::exists(path, ec)
                                                       ? read_json(path, "scenes/styles.json")
                                                       : nlohmann::json::object());
        if (!styles_->is_object())
            throw DataError("scenes/styles.json: /: expected an object of named styles, got " +
                            short_json(*styles_));
    }
    auto it = styles_->find(name);
    return it == styles_->end() ? nullptr : &*it;
}

int SceneLibrary::scene_count() {
    read_build_list();
    return static_cast<int>(build_.size());
}

// The prefab is stored only after its read has succeeded, so a scene that threw is read afresh
// next time. Later calls return the same prefab, which the library owns.
const Prefab& SceneLibrary::scene(int index) {
    read_build_list();
    if (index < 0 || index >= static_cast<int>(build_.size()))
        throw DataError("scenes/build.json: no scene with build index " + std::to_string(index));
    if (auto it = scenes_.find(index); it != scenes_.end()) return *it->second;
    auto prefab = std::make_unique<Prefab>();
    std::string shown = "scenes/" + build_[index];
    prefab->name = shown;
    FileLoader loader(*this, *prefab, shown);
    loader.read_scene(read_json(data_dir_ / "scenes" / build_[index], shown));
    return *scenes_.emplace(index, std::move(prefab)).first->second;
}

Template SceneLibrary::find_template(const std::string& name) {
    // The hit may be a template still being read, when it names itself directly or through another
    // one. Its nodes may then be incomplete, though the pointer is already the final one.
    if (auto it = templates_.find(name); it != templates_.end()) return {it->second.get()};
    // Entered before it is read, so a template may name itself (a ball makes balls).
    auto& slot = templates_[name];
    slot = std::make_unique<Prefab>();
    slot->name = name;
    std::string shown = "scenes/templates/" + name + ".json";
    try {
        FileLoader loader(*this, *slot, shown);
        loader.read_template(
            read_json(data_dir_ / "scenes" / "templates" / (name + ".json"), shown));
    } catch (...) {
        // Removes the half-read entry, so the next file that names this template reads it again
        // and meets the fault itself instead of getting a partial prefab.
        templates_.erase(name);
        throw;
    }
    return {templates_[name].get()};
}

// Stops at the first fault by letting it throw. Templates are read only as far as the scenes name
// them.
void SceneLibrary::load_all() {
    for (int i = 0; i < scene_count(); ++i)
        scene(i);
}

// Goes over the build list, scenes, styles and templates and returns the fault messages in the
// order first met; an empty list means none was found.
std::vector<std::string> SceneLibrary::check() {
    std::vector<std::string> faults;
    faults_ = &faults;
    auto note = [&](const std::exception& e) { faults.push_back(e.what()); };
    try {
        for (int i = 0; i < scene_count(); ++i) {
            // Caught per scene, so one that cannot be read at all does not keep the others from
            // being checked.
            try {
                scene(i);
            } catch (const DataError& e) {
                note(e);
            }
        }
    } catch (const DataError& e) {
        note(e);  // the build list itself
    }
    // A style no file uses yet is checked as a component of its type would take it.
    try {
        // Called for its side effect: it loads the styles file or throws, so styles_ is set for
        // the loop below.
        style("");
        for (const auto& [name, s] : styles_->items()) {
            const nlohmann::json* type = s.is_object() ? &s["type"] : nullptr;
            if (!type || !type->is_string() || !registry_.find(type->get<std::string>())) {
                faults.push_back("scenes/styles.json: /" + name +
                                 "/type: expected a known component type, got " +
                                 (type ? short_json(*type) : short_json(s)));
                continue;
            }
            Prefab scratch;
            FileLoader loader(*this, scratch, "scenes/styles.json");
            // Puts the style through the normal route by reading a one-object scene whose only
            // component uses it. The prefab is thrown away; faults reach the list through
            // keep_going().
            loader.read_scene(
                {{"objects",
                  {{{"name", "style"}, {"components", {{{"type", *type}, {"style", name}}}}}}}});
        }
    } catch (const DataError& e) {
        note(e);
    }
    std::vector<std::string> names;
    std::error_code ec;
    // A missing templates directory sets the error code and gives an empty loop, so it counts as
    // having no templates.
    for (auto& entry : fs::directory_iterator(data_dir_ / "scenes" / "templates", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting gives the same report on every system.
    std::sort(names.begin(), names.end());
    for (auto& name : names) {
        try {
            // Templates the scenes have already loaded come straight from the cache; this reaches
            // those that no scene names and those that failed.
            find_template(name);
        } catch (const DataError& e) {
            note(e);
        }
    }
    // The list is a local of this function, so the pointer must go before it does; from here on
    // loads throw again.
    faults_ = nullptr;
    // A broken template is met by its own check and by every file that names it.
    std::vector<std::string> once;
    // Searches the list kept so far and not a set, so messages stay in the order they were found.
    // A faulty style used by three components gives the same text each time and is listed once.
    for (auto& f : faults)
        if (std::find(once.begin(), once.end(), f) == once.end()) once.push_back(f);
    return once;
}

}  // namespace engine
