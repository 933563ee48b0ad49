// Stands in for Box2D's b2_timer.cpp. Box2D times every step and every island it solves for a
// profile (b2World::GetProfile) that nothing here reads, a fifth of a level's run in clock
// reads; this timer reads no clock.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0;
}
