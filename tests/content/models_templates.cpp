// The thing templates and the asset tables' gib and splat templates load headless, are named for
// their kind, point at an existing model, and carry the children the game looks up.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/models/model_catalogue.h"
#include "core/help_lib_rules.h"
#include "engine/physics.h"
#include "engine/prefab.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "test_support.h"
#include "things/grabbable.h"
#include "things/splat.h"

namespace {

using engine::game_object;
namespace help_lib = game::help_lib;
using game::thing_type;

// The model the object's own mesh renderer draws, or empty.
std::string drawn_model(game_object& o) {
    auto* r = o.get_component<engine::mesh_renderer>();
    return r && r->m_mesh ? r->m_mesh->name : std::string{};
}

game_object* child_named(game_object& o, const std::string& name) {
    for (const auto& c : o.children())
        if (c->name() == name) return c.get();
    return nullptr;
}

// The model a thing draws: on its root, or on the "model" joint that its clips move.
std::string drawn_thing_model(game_object& o) {
    std::string m = drawn_model(o);
    if (m.empty())
        if (game_object* c = child_named(o, "model")) m = drawn_model(*c);
    return m;
}

class thing_templates : public test_support::headless_test {};

TEST_F(thing_templates, EveryThingKindHasATemplateThatBuildsWithItsMarkersAndParts) {
    int kinds = 0;
    for (const auto& e : content::models::catalogue()) {
        if (e.role != content::models::model_role::thing) continue;
        ++kinds;
        const std::string path = "things/" + e.name;
        const auto p = engine::prefab::load(path);
        ASSERT_NE(p, nullptr) << path;
        game_object* o = engine::instantiate(*p);
        ASSERT_NE(o, nullptr) << path;
        // What every thing needs: its model drawn, a body of unit mass on its root (fixed unless
        // the kind starts loose), and a collider fitted round the model.
        if (e.name == "worm") EXPECT_NE(child_named(*o, "seg_00"), nullptr) << "the worm draws its jointed body";
        else if (e.name == "finger")
            EXPECT_EQ(drawn_thing_model(*o) + " " + std::to_string(o->get_components_in_children<engine::mesh_renderer>().size()),
                      "finger_base 3")
                << "the finger draws its three jointed bones";
        else if (e.name == "tick")
            EXPECT_EQ(drawn_thing_model(*o) + " " + std::to_string(o->get_components_in_children<engine::mesh_renderer>().size()),
                      "tick_body 9")
                << "the tick draws its body and eight jointed legs";
        else EXPECT_EQ(drawn_thing_model(*o), e.name) << path;
        auto* body = o->get_component<engine::rigidbody>();
        ASSERT_NE(body, nullptr) << path;
        EXPECT_FLOAT_EQ(body->mass(), 1.0f) << path;
        const auto colliders = o->get_components_in_children<engine::collider>();
        ASSERT_FALSE(colliders.empty()) << path;
        const auto model = content::models::make_model(e.name);
        const engine::vec3 centre = colliders.front()->center();
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(centre, model->local_bounds.min)) &&
                    glm::all(glm::lessThanEqual(centre, model->local_bounds.max)))
            << path << ": the collider is not round the model";
        // The game reads the kind from the clone's name; the template gives it the kind's layer,
        // a fountain anchor when it bleeds and a splat origin when it splats.
        const thing_type kind = help_lib::get_thing_type_from_string(o->name());
        EXPECT_EQ(kind, help_lib::get_thing_type_from_string(e.name)) << o->name();
        EXPECT_NE(kind, thing_type::none) << o->name();
        EXPECT_EQ(o->layer(), help_lib::get_correct_physics_layer(kind)) << path;
        EXPECT_EQ(body->is_kinematic(), !help_lib::can_start_plucked(kind)) << path;
        EXPECT_EQ(child_named(*o, "blood_direction") != nullptr, help_lib::can_make_blood_fountain(kind)) << path;
        EXPECT_EQ(child_named(*o, "splat_origin") != nullptr, help_lib::can_splat(kind)) << path;
        // Marker positions lie on or inside the model's bounds, grown a little.
        const auto& mesh = model;
        for (const char* marker : {"blood_direction", "splat_origin"}) {
            if (game_object* m = child_named(*o, marker)) {
                const auto at = m->get_transform().local_position();
                const auto lo = mesh->local_bounds.min - 0.05f, hi = mesh->local_bounds.max + 0.05f;
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(at, lo)) && glm::all(glm::lessThanEqual(at, hi)))
                    << path << " " << marker << " lies outside the model";
            }
        }
        // Moving parts: the children the game looks up, where the model's parts hang.
        if (const auto* a = content::models::find_assembly(e.name)) {
            for (const auto& part : a->children) {
                game_object* c = child_named(*o, part.object_name);
                ASSERT_NE(c, nullptr) << path << " has no " << part.object_name;
                EXPECT_LT(glm::length(c->get_transform().local_position() - part.position), 1e-5f) << part.object_name;
                EXPECT_EQ(drawn_model(*c), part.model) << part.object_name;
                // The scallop's top is a thing of its own and needs its own body.
                if (part.object_name == "scallop_top") {
                    EXPECT_NE(c->get_component<engine::rigidbody>(), nullptr);
                }
            }
        }
    }
    EXPECT_EQ(kinds, 43);
}

TEST_F(thing_templates, EveryKindInTheTableRoundTripsItsNameAndHasATemplateExactlyWhenItHasAModel) {
    for (const game::thing_kind& k : game::c_thing_kinds) {
        const std::string name(k.m_name);
        EXPECT_EQ(help_lib::get_thing_type_from_string(name), k.m_type) << name;
        EXPECT_EQ(help_lib::get_thing_type_from_string(name + "(Clone)"), k.m_type) << name;
        EXPECT_EQ(game::find_thing_kind(k.m_type), &k) << name;
        const auto p = engine::resources::load<engine::prefab>("things/" + name);
        EXPECT_EQ(p != nullptr, k.m_has_model) << name;
        if (p) {
            EXPECT_EQ(p->name(), name);
        }
    }
    EXPECT_EQ(game::find_thing_kind(thing_type::none), nullptr);
}

TEST_F(thing_templates, EveryGibAndSplatTheTablesLoadHasATemplate) {
    int count = 0;
    for (const auto& e : content::models::catalogue()) {
        if (e.role != content::models::model_role::gib && e.role != content::models::model_role::splat) continue;
        ++count;
        const std::string path = "gameobjects/" + e.name;
        const auto p = engine::prefab::load(path);
        ASSERT_NE(p, nullptr) << path;
        game_object* o = engine::instantiate(*p);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_EQ(drawn_thing_model(*o), e.name) << path;
        EXPECT_EQ(o->name().rfind(e.name, 0), 0u) << o->name();
        EXPECT_EQ(o->layer(), 0) << path;
        // A clone of a gib template is the gib kind its name says ("bloody_generic_gib_1" is a
        // generic_gib); splats are no things at all.
        const thing_type kind = help_lib::get_thing_type_from_string(o->name());
        if (e.role == content::models::model_role::gib) {
            // A gib is a grabbable that flies loose when its thing bursts (the burst plucks it).
            EXPECT_NE(kind, thing_type::none) << o->name();
            EXPECT_TRUE(help_lib::is_grabbable_and_not_colon(kind)) << o->name();
            auto* body = o->get_component<engine::rigidbody>();
            ASSERT_NE(body, nullptr) << path;
            auto* gib = o->get_component<game::grabbable>();
            ASSERT_NE(gib, nullptr) << path;
            gib->start_pluck(engine::vec3(0, 1, 0), 1.0f, 4.0f);
            EXPECT_FALSE(body->is_kinematic()) << path;
            EXPECT_NE(o->get_component<engine::collider>(), nullptr) << path;
        } else {
            // A splat is a stain on the wall, not a body.
            EXPECT_EQ(kind, thing_type::none) << o->name();
            EXPECT_EQ(o->get_component<engine::rigidbody>(), nullptr) << path;
            EXPECT_NE(o->get_component<game::splat>(), nullptr) << path;
        }
    }
    EXPECT_EQ(count, 21);
}

}  // namespace

namespace {

class thing_template_physics : public test_support::headless_test {
protected:
    game_object* place(const std::string& kind, const engine::vec3& at) {
        const auto p = engine::prefab::load("things/" + kind);
        EXPECT_NE(p, nullptr) << kind;
        return p ? engine::instantiate(*p, at, engine::math::identity()) : nullptr;
    }
};

TEST_F(thing_template_physics, EveryThingIsHitByAToolRayAimedAtIt) {
    float x = 0.0f;
    for (const auto& e : content::models::catalogue()) {
        if (e.role != content::models::model_role::thing) continue;
        // Each on its own spot, well apart, fixed where it is put.
        game_object* o = place(e.name, {x, 0.0f, 0.0f});
        ASSERT_NE(o, nullptr);
        o->get_component<engine::rigidbody>()->set_kinematic(true);
        x += 5.0f;
    }
    frames(1);
    x = 0.0f;
    for (const auto& e : content::models::catalogue()) {
        if (e.role != content::models::model_role::thing) continue;
        const auto model = content::models::make_model(e.name);
        game_object* o = engine::find_object(e.name + "(Clone)");
        ASSERT_NE(o, nullptr) << e.name;
        const engine::vec3 target = engine::vec3{x, 0.0f, 0.0f} + o->get_components_in_children<engine::collider>().front()->center() *
                                                                     o->get_transform().local_scale();
        // The scanner's ray from in front, on the layers every tool ray uses.
        engine::raycast_hit hit;
        ASSERT_TRUE(engine::physics::raycast(target + engine::vec3{0.3f, 0.4f, 2.0f}, -engine::vec3{0.3f, 0.4f, 2.0f}, hit, 5.5f, 2057u))
            << e.name << " cannot be hit";
        EXPECT_TRUE(hit.hit_collider->object().get_transform().is_child_of(o->get_transform())) << e.name << " hid behind "
                                                                                                 << hit.hit_collider->object().name();
        x += 5.0f;
    }
}

TEST_F(thing_template_physics, LooseThingsFallAndComeToRestOnTheFloor) {
    game_object* floor = make("floor");
    floor->add_component<engine::box_collider>()->set_size({100.0f, 0.2f, 4.0f});
    float x = 0.0f;
    std::vector<std::pair<std::string, game_object*>> loose;
    for (const auto& e : content::models::catalogue()) {
        if (e.role != content::models::model_role::thing) continue;
        if (!help_lib::can_start_plucked(help_lib::get_thing_type_from_string(e.name))) continue;
        loose.emplace_back(e.name, place(e.name, {x - 20.0f, 0.6f, 0.0f}));
        x += 1.5f;
    }
    ASSERT_GE(loose.size(), 10u);
    // Four seconds of physics steps.
    for (int i = 0; i < 200; ++i) rt().step_frame(0.02f);
    for (const auto& [name, o] : loose) {
        auto* body = o->get_component<engine::rigidbody>();
        const float y = o->get_transform().position().y;
        // Resting on the floor's top (y = 0.1), not through it and not still falling.
        EXPECT_GT(y, 0.0f) << name << " fell through the floor";
        EXPECT_LT(y, 0.45f) << name << " did not fall";
        EXPECT_LT(glm::length(body->velocity()), 0.2f) << name << " is still moving";
    }
}

}  // namespace
