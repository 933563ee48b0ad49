#pragma once
// An edge zone beside the field: removes bullets, removes clouds (id 0 only) and sends coins
// back in.

#include "engine/component.hpp"
#include "engine/describe.hpp"

namespace level {

class destoryer : public engine::Component {
public:
    int id = 0;  // 1: the left zone, coins go right; 0: the right zone, removes clouds

    void on_trigger_enter(engine::Collider& other) override;
    static void describe(engine::Describe<destoryer>& d) { d.field("id", &destoryer::id); }
};

}  // namespace level
