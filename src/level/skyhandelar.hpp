#pragma once
// One cloud: set drifting right at its speed, then the component leaves the cloud to fly on.

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/physics.hpp"

namespace level {

class skyhandelar : public engine::Component {
public:
    float speed = 0;  // units per second to the right, written by the spawner
    engine::Ref<engine::Body> rb;

    void start() override;
    static void describe(engine::Describe<skyhandelar>& d) {
        d.field("speed", &skyhandelar::speed).field("rb", &skyhandelar::rb);
    }
};

}  // namespace level
