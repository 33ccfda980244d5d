#pragma once
// Marker components: no behaviour; their transforms and fields are read by others.
//   blood_direction  child of a thing: anchors its blood fountain; its up direction is the
//                    spout direction and the thing's pluck direction
//   splat_origin     child of a thing that splats: a scatter origin; up is the scatter direction
//   starting_blood   anywhere in a stage: the colon paints a blood spot of m_radius here when
//                    the scene starts
#include "engine/component.h"

namespace game {

class blood_direction : public engine::component {};

class splat_origin : public engine::component {};

class starting_blood : public engine::component {
public:
    float m_radius = 1.0f;
};

}  // namespace game
