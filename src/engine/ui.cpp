/*
 * Calls the operations that scene data binds to widgets, and registers each widget's fields with
 * the limits on their values. A slider's change runs its binding, which looks the operation up by
 * name in the target's type description. The slider's own value is not a described field, so it
 * starts at 0 and moves only through set_value().
 */
#include "engine/ui.hpp"

#include <algorithm>

#include "engine/describe.hpp"
#include "engine/registry.hpp"
#include "engine/scene.hpp"

namespace engine {

// Does nothing, and reports nothing, when the target is null, has no type, or its description
// lacks the operation.
void Binding::invoke() const {
    Component* c = target.get();
    if (!c || !c->type()) return;
    if (const OpInfo* info = c->type()->description->op(op)) info->invoke(self_of(*c), arg);
}

void Slider::set_value(float v) {
    // Clamped before the comparison, so pushing a full slider to 1.5 counts as no change and
    // notifies nobody.
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value_) return;
    // Stored before the call, so the bound operation reads the new value, and setting that same
    // value again from inside it returns early instead of recursing.
    value_ = v;
    onchanged.invoke();
}

void RectTransform::describe(Describe<RectTransform>& d) {
    constexpr Limits anchor{-kMaxAnchor, kMaxAnchor};
    // Negative sizes are allowed because size adds to the anchors' span: with anchors at 0 and 1,
    // -40 makes a child 40 units smaller than its parent.
    constexpr Limits extent{-kMaxCanvasExtent, kMaxCanvasExtent};
    d.field("anchor_min", &RectTransform::anchor_min, anchor)
        .field("anchor_max", &RectTransform::anchor_max, anchor)
        .field("pivot", &RectTransform::pivot, anchor)
        .field("pos", &RectTransform::pos, extent)
        .field("size", &RectTransform::size, extent)
        .alias("anchor", {"anchor_min", "anchor_max"});
}

void Canvas::describe(Describe<Canvas>& d) {
    d.field("order", &Canvas::order);
}

void Label::describe(Describe<Label>& d) {
    d.field("text", &Label::text)
        .field("font_size", &Label::font_size, {0, kMaxFontSize})
        .field("color", &Label::color)
        .field("align", &Label::align)
        .field("outline", &Label::outline)
        .field("outline_width", &Label::outline_width, {0, kMaxOutline});
}

void UiImage::describe(Describe<UiImage>& d) {
    d.field("image", &UiImage::image)
        .field("color", &UiImage::color)
        .field("raycast", &UiImage::raycast)
        .field("bleed", &UiImage::bleed);
}

void Button::describe(Describe<Button>& d) {
    d.field("onclick", &Button::onclick)
        .field("interactable", &Button::interactable)
        .field("back", &Button::back);
}

void Slider::describe(Describe<Slider>& d) {
    d.field("onchanged", &Slider::onchanged);
}

void LayoutGroup::describe(Describe<LayoutGroup>& d) {
    static const codec_detail::ChoiceCodec directions({"vertical", "horizontal", "grid"});
    d.field("direction", &LayoutGroup::direction, directions)
        .field("cell", &LayoutGroup::cell, {0, kMaxCanvasExtent})
        .field("spacing", &LayoutGroup::spacing, {-kMaxCanvasExtent, kMaxCanvasExtent})
        .field("padding", &LayoutGroup::padding, {-kMaxCanvasExtent, kMaxCanvasExtent})
        .field("columns", &LayoutGroup::columns, {0, 1000})
        .field("centred", &LayoutGroup::centred);
}

void ScrollView::describe(Describe<ScrollView>& d) {
    d.field("vertical", &ScrollView::vertical)
        .field("offset", &ScrollView::offset, {-kMaxCanvasExtent, kMaxCanvasExtent});
}

}  // namespace engine
