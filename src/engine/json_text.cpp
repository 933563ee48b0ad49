/*
 * Parses JSON through the library's callback, which sees each key before the finished object has
 * merged repeats. A stack of open objects and lists follows the parser, holding the keys met so
 * far in each object and the place reached, and a second insert of the same key throws with that
 * place as a JSON pointer.
 */
#include "engine/json_text.hpp"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "engine/load_context.hpp"

namespace engine {

namespace {

// JSON pointers use / as separator and ~ as escape, so the key "a/b~c" is written "a~1b~0c".
std::string escaped(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Where the parser is: one entry per open object or list, each with the key or index it is at.
struct Open {
    bool list = false;
    std::size_t index = 0;  // a list's element being read
    std::string key;        // an object's key being read
    std::set<std::string> keys;
};

}  // namespace

nlohmann::json parse_json(std::string_view text) {
    using Event = nlohmann::json::parse_event_t;
    std::vector<Open> open;
    auto pointer = [&open] {
        std::string p;
        for (const Open& o : open)
            p += "/" + (o.list ? std::to_string(o.index) : escaped(o.key));
        return p;
    };
    // A scalar or a closed container completes one list element. In [5, {"a": 1, "a": 2}] the 5
    // moves the index to 1, so the repeat is reported at /1/a.
    auto element_done = [&open] {
        if (!open.empty() && open.back().list) ++open.back().index;
    };
    auto check = [&](int, Event event, nlohmann::json& parsed) {
        switch (event) {
            case Event::object_start:
                open.push_back({});
                break;
            case Event::array_start:
                open.push_back({true});
                break;
            case Event::key: {
                Open& o = open.back();
                o.key = parsed.get<std::string>();
                if (!o.keys.insert(o.key).second)
                    throw DataError(pointer() + ": the key \"" + o.key + "\" is given twice");
                break;
            }
            case Event::object_end:
            case Event::array_end:
                open.pop_back();
                element_done();
                break;
            case Event::value:
                element_done();
                break;
        }
        return true;
    };
    return nlohmann::json::parse(text.begin(), text.end(), check);
}

}  // namespace engine
