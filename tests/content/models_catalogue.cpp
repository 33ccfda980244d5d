// Every thing the colon holds has a model, and every model is well formed, small and repeatable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/models/model_catalogue.h"
#include "core/thing_type.h"

namespace {

using content::models::model_role;

// The gib and splat templates the asset tables load by these exact names.
const char* const c_table_models[] = {
    "polyp_gib_0",   "polyp_gib_1",   "polyp_gib_2",   "fatberg_gib_0", "fatberg_gib_1",
    "fatberg_gib_2", "bloody_generic_gib_0", "bloody_generic_gib_1", "bloody_generic_gib_2",
    "generic_gib_0", "generic_gib_1", "generic_gib_2", "louse_gib_0",   "tick_gib_0",
    "egg_larvae_0",  "blood_splat_0", "blood_splat_1", "blood_splat_2", "cream_splat_0",
    "cream_splat_1", "cream_splat_2"};

// The check runs both ways: each kind flagged as having a model must find a catalogue entry with
// the thing role, and each entry with that role must be such a kind. A kind without a model and a
// leftover model without a kind both fail here.
TEST(model_catalogue, EveryThingKindHasAModelAndOnlyThoseAreThings) {
    // Every kind but the colon (made per stage) and the blood fountain (a particle effect).
    std::set<std::string> kinds;
    for (const game::thing_kind& k : game::c_thing_kinds)
        if (k.m_has_model) kinds.insert(std::string(k.m_name));
    // A set keeps one copy of a repeated name, so two kinds sharing a name would lower this count.
    // Giving a model to a new kind means raising the number.
    ASSERT_EQ(kinds.size(), 43u);
    for (const std::string& k : kinds) {
        const auto* e = content::models::find_model(k);
        ASSERT_NE(e, nullptr) << "no model for " << k;
        EXPECT_EQ(e->role, model_role::thing) << k;
    }
    for (const auto& e : content::models::catalogue())
        if (e.role == model_role::thing) {
            EXPECT_TRUE(kinds.count(e.name)) << e.name << " is not a kind of thing";
        }
    EXPECT_EQ(content::models::find_model("colon"), nullptr);
    EXPECT_EQ(content::models::find_model("blood_fountain"), nullptr);
    // An unknown name gives null, not an empty mesh, so a caller has to test the result before
    // using it.
    EXPECT_EQ(content::models::make_model("no_such_model"), nullptr);
}

TEST(model_catalogue, EveryGibAndSplatTheTablesLoadExists) {
    for (const char* name : c_table_models) {
        const auto* e = content::models::find_model(name);
        ASSERT_NE(e, nullptr) << name;
        // The expected role is read from the name: "blood_splat_1" contains "splat" and must be a
        // splat, while "egg_larvae_0" does not and so must be a gib.
        const bool splat = std::string(name).find("splat") != std::string::npos;
        EXPECT_EQ(e->role, splat ? model_role::splat : model_role::gib) << name;
    }
}

// Lookups go by name alone, so a second entry with the same name could not be told from the first.
TEST(model_catalogue, NamesAreUnique) {
    std::set<std::string> seen;
    for (const auto& e : content::models::catalogue()) EXPECT_TRUE(seen.insert(e.name).second) << e.name;
}

TEST(model_catalogue, MovingPartsHangOnTheChildrenTheGameLooksUp) {
    struct expected { const char* model; const char* child; };
    for (const expected& x : {expected{"door", "door_loc"}, expected{"scallop", "scallop_top"},
                              expected{"funny", "left_eye_jnt"}, expected{"funny", "right_eye_jnt"}}) {
        const auto* a = content::models::find_assembly(x.model);
        ASSERT_NE(a, nullptr) << x.model;
        // A child carries two names: the object name, matched here, and the name of the model it
        // shows, which is looked up in the catalogue below.
        const auto it = std::find_if(a->children.begin(), a->children.end(),
                                     [&](const auto& c) { return c.object_name == x.child; });
        // Stops the test before the iterator is dereferenced when no child matches.
        ASSERT_NE(it, a->children.end()) << x.model << " has no " << x.child;
        const auto* part = content::models::find_model(it->model);
        ASSERT_NE(part, nullptr) << it->model;
        EXPECT_EQ(part->role, model_role::part);
    }
    // The monster faces +z with x to its right: its left eye is on the -x side.
    const auto* funny = content::models::find_assembly("funny");
    // The loop above has already asserted that this assembly exists and holds both eyes, so the
    // pointer is good here and neither check can be passed over for want of its child.
    for (const auto& c : funny->children) {
        if (c.object_name == "left_eye_jnt") {
            EXPECT_LT(c.position.x, 0.0f);
        }
        if (c.object_name == "right_eye_jnt") {
            EXPECT_GT(c.position.x, 0.0f);
        }
    }
    // A thing without separate children has no assembly at all, and the lookup gives null.
    EXPECT_EQ(content::models::find_assembly("polyp"), nullptr);
}

// The longest side of the model's bounding box, at scale 1. The mesh is used without a null check,
// so the name must be in the catalogue.
float largest_extent(const std::string& name) {
    const auto m = content::models::make_model(name);
    const engine::vec3 s = m->local_bounds.size();
    return std::max({s.x, s.y, s.z});
}

TEST(model_catalogue, GibsComeOutAsPiecesOfTheThingThatBurst) {
    // A bursting thing clones each gib at its own scale times a random factor from the kind's
    // range; at the middle of that range a piece should be a tenth to most of the thing's size.
    struct gib_case { const char* thing; std::vector<const char*> gibs; float lo, hi; };
    // A thing appears twice when its gibs use different ranges, as the tick does. The ranges are
    // written out here, so a change to the game's own values must be repeated by hand.
    const gib_case cases[] = {
        {"polyp", {"polyp_gib_0", "polyp_gib_1", "polyp_gib_2"}, 0.3f, 0.5f},
        {"fatberg", {"fatberg_gib_0", "fatberg_gib_1", "fatberg_gib_2"}, 0.3f, 0.5f},
        {"tick", {"tick_gib_0"}, 1.0f, 1.2f},
        {"tick", {"bloody_generic_gib_0", "bloody_generic_gib_1"}, 0.3f, 0.5f},
        {"egg_sack", {"egg_larvae_0"}, 0.4f, 0.6f},
        {"egg_sack", {"generic_gib_0", "generic_gib_1", "generic_gib_2"}, 0.2f, 0.3f},
        {"louse", {"louse_gib_0", "generic_gib_0", "generic_gib_1", "generic_gib_2"}, 0.1f, 0.2f},
        {"ear", {"bloody_generic_gib_0", "bloody_generic_gib_1", "bloody_generic_gib_2"}, 0.125f, 0.37f},
        {"eye", {"generic_gib_0", "generic_gib_1", "generic_gib_2"}, 0.3f, 0.5f},
        {"tubby", {"bloody_generic_gib_0", "bloody_generic_gib_1", "bloody_generic_gib_2"}, 0.8f, 1.5f},
    };
    for (const gib_case& c : cases) {
        const float thing = largest_extent(c.thing);
        for (const char* gib : c.gibs) {
            // The thing's own scale multiplies both sides and drops out, so unscaled sizes are
            // enough. For the louse the middle factor is (0.1 + 0.2) * 0.5 = 0.15, so a gib model
            // must be about 0.67 to 5.3 times as long as the louse model to land between 0.1 and
            // 0.8 of it.
            const float piece = largest_extent(gib) * (c.lo + c.hi) * 0.5f;
            EXPECT_GE(piece, thing * 0.1f) << gib << " from a " << c.thing << " is a speck";
            EXPECT_LE(piece, thing * 0.8f) << gib << " from a " << c.thing << " is as big as the thing";
        }
    }
}

// The parameter is a model name; each test below runs once for every catalogue entry, whatever its
// role.
class model_mesh : public testing::TestWithParam<std::string> {};

TEST_P(model_mesh, IsWellFormed) {
    const auto m = content::models::make_model(GetParam());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, GetParam());
    ASSERT_FALSE(m->positions.empty());
    // These sizes are asserted, not just expected, because the vertex loop indexes normals and
    // colours with positions' index.
    ASSERT_EQ(m->normals.size(), m->positions.size());
    ASSERT_EQ(m->colors.size(), m->positions.size());
    EXPECT_TRUE(m->uvs.empty() || m->uvs.size() == m->positions.size());
    // Whole triangles only, which also keeps i + 1 and i + 2 in range in the loop below.
    ASSERT_EQ(m->indices.size() % 3, 0u);
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        const uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
        ASSERT_LT(a, m->positions.size());
        ASSERT_LT(b, m->positions.size());
        ASSERT_LT(c, m->positions.size());
        // Compares indices, not positions: two separate vertices at the same place pass.
        EXPECT_TRUE(a != b && b != c && a != c) << "triangle " << i / 3 << " repeats a corner";
    }
    for (size_t i = 0; i < m->positions.size(); ++i) {
        const auto& p = m->positions[i];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "vertex " << i;
        // A zero-length normal fails here too, its length being 1 away from the target.
        EXPECT_NEAR(glm::length(m->normals[i]), 1.0f, 1e-3f) << "normal " << i;
        const auto& c = m->colors[i];
        for (float ch : {c.r, c.g, c.b, c.a}) {
            EXPECT_GE(ch, 0.0f);
            EXPECT_LE(ch, 1.0f);
        }
    }
}

TEST_P(model_mesh, IsLowPolyAndThingSized) {
    const auto m = content::models::make_model(GetParam());
    ASSERT_NE(m, nullptr);
    EXPECT_LE(m->triangle_count(), content::models::c_triangle_budget);
    EXPECT_GE(m->triangle_count(), 12u);
    // Stored bounds are the real bounds.
    engine::mesh copy = *m;
    // Recomputed on a copy, so the stored bounds stay untouched for the comparison, which is
    // exact.
    copy.recalculate_bounds();
    EXPECT_EQ(copy.local_bounds.min, m->local_bounds.min);
    EXPECT_EQ(copy.local_bounds.max, m->local_bounds.max);
    // In a colon of radius about 2, things are a tenth of a unit to about a unit and a half.
    const engine::vec3 size = m->local_bounds.size();
    // Only the longest side is limited, so a model may be as thin as it likes in the other
    // directions.
    const float largest = std::max({size.x, size.y, size.z});
    EXPECT_GE(largest, 0.05f);
    EXPECT_LE(largest, 1.6f);
    // Nothing floats far from its origin, where templates put it.
    EXPECT_LT(glm::length(m->local_bounds.center()), 1.0f);
}

// Two builds in one run must match value for value, so a shape that drew on random state carried
// from one call to the next would fail.
TEST_P(model_mesh, IsTheSameEveryTimeItIsMade) {
    const auto a = content::models::make_model(GetParam());
    const auto b = content::models::make_model(GetParam());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->positions, b->positions);
    EXPECT_EQ(a->normals, b->normals);
    EXPECT_EQ(a->indices, b->indices);
    EXPECT_TRUE(a->colors == b->colors);
}

// Taken from the catalogue itself, so a new entry gets the mesh tests without being listed here.
std::vector<std::string> all_model_names() {
    std::vector<std::string> names;
    for (const auto& e : content::models::catalogue()) names.push_back(e.name);
    return names;
}

// The model name becomes part of the test's name, for which gtest wants unique names of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(models, model_mesh, testing::ValuesIn(all_model_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
