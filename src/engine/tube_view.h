#pragma once
// What of a tube (mesh::tube) a camera inside it can see. Every line of sight from inside the
// tube to a point past one of its rings crosses that ring's opening, so it lands on the target
// within the rectangle the ring covers there; a stretch is hidden when the rectangles of the
// rings between it and the camera have nothing in common (the tube has turned away).
#include <cstdint>

#include "engine/math.h"
#include "engine/mesh.h"

namespace engine {

struct tube_sections {
    bool all = true;  // the camera is not inside the tube, or the mesh is not one: no stretch is known hidden
    // Otherwise the stretches (between ring k and ring k + 1) that may show, first to last.
    uint32_t first = 0, last = 0;
};

// `_view_proj`: the camera's projection times its view; `_margin`: how far (normalized device
// units) a vertex may land from where it is projected (the snapping to the pixel grid).
tube_sections visible_tube_sections(const mesh& _mesh, const mat4& _model, const mat4& _view_proj, vec3 _camera,
                                    vec2 _margin);

}  // namespace engine
