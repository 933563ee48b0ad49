// Prints every component type's field defaults as scene data writes them, for
// tools/tidy_scenes.py: {"rect": {"pivot": [0.5, 0.5], ...}, ...}. Fields with no plain value
// (references, templates, lists, bindings) are left out. Built with the game as
// build/scene_defaults.
#include <nlohmann/json.hpp>

#include <iostream>

#include "app/components.hpp"
#include "engine/registry.hpp"

int main() {
    engine::Registry registry;
    app::register_components(registry);
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    registry.each([&](const engine::ComponentType& type) {
        auto c = registry.make(type);
        void* self = engine::self_of(*c);
        auto& fields = out[type.name] = nlohmann::ordered_json::object();
        for (auto& f : type.description->fields)
            if (auto v = f.codec->value_json(f.address(self)); !v.is_null()) fields[f.name] = v;
    });
    std::cout << out.dump() << '\n';
}
