#pragma once
// particle_fx: the scene's particle effects, from "particles/". The first four are templates
// that their users clone; the other seven are cloned once, when the table is created, into the
// scene root: one shared, always-present instance each, which the tools move about and switch
// through its particle_emission_controller. A missing template leaves its entry empty.
#include <memory>
#include <string_view>

#include "core/generic_singleton.h"
#include "engine/prefab.h"

namespace engine {
class game_object;
}

namespace game {

class particle_fx : public generic_singleton<particle_fx> {
public:
    // ---- templates
    std::shared_ptr<engine::prefab> m_blood_fountain;
    std::shared_ptr<engine::prefab> m_blood_explosion;
    std::shared_ptr<engine::prefab> m_fatberg_explosion;
    std::shared_ptr<engine::prefab> m_cream_explosion;
    // ---- shared instances (owned by the scene, alive as long as it is)
    engine::game_object* m_cutter_blood_clone = nullptr;
    engine::game_object* m_cutter_fatberg_clone = nullptr;
    engine::game_object* m_cutter_cream_clone = nullptr;
    engine::game_object* m_laser_smoke_clone = nullptr;
    // One instance for the laser's sparks and the cutter's metal sparks.
    engine::game_object* m_laser_spark_clone = nullptr;
    engine::game_object* m_flusher_splash_clone = nullptr;
    engine::game_object* m_smoke_explosion_clone = nullptr;

    void awake() override;

private:
    static std::shared_ptr<engine::prefab> load(std::string_view _filename);
    // Loads the template and clones it into the scene root; null when it is missing.
    static engine::game_object* load_and_clone(std::string_view _filename);
};

namespace help_lib {
// The scene's particle table, or null.
inline particle_fx* get_particles() { return particle_fx::get(); }
}  // namespace help_lib

}  // namespace game
