/*
 * Registers the two recorder components at program start under the type names that scene data
 * uses, with their execution order and loadable fields.
 */
#include "recorder.h"

#include "engine/registry.h"

namespace test_support {
static engine::component_registrar<recorder> s_recorder{"test_recorder", 0, [](engine::fields<recorder>& f) {
    f.field("m_label", &recorder::m_label);
    f.field("m_counter", &recorder::m_counter);
    f.field("m_speed", &recorder::m_speed);
    f.field("m_target", &recorder::m_target);
}};
// Its order of -100 puts it ahead of the plain recorder's 0.
static engine::component_registrar<early_recorder> s_early{"test_early_recorder", -100,
                                                           [](engine::fields<early_recorder>& f) {
                                                               f.field("m_label", &early_recorder::m_label);
                                                           }};
}  // namespace test_support
