#pragma once
// A parsed object tree, ready to be copied into a scene: an object template, or a whole scene
// file. Node 0 is the root of a template; a scene's roots are listed in `roots`.

#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

struct PrefabNode {
    std::string name, tag;
    bool active = true;
    Vec2 position;
    Quat rotation;
    Vec2 scale{1, 1};
    float depth = 0;
    std::vector<std::unique_ptr<Component>> components;  // prototypes, copied per instance
    std::vector<std::uint32_t> children;
    std::uint32_t parent = ObjectId::kNone;
};

struct Prefab {
    std::string name;  // template name or scene file
    std::vector<PrefabNode> nodes;
    std::vector<std::uint32_t> roots;
};

}  // namespace engine
