#pragma once
// thing: the base of every interactive object inside the colon (junk, growths, parasites, body
// parts, blood fountains, gibs, the door, the monsters and the colon itself). It gives them one
// life cycle:
//   fixed     a kinematic body on the wall, riding the wall displacement from m_start_position;
//   plucked   torn free or thrown out: dynamic, tumbling, and after a while frozen where it
//             lies, riding the wall again from there (the settle-and-freeze rule);
//   grabbed   held in the grabber's jaws;
//   flushing  washed away until it is far enough behind the probe, then removed.
// When the scene starts a thing prepares everything its destruction needs (blood fountain,
// gibs, death explosion, splats), all cloned inactive, and enters itself in the level
// controller's ailment list. It leaves play by being deactivated; nothing is destroyed.
//
// thing has no per-step behaviour of its own: each subclass calls the operations below from
// its fixed_update (see grabbable, cuttable, polyp, blood_fountain).
#include <array>
#include <memory>
#include <vector>

#include "core/thing_type.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/mesh.h"

namespace engine {
class collider;
class game_object;
struct physics_material;
class prefab;
class renderer;
class rigidbody;
class transform;
}  // namespace engine

namespace game {

class blood_fountain;

class thing : public engine::component {
public:
    // ---- state (set on creation and by the life cycle; nothing here is scene data)
    thing_type m_thing_type = thing_type::none;
    float m_hp = 0.0f;  // seconds of tool contact left
    engine::vec3 m_start_position{0.0f};  // rest point on the wall
    float m_dynamic_start_time = 0.0f;
    bool m_is_plucked = false;
    bool m_is_grabbed = false;
    bool m_is_flushing = false;
    engine::renderer* m_renderer = nullptr;
    std::vector<engine::collider*> m_collider;
    engine::rigidbody* m_rigidbody = nullptr;
    engine::transform* m_ctransform = nullptr;
    blood_fountain* m_blood_fountain = nullptr;
    engine::game_object* m_death_explosion = nullptr;
    std::vector<thing*> m_gibs;
    float m_flush_timer = 0.0f;
    std::vector<engine::game_object*> m_obstruction_gos;
    engine::vec3 m_release_position{0.0f};
    engine::vec3 m_awake_position{0.0f};
    engine::quat m_awake_rotation{1, 0, 0, 0};
    std::vector<engine::game_object*> m_splats;
    engine::vec3 m_pluck_vector{0.0f};

    // ---- life cycle (subclasses run these first when they override them)
    void awake() override;  // the creation step
    void start() override;  // the start step

    // ---- overridable operations
    virtual void start_flush();
    virtual void on_flush_completion();
    virtual void start_pluck(engine::vec3 _grab_vector, float _spread_mult, float _force_mult);
    virtual void on_dynamic_update();  // settle and freeze
    virtual void on_collision_error_reset() {}
    virtual void on_explode() {}
    virtual void on_damaged() {}
    virtual void on_damaged(engine::vec3 _point) {}
    virtual void on_snap_back() {}
    // Worn down by the cutter or the laser, for a kind whose end is its own (the shell's blast).
    virtual void on_death() {}

    // ---- the grabber
    void attach_to_grabber(engine::transform* _new_parent);
    void release_from_grabber();

    // ---- destruction: fires the prepared gibs, fountain, explosion and splats at `_position`
    // and deactivates the thing's object.
    void gib_and_explode(engine::vec3 _position);

    // ---- riding the wall: the body goes to the wall displacement of m_start_position.
    void move_with_colon();

    // ---- health
    bool do_damage();  // m_hp -= frame time; true when used up
    void reset_hp(float _value) { m_hp = _value; }

    // Loose things that come to rest this far from their release point are put back.
    static constexpr float c_collision_error_distance = 9.0f;
    // How far in from its resting place on the wall, along its pluck vector, a thing is surely
    // inside the tube: what comes loose starts on that side of the wall.
    static constexpr float c_inside_reach = 0.6f;
    // Splats: rays per origin and their reach.
    static constexpr int c_splat_rays = 48;
    static constexpr float c_splat_range = 6.5f;

protected:
    thing() = default;
    // Each physics step while flushing (called by the subclasses' dispatch).
    void on_flush_update();

private:
    void scatter_splats(engine::vec3 _origin, engine::vec3 _direction,
                        const std::array<std::shared_ptr<engine::prefab>, 3>& _templates,
                        std::vector<engine::game_object*>& _list);
    void enable_blood_fountain();
    void enable_blood_explosion(engine::vec3 _position);
    void enable_splats();
    void apply_physics_material(const std::shared_ptr<engine::physics_material>& _material);
    void prepare_blood_fountain();
    void prepare_gibs();
    void prepare_death_explosion();
    void prepare_splats();
    // Moved, before it comes loose, to where the wall's collider does not lie between it and
    // `_inside`, a point inside the tube.
    void keep_inside_the_wall(engine::vec3 _inside);
};

// The box around the first renderer's drawn mesh in world space (its object's position when it
// draws no mesh).
engine::bounds renderer_world_bounds(const engine::renderer* _renderer);
// Unit length, or the zero vector when shorter than 1e-5.
engine::vec3 normalise_or_zero(engine::vec3 _v);
// `_p`, or, when the colon's wall lies on the line from `_inside` (a point inside the tube) to
// `_p` or less than `_clearance` beyond it, the point `_clearance` off the wall where the line
// meets it, on the inside.
engine::vec3 keep_inside_wall(engine::vec3 _inside, engine::vec3 _p, float _clearance);

}  // namespace game
