#pragma once
// Stages as data: a stage scene is written compactly (the colon's route and shape, and what sits
// where along it) and expanded by code into an ordinary scene when it loads. The format is
// described for modders in docs/stage_format.md. A scene file "scenes/<name>" holding a "stage"
// block is a stage; its "objects" list is kept as it is, after the expansion.
//
// Positions along the route: `at` is the distance along the centre line from its first point,
// `angle` the angle around it in degrees (0 the floor, 90 the right-hand wall seen looking down
// the route, 180 the ceiling, 270 the left-hand wall).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"
#include "engine/mesh.h"

namespace content::stages {

using json = nlohmann::ordered_json;

// A swelling (size > 0) or dent (size < 0) of the wall around one spot.
struct stage_bulge {
    float m_at = 0.0f;
    float m_angle = 0.0f;  // degrees
    float m_size = 0.4f;   // how far the wall moves out (in, when negative)
    float m_length = 2.0f; // along the route
    float m_spread = 50.0f; // degrees around it
};

// A ring fold: the wall pulled in all the way round (the colon's haustral folds), darker.
struct stage_fold {
    float m_at = 0.0f;
    float m_depth = 0.35f;
    float m_width = 0.6f;
};

// A side pocket: a deep bag in the wall.
struct stage_pocket {
    float m_at = 0.0f;
    float m_angle = 90.0f;
    float m_depth = 1.2f;
    float m_size = 1.0f;  // its mouth's radius
};

struct stage_shape {
    std::vector<engine::vec3> m_route;                 // centre line control points
    std::vector<engine::vec2> m_radius{{0.0f, 2.0f}};  // (at, radius) pairs
    std::vector<stage_bulge> m_bulges;
    std::vector<stage_fold> m_folds;
    std::vector<stage_pocket> m_pockets;
    float m_ring_spacing = 0.3f;
    int m_segments = 32;
    engine::color m_flesh{0.78f, 0.36f, 0.34f, 1.0f};
    engine::color m_fold{0.42f, 0.13f, 0.16f, 1.0f};
    engine::color m_vein{0.36f, 0.16f, 0.30f, 1.0f};
};

// A point of the route: where the centre line is and which way it goes.
struct route_frame {
    engine::vec3 m_position{0.0f};
    engine::vec3 m_forward{0.0f, 0.0f, 1.0f};
    engine::vec3 m_right{1.0f, 0.0f, 0.0f};
    engine::vec3 m_up{0.0f, 1.0f, 0.0f};
    // The direction from the centre line towards the wall at `_angle` degrees (0: floor).
    engine::vec3 wall_direction(float _angle) const;
    engine::quat rotation() const;
};

// The centre line, measured by length (a Catmull-Rom curve through the control points).
class stage_route {
public:
    explicit stage_route(const std::vector<engine::vec3>& _points);
    float length() const { return m_length; }
    route_frame frame_at(float _at) const;

private:
    std::vector<engine::vec3> m_samples;
    std::vector<float> m_lengths;
    float m_length = 0.0f;
};

// The stage's colon: its route and the wall's radius everywhere.
class stage_colon {
public:
    explicit stage_colon(stage_shape _shape);
    const stage_shape& shape() const { return m_shape; }
    const stage_route& route() const { return m_route; }
    // The wall's distance from the centre line at `_at`, `_angle` degrees round.
    float radius_at(float _at, float _angle) const;
    // How deep in a fold the wall is there (0..1: the colour darkens with it).
    float fold_at(float _at) const;
    // The point of the wall there.
    engine::vec3 wall_point(float _at, float _angle) const;
    // The closed tube: one ring of vertices every ring spacing, shared round the ring (no seam),
    // a cap at each end, inward smooth normals, flesh colours with folds and veins, and uvs for
    // the water texture (mirrored round the ring so they meet without a jump).
    std::shared_ptr<engine::mesh> build_mesh() const;

private:
    stage_shape m_shape;
    stage_route m_route;
};

// Reads a "stage" block; nullopt with the reason in `_error`.
std::optional<stage_shape> read_stage_shape(const json& _stage, std::string& _error);

// The whole scene of a stage file: the colon (mesh collider on layer 3, renderer, colon
// component), rotation waypoints down the route with their manager, the placed things and
// markers, then the file's own objects. The colon's mesh is registered as the resource
// "stages/<scene name>" (the file loader makes the same mesh from the stage file when a dump of
// the scene is loaded). Null with the reason in `_error` on bad data.
json expand_stage(const json& _file, std::string_view _scene_name, std::string& _error);

}  // namespace content::stages
