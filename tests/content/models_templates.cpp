// The thing templates and the asset tables' gib and splat templates load headless, are named for
// their kind, point at an existing model, and carry the children the game looks up.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/models/model_catalogue.h"
#include "core/help_lib.h"
#include "engine/prefab.h"
#include "test_support.h"

namespace {

using engine::game_object;
using game::help_lib;
using game::thing_type;

std::string model_in_comment(const nlohmann::ordered_json& d) {
    const std::string prefix = "drawn with models/";
    if (!d.contains("comment") || !d["comment"].is_string()) return {};
    const std::string c = d["comment"].get<std::string>();
    return c.rfind(prefix, 0) == 0 ? c.substr(prefix.size()) : std::string{};
}

game_object* child_named(game_object& o, const std::string& name) {
    for (const auto& c : o.children())
        if (c->name() == name) return c.get();
    return nullptr;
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
        EXPECT_EQ(model_in_comment(p->description()), e.name) << path;
        game_object* o = engine::instantiate(*p);
        ASSERT_NE(o, nullptr) << path;
        // The game reads the kind from the clone's name; the template gives it the kind's layer,
        // a fountain anchor when it bleeds and a splat origin when it splats.
        const thing_type kind = help_lib::get_thing_type_from_string(o->name());
        EXPECT_EQ(kind, help_lib::get_thing_type_from_string(e.name)) << o->name();
        EXPECT_NE(kind, thing_type::none) << o->name();
        EXPECT_EQ(o->layer(), help_lib::get_correct_physics_layer(kind)) << path;
        EXPECT_EQ(child_named(*o, "blood_direction") != nullptr, help_lib::can_make_blood_fountain(kind)) << path;
        EXPECT_EQ(child_named(*o, "splat_origin") != nullptr, help_lib::can_splat(kind)) << path;
        // Marker positions lie on or inside the model's bounds, grown a little.
        const auto mesh = content::models::make_model(e.name);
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
                const auto& children = p->description()["children"];
                for (const auto& cd : children) {
                    if (cd["name"] == part.object_name) {
                        EXPECT_EQ(model_in_comment(cd), part.model);
                    }
                }
            }
        }
    }
    EXPECT_EQ(kinds, 43);
}

TEST_F(thing_templates, EveryGibAndSplatTheTablesLoadHasATemplate) {
    int count = 0;
    for (const auto& e : content::models::catalogue()) {
        if (e.role != content::models::model_role::gib && e.role != content::models::model_role::splat) continue;
        ++count;
        const std::string path = "gameobjects/" + e.name;
        const auto p = engine::prefab::load(path);
        ASSERT_NE(p, nullptr) << path;
        EXPECT_EQ(model_in_comment(p->description()), e.name) << path;
        game_object* o = engine::instantiate(*p);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_EQ(o->name().rfind(e.name, 0), 0u) << o->name();
        EXPECT_EQ(o->layer(), 0) << path;
        // A clone of a gib template is the gib kind its name says ("bloody_generic_gib_1" is a
        // generic_gib); splats are no things at all.
        const thing_type kind = help_lib::get_thing_type_from_string(o->name());
        if (e.role == content::models::model_role::gib) {
            EXPECT_NE(kind, thing_type::none) << o->name();
            EXPECT_TRUE(help_lib::is_grabbable_and_not_colon(kind)) << o->name();
        } else {
            EXPECT_EQ(kind, thing_type::none) << o->name();
        }
    }
    EXPECT_EQ(count, 21);
}

}  // namespace
