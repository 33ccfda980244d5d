// 600 physics steps in the test colon: a 1,280-triangle tube, the probe flying through it with
// its velocity set every step, a few loose bodies tumbling and a kinematic obstacle swaying.
#include <benchmark/benchmark.h>

#include <cmath>

#include "content/colon_test_tube.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "engine/scene.h"

using namespace engine;

namespace {

void build_colon_scene(scene& s, rigidbody*& probe, rigidbody*& obstacle, int loose = 4) {
    content::colon_test_tube_params p;
    p.closed_ends = false;  // 40 rings x 16 segments x 2 = 1,280 triangles
    game_object* colon = game_object::create("colon", &s);
    colon->set_layer(3);
    colon->add_component<mesh_collider>()->set_mesh(content::make_colon_test_tube(p));

    game_object* cam = game_object::create("3d_camera", &s);
    cam->set_layer(8);
    cam->get_transform().set_position(content::colon_test_path(1.5f).position);
    cam->add_component<sphere_collider>()->set_radius(0.3f);
    probe = cam->add_component<rigidbody>();
    probe->set_use_gravity(false);
    probe->set_freeze_rotation(true);

    for (int i = 0; i < loose; ++i) {
        game_object* b = game_object::create("loose_" + std::to_string(i), &s);
        b->get_transform().set_position(content::colon_test_path(5.0f + 4.0f * float(i)).position);
        if (i % 2) b->add_component<box_collider>()->set_size(vec3(0.4f));
        else b->add_component<sphere_collider>()->set_radius(0.25f);
        b->add_component<rigidbody>();
    }
    game_object* o = game_object::create("obstacle", &s);
    o->set_layer(11);
    o->get_transform().set_position(content::colon_test_path(22.0f).position + vec3(0.8f, 0, 0));
    o->add_component<box_collider>()->set_size(vec3(0.5f));
    obstacle = o->add_component<rigidbody>();
    obstacle->set_kinematic(true);
}

void BM_ColonTube600Steps(benchmark::State& state) {
    // The probe's course down the centre line, worked out before timing.
    std::vector<vec3> course;
    for (int i = 0; i < 600; ++i) course.push_back(content::colon_test_path(1.5f + 0.045f * float(i)).forward * 2.25f);
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<runtime>(runtime_config{});
        scene& s = rt->create_scene("bench");
        rigidbody* probe = nullptr;
        rigidbody* obstacle = nullptr;
        build_colon_scene(s, probe, obstacle, int(state.range(0)));
        const vec3 start = obstacle->position();
        // Shapes (the tube's tree) are built on the first sync: not part of stepping.
        physics::sync_transforms();
        state.ResumeTiming();
        for (int i = 0; i < 600; ++i) {
            const vec3& v = course[size_t(i)];
            probe->add_force(v - probe->velocity(), force_mode::velocity_change);
            obstacle->set_position(start + vec3(0, 0.25f * std::sin(0.034f * float(i)), 0));
            rt->step_frame(0.02f);
        }
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
}
// Argument: the number of loose bodies tumbling in the tube.
BENCHMARK(BM_ColonTube600Steps)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_RayFromInsideTheTube(benchmark::State& state) {
    auto rt = std::make_unique<runtime>(runtime_config{});
    scene& s = rt->create_scene("bench");
    rigidbody* probe = nullptr;
    rigidbody* obstacle = nullptr;
    build_colon_scene(s, probe, obstacle);
    rt->step_frame(0.02f);
    const vec3 origin = content::colon_test_path(10.0f).position;
    float a = 0.0f;
    for (auto _ : state) {
        raycast_hit hit;
        a += 0.1f;
        benchmark::DoNotOptimize(physics::raycast(origin, vec3(std::cos(a), std::sin(a), 0.3f), hit, 5.5f, 2057u));
    }
}
BENCHMARK(BM_RayFromInsideTheTube);

}  // namespace

BENCHMARK_MAIN();
