#pragma once
// The one table from the component names used in scene files to their classes.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/describe.hpp"

namespace engine {

struct ComponentType {
    std::string name;
    std::unique_ptr<Component> (*make)();
    std::unique_ptr<Component> (*copy)(const Component&);
    void* (*self)(Component*);  // the component as its own class, for field addresses
    const TypeDescription* description;
};

class Registry {
public:
    template <class T>
    void add(std::string name) {
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->make = [] { return std::unique_ptr<Component>(new T()); };
        type->copy = [](const Component& c) {
            return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
        };
        type->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        type->description = &description_of<T>();
        by_name_.emplace(std::move(name), std::move(type));
    }

    const ComponentType* find(std::string_view name) const;
    std::unique_ptr<Component> make(const ComponentType& type) const;
    std::unique_ptr<Component> copy(const Component& c) const;
    // Every type, by name.
    template <class F>
    void each(F visit) const {
        for (auto& [name, type] : by_name_)
            visit(*type);
    }

    // The engine's own components: body, circle, box, sprite, worldlabel, camera, animator,
    // particles, audio, rect, canvas, label, image, button, slider, layout, scroll.
    void add_engine_components();

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> by_name_;
};

// The component's fields as the console sees them: "get CLASS.FIELD".
inline void* self_of(Component& c) {
    return c.type()->self(&c);
}

}  // namespace engine
