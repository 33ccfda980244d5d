/*
 * Hands the finished flush of either treasure on to stage_end, once the thing base has done its
 * own completion work.
 */
#include "creatures/pearl.h"

#include "creatures/stage_end.h"
#include "engine/registry.h"

namespace game {

namespace {
engine::component_registrar<pearl> s_pearl_reg{"pearl", 0};
engine::component_registrar<ring> s_ring_reg{"ring", 0};
}  // namespace

void pearl::on_flush_completion() {
    thing::on_flush_completion();
    stage_end::fade_out_to_next_level();
}

void ring::on_flush_completion() {
    thing::on_flush_completion();
    stage_end::fade_out_to_next_level();
}

}  // namespace game
