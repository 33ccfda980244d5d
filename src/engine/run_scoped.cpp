#include "engine/run_scoped.h"

#include <vector>

namespace engine {

namespace {
// Made on first use: registrations run during static initialisation, in any order.
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> r;
    return r;
}
}  // namespace

run_scoped::run_scoped(void (*_reset)()) { resets().push_back(_reset); }

void run_scoped::reset_all() {
    for (auto* reset : resets()) reset();
}

}  // namespace engine
