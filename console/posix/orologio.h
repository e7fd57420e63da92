// Time on the clock that never goes back, in milliseconds: a moment by
// which something must happen, and what is left of the wait for it. Every
// call here is safe in a handler.
#pragma once

#include <ctime>

namespace orologio {

// A moment that never comes: a wait with no limit.
constexpr long long mai = -1;

inline long long adesso() {
    timespec ora{};
    clock_gettime(CLOCK_MONOTONIC, &ora);
    return static_cast<long long>(ora.tv_sec) * 1000 + ora.tv_nsec / 1000000;
}

// The moment millisecondi from now; mai for a negative count.
inline long long fra(int millisecondi) {
    return millisecondi < 0 ? mai : adesso() + millisecondi;
}

// The milliseconds left until scadenza, as poll takes them: -1 for no
// limit, 0 once it has passed.
inline int restano(long long scadenza) {
    if (scadenza == mai)
        return -1;
    const long long resta = scadenza - adesso();
    return resta > 0 ? static_cast<int>(resta) : 0;
}

}  // namespace orologio
