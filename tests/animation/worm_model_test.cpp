// The worm's model: its template, the code-built twin, the segment meshes and the two idle
// wiggles.
#include <gtest/gtest.h>

#include <cmath>

#include "content/creatures/worm_model.h"
#include "engine/animation.h"
#include "engine/mesh.h"
#include "engine/prefab.h"
#include "test_support.h"

namespace wm = game::worm_model;
using engine::vec3;

namespace {

// Checks the worm as a prefab loaded from data, as a model built in code by wm::build, as
// animation clips and as meshes. Parts are looked up by wm::joint_path and wm::mesh_path, where
// index 0 is the tail and c_segment_count - 1 the head. A pose only moves on when a test steps
// frames, so tests play a clip, step, and then read the transforms. Expected sizes come from the
// constants in wm, so the data assets and those constants have to change together.
class worm_model : public test_support::headless_test {
protected:
    // EXPECT_TRUE records a failed load but does not leave the function, and ASSERT cannot be used
    // where a value is returned. Hence the null return, which callers must ASSERT on before they
    // use the object.
    engine::game_object* instantiate_template() {
        auto pf = engine::prefab::load("things/worm_anim");
        EXPECT_TRUE(pf);
        if (!pf) return nullptr;
        return engine::instantiate(*pf);
    }
};
using WormModel = worm_model;

TEST_F(WormModel, TemplateHoldsTwelveJointsWithTheirMeshesAndBothClips) {
    // Capturing starts before the template is instantiated, so complaints from loading and from
    // playing both reach the checks at the end.
    test_support::log_capture logs;
    engine::game_object* worm = instantiate_template();
    ASSERT_NE(worm, nullptr);
    EXPECT_EQ(worm->name(), "worm_anim(Clone)");
    for (int i = 0; i < wm::c_segment_count; ++i) {
        SCOPED_TRACE(wm::joint_path(i));
        engine::transform* joint = worm->get_transform().find(wm::joint_path(i));
        engine::transform* body = worm->get_transform().find(wm::mesh_path(i));
        ASSERT_NE(joint, nullptr);
        ASSERT_NE(body, nullptr);
        // The body's thinning is a scale on the mesh's transform, so one segment mesh can serve at
        // several thicknesses.
        EXPECT_NEAR(body->local_scale().x, wm::taper(i), 1e-5f);
    }
    // One past the last index must find nothing. The loop above would also pass on a chain with a
    // joint too many.
    EXPECT_EQ(worm->get_transform().find(wm::joint_path(wm::c_segment_count)), nullptr);
    auto* anim = worm->get_component<engine::animation>();
    ASSERT_NE(anim, nullptr);
    ASSERT_TRUE(anim->has_clip("worm_anim_idle"));
    ASSERT_TRUE(anim->has_clip("worm_anim_idle2"));
    for (const char* name : {"worm_anim_idle", "worm_anim_idle2"}) {
        anim->play(name);
        frames(2);
        EXPECT_TRUE(anim->is_playing(name)) << name;
        EXPECT_EQ(anim->find_state(name)->wrap(), engine::wrap_mode::loop);
    }
    // Every track found its object.
    EXPECT_FALSE(logs.has_err("not there"));
    // Both streams are searched, so the check does not depend on whether the message is logged as
    // an error or as plain output.
    EXPECT_FALSE(logs.has_out("not there"));
}

TEST_F(WormModel, TemplateAndCodeBuiltModelAgree) {
    engine::game_object* from_data = instantiate_template();
    engine::game_object* from_code = wm::build("worm_by_code", m_scene);
    ASSERT_NE(from_data, nullptr);
    for (int i = 0; i < wm::c_segment_count; ++i) {
        // The two paths are temporaries in an initializer list, which the loop keeps alive to its
        // end, so holding a reference to them is fine.
        for (const std::string& path : {wm::joint_path(i), wm::mesh_path(i)}) {
            SCOPED_TRACE(path);
            engine::transform* a = from_data->get_transform().find(path);
            engine::transform* b = from_code->get_transform().find(path);
            ASSERT_TRUE(a && b);
            // Local values are compared so that a wrong joint fails under its own path, instead of
            // shifting the world position of what hangs below it.
            EXPECT_NEAR(glm::length(a->local_position() - b->local_position()), 0.0f, 1e-5f);
            EXPECT_NEAR(glm::length(a->local_scale() - b->local_scale()), 0.0f, 1e-5f);
        }
    }
    // The worm's middle is at its root.
    engine::transform* head = from_code->get_transform().find(wm::joint_path(wm::c_segment_count - 1));
    engine::transform* tail = from_code->get_transform().find(wm::joint_path(0));
    // A joint sits at the tail-side end of its segment, so the front of the worm is one segment
    // length past the head joint. With twelve segments of length L the tail joint is at -6L and
    // the head joint at 5L, and 5L + L equals 6L.
    EXPECT_NEAR(head->position().z + wm::c_segment_length, -tail->position().z, 1e-5f);
}

TEST_F(WormModel, IdleClipsAreLoopingWigglesOfDifferentRhythm) {
    auto idle = engine::resources::load<engine::animation_clip>("animations/worm_anim_idle");
    auto idle2 = engine::resources::load<engine::animation_clip>("animations/worm_anim_idle2");
    ASSERT_TRUE(idle && idle2);
    EXPECT_EQ(idle->name, "worm_anim_idle");
    EXPECT_EQ(idle2->name, "worm_anim_idle2");
    EXPECT_NE(idle->length, idle2->length);
    // The raw pointers are borrowed; idle and idle2 own the clips and outlive the loop.
    for (const auto* clip : {idle.get(), idle2.get()}) {
        SCOPED_TRACE(clip->name);
        EXPECT_EQ(clip->wrap, engine::wrap_mode::loop);
        // A joint rotation and a mesh scale per segment, and the loop closes on every track.
        EXPECT_EQ(clip->tracks.size(), size_t(2 * wm::c_segment_count));
        for (const auto& tr : clip->tracks) {
            if (!tr.rotation.empty()) {
                auto a = engine::animation_clip::sample(tr.rotation, 0.0f, engine::quat(1, 0, 0, 0));
                auto b = engine::animation_clip::sample(tr.rotation, clip->length, engine::quat(1, 0, 0, 0));
                // A quaternion and its negative are the same rotation, so the dot product may be 1
                // or -1 for a closed loop. Comparing components would wrongly fail on (1, 0, 0, 0)
                // against (-1, 0, 0, 0).
                EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << tr.path;
            }
            if (!tr.scale.empty()) {
                auto a = engine::animation_clip::sample(tr.scale, 0.0f, vec3(1));
                auto b = engine::animation_clip::sample(tr.scale, clip->length, vec3(1));
                EXPECT_NEAR(glm::length(a - b), 0.0f, 1e-5f) << tr.path;
            }
        }
    }
}

// Head position in the worm's own space after playing `clip` for `n` frames.
vec3 head_after(engine::runtime& rt, engine::game_object* worm, const char* clip, int n) {
    auto* anim = worm->get_component<engine::animation>();
    anim->play(clip);
    // Steps the whole runtime, so everything else in the scene moves on by the same frames.
    rt.step_frames(n);
    engine::transform* head = worm->get_transform().find(wm::joint_path(wm::c_segment_count - 1));
    // Going back to the worm's own space takes out any movement of the root, leaving only the bend
    // of the body.
    return worm->get_transform().inverse_transform_point(head->position());
}

TEST_F(WormModel, WigglesBendTheBodyVisiblyButStayWorms) {
    engine::game_object* worm = wm::build("worm", m_scene);
    engine::transform* head = worm->get_transform().find(wm::joint_path(wm::c_segment_count - 1));
    // Copied by value before a clip plays, since the transform changes later. It is a world
    // position while head_after returns local ones, so the differences below rely on the root
    // standing unrotated at the origin.
    const vec3 rest = head->position();
    vec3 a = head_after(rt(), worm, "worm_anim_idle", 36);
    // Plays on the same worm straight after the first clip, without going back to the rest pose.
    vec3 b = head_after(rt(), worm, "worm_anim_idle2", 36);
    // The head swings by centimetres, not by the body's length.
    EXPECT_GT(glm::length(a - rest), 0.02f);
    EXPECT_LT(glm::length(a - rest), 0.4f);
    EXPECT_GT(glm::length(b - rest), 0.02f);
    EXPECT_LT(glm::length(b - rest), 0.4f);
    // The two clips must also lead to different poses, not just differ in length.
    EXPECT_GT(glm::length(a - b), 0.005f);
    // The chain keeps its joints' spacing: the head stays as far from the tail joint as the
    // joints allow.
    engine::transform* tail = worm->get_transform().find(wm::joint_path(0));
    float span = glm::length(head->position() - tail->position());
    // A straight chain is the longest possible: n joints have n - 1 gaps, so twelve joints span at
    // most 11 segment lengths. The small slack is for rounding.
    EXPECT_LE(span, wm::c_segment_length * float(wm::c_segment_count - 1) + 1e-4f);
    // The lower limit keeps the body from curling up: with twelve joints the ends stay more than
    // 6.6 segment lengths apart.
    EXPECT_GT(span, 0.6f * wm::c_segment_length * float(wm::c_segment_count - 1));
}

TEST_F(WormModel, KeyedCopyOfAWiggleGivesTheSamePose) {
    auto idle = engine::resources::load<engine::animation_clip>("animations/worm_anim_idle");
    ASSERT_TRUE(idle);
    // Goes through real text, dump and then parse, so the numbers as written out are tested and
    // not just the in-memory json tree.
    auto keyed = engine::animation_clip::from_json(nlohmann::ordered_json::parse(idle->to_json().dump()));
    engine::game_object* a = wm::build("worm_a", m_scene);
    engine::game_object* b = wm::build("worm_b", m_scene);
    // Added under the name that the other worm plays too, so both can be driven by the same play
    // call.
    b->get_component<engine::animation>()->add_clip(keyed, "worm_anim_idle");
    a->get_component<engine::animation>()->play("worm_anim_idle");
    b->get_component<engine::animation>()->play("worm_anim_idle");
    for (int f = 0; f < 50; ++f) {
        // Both worms live in one runtime and get the same time step, so any difference in pose
        // comes from the clips.
        rt().step_frame(1.0f / 30.0f);
        for (int i = 0; i < wm::c_segment_count; ++i) {
            // The mesh's world position gathers the rotations of the joints it hangs from, so
            // comparing it covers the rotation tracks. The local scale covers the scale tracks.
            auto* ta = a->get_transform().find(wm::mesh_path(i));
            auto* tb = b->get_transform().find(wm::mesh_path(i));
            ASSERT_NEAR(glm::length(ta->position() - tb->position()), 0.0f, 1e-5f) << "frame " << f;
            ASSERT_NEAR(glm::length(ta->local_scale() - tb->local_scale()), 0.0f, 1e-5f);
        }
    }
}

TEST_F(WormModel, SegmentMeshesAreClosedLowPolyTubes) {
    // closed_tail speaks of the end at the lowest z and closed_head of the end at the highest z.
    struct mesh_case {
        const char* path;
        bool closed_tail;
        bool closed_head;
    };
    for (auto c : {mesh_case{"models/worm_segment", false, false}, mesh_case{"models/worm_tail", true, false},
                   mesh_case{"models/worm_head", false, true}}) {
        SCOPED_TRACE(c.path);
        auto m = engine::resources::load<engine::mesh>(c.path);
        ASSERT_TRUE(m);
        // An empty mesh has to stop here, because the loops over its vertices would pass without
        // checking anything.
        ASSERT_FALSE(m->positions.empty());
        // Normals and colours run parallel to the positions; the vertex loop below uses one index
        // for both positions and normals.
        EXPECT_EQ(m->normals.size(), m->positions.size());
        EXPECT_EQ(m->colors.size(), m->positions.size());
        ASSERT_EQ(m->indices.size() % 3, 0u);
        EXPECT_GT(m->triangle_count(), 40u);
        EXPECT_LT(m->triangle_count(), 200u);
        // ASSERT stops at the first bad index, which keeps a broken mesh from printing a failure
        // for each of its corners.
        for (uint32_t i : m->indices) ASSERT_LT(i, m->positions.size());
        float r_max = 0.0f;
        for (size_t i = 0; i < m->positions.size(); ++i) {
            const vec3& p = m->positions[i];
            EXPECT_NEAR(glm::length(m->normals[i]), 1.0f, 1e-4f);
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(p[k], m->local_bounds.min[k] - 1e-6f);
                EXPECT_LE(p[k], m->local_bounds.max[k] + 1e-6f);
            }
            // Distance from the z axis, which is the body's length, so z is left out.
            float r = std::hypot(p.x, p.y);
            r_max = std::max(r_max, r);
            // Normals point away from the body's axis.
            if (r > 1e-4f) {
                // Only the sideways part of the normal counts here. A vertex on the axis, such as
                // a tip, has no outward direction and is skipped.
                EXPECT_GT(m->normals[i].x * p.x + m->normals[i].y * p.y, 0.0f);
            }
        }
        // The mesh is modelled at full thickness, within a tenth of the nominal radius, and the
        // taper comes later from the transform.
        EXPECT_NEAR(r_max, wm::c_segment_radius, 0.1f * wm::c_segment_radius);
        // Each mesh covers its joint's span, a little beyond at both ends.
        EXPECT_LT(m->local_bounds.min.z, 0.0f);
        // Reaching past both ends of the span makes neighbouring segments overlap, which covers
        // the seam when a joint bends.
        EXPECT_GT(m->local_bounds.max.z, wm::c_segment_length);
        // Closed ends taper to a point on the axis.
        auto has_tip_at = [&](float z_sign) {
            // The vertex must lie at the very end of the mesh and on the axis. An open tube has
            // only a ring at that z, whose radius is above zero, so it gives false.
            float z = z_sign < 0 ? m->local_bounds.min.z : m->local_bounds.max.z;
            for (const vec3& p : m->positions)
                if (std::fabs(p.z - z) < 1e-6f && std::hypot(p.x, p.y) < 1e-6f) return true;
            return false;
        };
        // Compared for equality, so an end that should be open fails when it has a tip.
        EXPECT_EQ(has_tip_at(-1.0f), c.closed_tail);
        EXPECT_EQ(has_tip_at(1.0f), c.closed_head);
    }
}

}  // namespace

namespace {

TEST_F(WormModel, SceneInstanceOverridesThePlayerAndPlaysOnStart) {
    // The scene lists an animation component on an object whose template already has one. The
    // entry must change the existing player, keeping its clips, rather than start an empty one.
    engine::scene* s = load_json("worm_scene", R"({"objects": [
        {"template": "things/worm_anim", "name": "worm_1", "position": [0, 0, 2],
         "components": [{"type": "animation", "play_on_start": "worm_anim_idle2"}]}]})");
    ASSERT_NE(s, nullptr);
    engine::game_object* worm = s->find_root("worm_1");
    ASSERT_NE(worm, nullptr);
    frames(3);
    auto* anim = worm->get_component<engine::animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->state_count(), 2u);
    EXPECT_TRUE(anim->is_playing("worm_anim_idle2"));
    EXPECT_FALSE(anim->is_playing("worm_anim_idle"));
    // A time above zero shows that the clip really advanced during the three frames and was not
    // merely marked as playing.
    EXPECT_GT(anim->find_state("worm_anim_idle2")->time(), 0.0f);
}

TEST_F(WormModel, BadClipInASceneFailsItsLoadNamingTheObject) {
    test_support::log_capture logs;
    engine::scene* s = rt().load_scene_from_json("bad_scene", R"({"objects": [
        {"name": "rig", "components": [{"type": "animation", "clips": ["animations/no_such_clip"]}]}]})",
                                                 "bad_scene.json");
    EXPECT_EQ(s, nullptr);
    const std::string& err = rt().last_load_error();
    // The message has to lead from the file to the object to the missing clip, so each of the
    // three names is looked for on its own.
    EXPECT_NE(err.find("bad_scene.json"), std::string::npos) << err;
    EXPECT_NE(err.find("rig"), std::string::npos) << err;
    EXPECT_NE(err.find("animations/no_such_clip"), std::string::npos) << err;
}

TEST_F(WormModel, CopyOfALiveWormKeepsItsClips) {
    engine::game_object* worm = instantiate_template();
    ASSERT_NE(worm, nullptr);
    // Copies the live object itself, not the prefab it came from.
    engine::game_object* copy = engine::instantiate(*worm);
    ASSERT_NE(copy, nullptr);
    auto* anim = copy->get_component<engine::animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->state_count(), 2u);
    // Both copies share the clip resource.
    EXPECT_EQ(&anim->find_state("worm_anim_idle")->clip(),
              &worm->get_component<engine::animation>()->find_state("worm_anim_idle")->clip());
    EXPECT_TRUE(anim->play("worm_anim_idle"));
    frames(2);
    EXPECT_TRUE(anim->is_playing("worm_anim_idle"));
}

}  // namespace
