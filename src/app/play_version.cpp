/*
 * Hashes the play revision and then the path and bytes of each file under the scenes folder into
 * 16 hex digits. Each piece is closed by a marker byte, and a folder that cannot be walked or
 * holds no files throws instead of giving a value.
 */
#include "app/play_version.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/fnv1a.hpp"

namespace app {

namespace {

struct Digest {
    engine::Fnv1a fnv;
    void add(const std::string& bytes) {
        fnv.bytes(bytes);
        fnv.byte(0xff);  // ends the field, so "ab" + "c" is not "a" + "bc"
    }
};

}  // namespace

std::string play_version(const std::filesystem::path& data_dir) {
    const std::filesystem::path scenes = data_dir / "scenes";
    std::error_code ec;
    std::vector<std::string> files;
    // generic_string separates folders with / on every platform, so the names hash alike.
    for (auto it = std::filesystem::recursive_directory_iterator(scenes, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file())
            files.push_back(it->path().lexically_relative(scenes).generic_string());
    if (ec || files.empty())
        throw std::runtime_error(scenes.string() + ": cannot read the scenes for the play version");
    // Directory order is unspecified, so without the sort the same files could give different
    // values.
    std::sort(files.begin(), files.end());
    Digest d;
    d.add("revision " + std::to_string(kPlayRevision));
    for (const std::string& name : files) {
        std::ifstream in(scenes / name, std::ios::binary);
        if (!in) throw std::runtime_error((scenes / name).string() + ": cannot be read");
        d.add(name);
        d.add(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // Sixteen digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(d.fnv.value()));
    return text;
}

}  // namespace app
