#pragma once
// A store that lives only as long as the process: for tests and for headless runs that were
// given no store file.

#include <functional>
#include <map>
#include <string>

#include "engine/store.hpp"

namespace engine {

class MemoryStore : public Store {
public:
    std::optional<StoreValue> find(std::string_view key) const override;
    void put(std::string_view key, StoreValue value) override;
    std::vector<std::pair<std::string, StoreValue>> values() const override {
        return {values_.begin(), values_.end()};
    }

private:
    std::map<std::string, StoreValue, std::less<>> values_;
};

}  // namespace engine
