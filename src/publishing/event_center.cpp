#include "publishing/event_center.h"

#include "engine/run_scoped.h"

namespace publishing {

// The bus lives as long as the process, but its handlers and values belong to the run that
// added them: each run starts with none.
static const engine::run_scoped s_event_center_reset{[] {
    EventCenter& bus = EventCenter::Instance();
    bus.DeleteEventListener();
    bus.argDic.clear();
}};

}  // namespace publishing
