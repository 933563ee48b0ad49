#include "services/settings.hpp"

#include <array>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <variant>

#include "engine/json_text.hpp"
#include "engine/load_context.hpp"
#include "services/log_text.hpp"
#include "settings_built_in.hpp"

namespace services {

namespace {

struct Field {
    std::string_view key;
    std::variant<std::string Settings::*, bool Settings::*> member;
};

constexpr std::array kFields = {
    Field{"product_name", &Settings::product_name},
    Field{"android_store_link", &Settings::android_store_link},
    Field{"ios_store_link", &Settings::ios_store_link},
    Field{"maker_page_link", &Settings::maker_page_link},
    Field{"more_games_link", &Settings::more_games_link},
    Field{"banner_unit", &Settings::banner_unit},
    Field{"interstitial_unit", &Settings::interstitial_unit},
    Field{"rewarded_unit", &Settings::rewarded_unit},
    Field{"leaderboard_id", &Settings::leaderboard_id},
    Field{"ad_fill", &Settings::ad_fill},
    Field{"games_services_online", &Settings::games_services_online},
    Field{"board_url", &Settings::board_url},
};

bool is_link(std::string_view key) {
    return key.ends_with("_link");
}

const Field* find_field(std::string_view key) {
    for (const Field& f : kFields) {
        if (f.key == key) return &f;
    }
    return nullptr;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the player needs the rest.
std::string without_tag(std::string_view what) {
    if (auto end = what.find("] "); !what.empty() && what.front() == '[' && end != what.npos)
        what.remove_prefix(end + 2);
    return std::string(what);
}

// The JSON pointer of a top-level key, quoted when the key holds characters a log line must
// not carry as they are.
std::string pointer_to(std::string_view key) {
    std::string p = "/";
    bool plain = true;
    for (char c : key) {
        if (c == '~')
            p += "~0";
        else if (c == '/')
            p += "~1";
        else
            p += c;
        plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f && c != '"';
    }
    return plain ? p : log_quoted(p);
}

// A value as it was written, cut short so one odd value cannot flood the log.
std::string shown(const nlohmann::json& value) {
    constexpr std::size_t kLimit = 40;
    std::string text = value.dump();
    if (text.size() > kLimit) {
        text.resize(kLimit);
        text += "...";
    }
    return text;
}

// Sets one value; returns the problem when the value does not fit the field.
std::string apply(Settings& s, const Field& f, const nlohmann::json& value) {
    if (auto* text = std::get_if<std::string Settings::*>(&f.member)) {
        if (!value.is_string()) return "expected a text, got " + shown(value);
        // A link may be left unset: its button is hidden. So may the online board: the local
        // one stays. Names and identifiers may not.
        if (value.get_ref<const std::string&>().empty() && !is_link(f.key) &&
            f.key != std::string_view("board_url"))
            return "expected a text, got \"\"";
        s.** text = value.get<std::string>();
    } else {
        if (!value.is_boolean()) return "expected true or false, got " + shown(value);
        s.*std::get<bool Settings::*>(f.member) = value.get<bool>();
    }
    return {};
}

}  // namespace

const std::string* Settings::link(std::string_view key) const {
    const Field* f = find_field(key);
    if (!f || !is_link(key)) return nullptr;
    return &(this->*std::get<std::string Settings::*>(f->member));
}

namespace {

// Applies a document's values over `s`; `problem` hears of each fault.
void read_document(Settings& s, const std::string& text,
                   const std::function<void(const std::string&)>& problem) {
    nlohmann::json doc;
    try {
        doc = engine::parse_json(text);
    } catch (const engine::DataError& e) {  // a key given twice
        problem(std::string(e.what()) + "; using the built-in settings");
        return;
    } catch (const nlohmann::json::exception& e) {  // broken, or a number beyond a double
        problem(without_tag(e.what()) + "; using the built-in settings");
        return;
    }
    if (!doc.is_object()) {
        problem("expected an object at the top, got " + std::string(doc.type_name()) +
                "; using the built-in settings");
        return;
    }
    for (const auto& [key, value] : doc.items()) {
        const std::string where = pointer_to(key);
        const Field* field = find_field(key);
        if (!field) {
            problem(where + ": unknown key; ignored");
            continue;
        }
        if (std::string bad = apply(s, *field, value); !bad.empty())
            problem(where + ": " + bad + "; keeping the default");
    }
}

}  // namespace

const Settings& Settings::built_in() {
    static const Settings shipped = [] {
        Settings s;
        // The tests load the shipped file and hear of any fault in it.
        read_document(s, kBuiltInSettings, [](const std::string&) {});
        return s;
    }();
    return shipped;
}

Settings Settings::load(const std::filesystem::path& file, const engine::Log& log) {
    return load(file, [&log](const std::string& what) { log.write("settings: " + what); });
}

Settings Settings::load(const std::filesystem::path& file,
                        const std::function<void(const std::string&)>& told) {
    const std::string name = file.string();
    auto problem = [&](const std::string& what) { told(name + ": " + what); };

    Settings s = built_in();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem("cannot be read; using the built-in settings");
        return s;
    }
    std::stringstream text;
    text << in.rdbuf();
    read_document(s, text.str(), problem);
    return s;
}

}  // namespace services
