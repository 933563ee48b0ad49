/*
 * Looks component classes up by their scene-file name and builds or clones components through the
 * function pointers held in each entry. Both routes stamp the result with its type, which self_of
 * and later copies depend on.
 */
#include "engine/registry.hpp"

#include "engine/physics.hpp"
#include "engine/ui.hpp"
#include "engine/visual.hpp"

namespace engine {

const ComponentType* Registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

std::unique_ptr<Component> Registry::make(const ComponentType& type) const {
    auto c = type.make();
    // Only the address is kept, so the entry must outlive the component.
    c->type_ = &type;
    return c;
}

std::unique_ptr<Component> Registry::copy(const Component& c) const {
    auto out = c.type_->copy(c);
    out->type_ = c.type_;
    return out;
}

void Registry::add_engine_components() {
    // add stores with emplace, so a repeated name keeps the class registered first.
    add<Body>("body");
    add<Collider>("collider");
    add<Sprite>("sprite");
    add<WorldLabel>("worldlabel");
    add<Camera>("camera");
    add<Animator>("animator");
    add<ParticleEffect>("particles");
    add<AudioSource>("audio");
    add<RectTransform>("rect");
    add<Canvas>("canvas");
    add<Label>("label");
    add<UiImage>("image");
    add<Button>("button");
    add<Slider>("slider");
    add<LayoutGroup>("layout");
    add<ScrollView>("scroll");
}

}  // namespace engine
