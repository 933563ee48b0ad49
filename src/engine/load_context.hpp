#pragma once
// What field codecs need from the scene loader while they read one value.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

struct Prefab;
struct Template;

// A scene or template file that cannot be used. The message names the file, the place in it
// (a JSON pointer) and what was expected.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadContext {
public:
    virtual ~LoadContext() = default;
    [[noreturn]] virtual void fail(const std::string& expected, const nlohmann::json& got) = 0;
    [[noreturn]] virtual void fail(const std::string& message) = 0;
    virtual void push(std::string_view key) = 0;
    virtual void pop() = 0;
    virtual Template find_template(const std::string& name) = 0;
    virtual void check_asset(const std::string& path) = 0;
    // Called once every object of the file exists, with the node the path names; returns an
    // error text when that node does not fit.
    using Resolver = std::function<std::optional<std::string>(std::uint32_t node)>;
    virtual void defer_object(const std::string& path, Resolver resolve) = 0;
    virtual const Prefab& prefab() const = 0;
    // The bit of a collision layer named in the build list; 0 when there is no such layer.
    virtual int layer_bit(std::string_view name) const = 0;
    virtual std::string layer_names() const = 0;
    // A check of the data goes on past a fault to find the next: true when the fault was
    // noted and reading may go on with the next value, false when it must stop the load.
    virtual bool keep_going(const DataError& fault) = 0;
};

// Keeps the JSON pointer in step while a nested value is read.
class PathScope {
public:
    PathScope(LoadContext& ctx, std::string_view key) : ctx_(ctx) { ctx_.push(key); }
    ~PathScope() { ctx_.pop(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    LoadContext& ctx_;
};

}  // namespace engine
