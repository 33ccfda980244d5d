#!/usr/bin/env python3
"""Writes the thing templates (resources/things/<kind>.json) and the gib and splat templates
the asset tables load (resources/gameobjects/<name>.json) from the tables below.

Each template is named after its kind (the game reads a thing's kind from its object's name),
sits on its kind's physics layer, draws its model with a mesh renderer, and carries the marker children its
kind needs: `blood_direction` where it bleeds (its up is the spout and pluck direction) and
`splat_origin` where it splats, plus the child objects its moving parts hang on.

Every thing gets a rigid body on its root (unit mass: the flusher's push assumes it; kinematic
unless its kind starts loose) and a collider fitted to its model's bounds, which this script reads
from tools/model_bounds.json. After changing a model or a table, from the repository root:

    build/tools/model_preview --bounds tools/model_bounds.json
    python3 tools/make_thing_templates.py
"""
import json
import os
import re

# kind: (layer, blood_direction position or None, splat_origin position or None)
KINDS = {
    "polyp": (11, [0, 0.02, 0], [0, 0.3, 0]),
    "steel_nail": (11, [0, 0, 0], None),
    "polyp_gib": (0, None, None),
    "barbed_wire": (11, [0, -0.2, 0], None),
    "shaving": (0, [0, -0.05, 0], None),
    "battery": (0, None, None),
    "hook": (11, [0.09, 0.09, 0], None),
    "razor": (11, [0, 0, 0], None),
    "safety_pin": (0, [-0.1, 0.19, 0], None),
    "shotgun_shell": (0, None, None),
    "coin": (0, None, None),
    "thumb_tack": (11, [0, 0, 0], None),
    "fatberg": (11, None, [0, 0.3, 0]),
    "chewing_gum": (0, None, None),
    "ring": (0, None, None),
    "fatberg_gib": (0, None, None),
    "tick": (11, [0, 0.06, 0.14], [0, 0.075, 0]),
    "tick_gib": (0, None, None),
    "generic_gib": (0, None, None),
    "worm": (11, [0, 0.03, 0.4], None),
    "egg_sack": (11, None, [0, 0.2, 0]),
    "egg_larvae": (0, None, None),
    "fish_bone": (11, [0, 0.04, 0], None),
    "worm_waste": (0, None, None),
    "fish": (0, None, None),
    "louse": (11, None, [0, 0.025, 0]),
    "louse_gib": (0, None, None),
    "toof": (0, [0, -0.04, 0], None),
    "finger": (0, [0, -0.12, 0], None),
    "ear": (11, [-0.06, 0.1, 0], [0, 0.11, 0]),
    "eye": (0, None, [0, 0, 0]),
    "peanut": (0, None, None),
    "door": (11, None, None),
    "fang": (0, [0, 0.01, 0], None),
    "funny": (11, None, None),
    "sweetcorn": (0, None, None),
    "boiled_sweet": (11, None, None),
    "dentures": (0, None, None),
    "tusk": (11, [0, 0.02, 0], None),
    "scallop": (0, None, None),
    "pearl": (0, None, None),
    "tubby": (0, None, [0, 0.45, 0]),
    "tubby_gib": (0, None, None),
}

# Kinds that start loose (a dynamic body); every other thing starts fixed to the wall.
STARTS_LOOSE = {"battery", "shotgun_shell", "coin", "egg_larvae", "worm_waste", "fish", "peanut",
                "sweetcorn", "dentures", "tubby_gib"}

# Collider shapes; a box fitted to the bounds for every kind not listed.
SPHERES = {"pearl", "eye", "egg_sack", "fatberg", "tubby", "funny", "chewing_gum", "boiled_sweet",
           "polyp_gib", "fatberg_gib", "generic_gib", "tick_gib", "louse_gib", "tubby_gib"}
# (The battery is a box: a capsule as thin as an AA cell never came to rest on the wall.)
CAPSULES = {"shotgun_shell", "finger", "fish", "worm", "egg_larvae", "peanut"}

# The gib models are made large, because a bursting thing clones its gibs at a fraction of its own
# scale; a gib kind placed on its own in a stage is scaled back down to its natural size.
SCALES = {"polyp_gib": 0.4, "fatberg_gib": 0.4, "generic_gib": 0.45, "louse_gib": 0.2}

# Child objects the game looks up by name, with the part model each draws (None: a bare joint).
PARTS = {
    "door": [("door_loc", "door_leaf", [-0.5, 0, 0])],
    "scallop": [("scallop_top", "scallop_top", [0, 0.004, 0])],
    "funny": [("left_eye_jnt", "funny_eye", [-0.15, 0.1, 0.27]),
              ("right_eye_jnt", "funny_eye", [0.15, 0.1, 0.27])],
}

# The asset tables' gib and splat templates; gibs lie loose on the default layer.
GAMEOBJECTS = (
    [f"polyp_gib_{i}" for i in range(3)] + [f"fatberg_gib_{i}" for i in range(3)] +
    [f"bloody_generic_gib_{i}" for i in range(3)] + [f"generic_gib_{i}" for i in range(3)] +
    ["louse_gib_0", "tick_gib_0", "egg_larvae_0"] +
    [f"blood_splat_{i}" for i in range(3)] + [f"cream_splat_{i}" for i in range(3)])


with open(os.path.join(os.path.dirname(__file__), "model_bounds.json"), encoding="utf-8") as f:
    BOUNDS = json.load(f)


def r4(v):
    return [round(x, 4) for x in v]


def collider(model, shape):
    lo, hi = BOUNDS[model]["min"], BOUNDS[model]["max"]
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    # Thin blades and wires still get a body the tools' rays can hit.
    size = [max(b - a, 0.02) for a, b in zip(lo, hi)]
    if shape == "sphere":
        return {"type": "sphere_collider", "center": r4(centre), "radius": round(sum(size) / 6, 4)}
    if shape == "capsule":
        axis = size.index(max(size))
        others = [s for i, s in enumerate(size) if i != axis]
        return {"type": "capsule_collider", "center": r4(centre), "radius": round(sum(others) / 4, 4),
                "height": round(size[axis], 4), "direction": axis}
    return {"type": "box_collider", "center": r4(centre), "size": r4(size)}


def body(kinematic):
    # Some drag, as in a wet gut: without it round things roll on for ever.
    return {"type": "rigidbody", "mass": 1, "drag": 0.5, "angular_drag": 1.5, "is_kinematic": kinematic}


def part_components(child):
    # The scallop's top is a thing of its own (it sways with the wall as it opens): it needs a body.
    if child == "scallop_top":
        return [body(True), collider("scallop_top", "box")]
    return []


def renderer(model):
    return {"type": "mesh_renderer", "mesh": f"models/{model}"}


def thing(name, model, layer, blood=None, splat=None, parts=(), scale=None, components=None):
    obj = {"name": name, "layer": layer}
    if scale is not None:
        obj["scale"] = [scale, scale, scale]
    children = []
    if blood is not None:
        children.append({"name": "blood_direction", "position": blood})
    if splat is not None:
        children.append({"name": "splat_origin", "position": splat})
    for child, part, position in parts:
        c = {"name": child, "position": position}
        if part:
            c["components"] = part_components(child) + [renderer(part)]
        children.append(c)
    obj["components"] = (components or []) + [renderer(model)]
    if children:
        obj["children"] = children
    return obj


def write(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        text = json.dumps(obj, indent=2)
        # Keep vectors on one line: [x, y, z].
        text = re.sub(r"\[\s+([-0-9.e,\s]+?)\s+\]", lambda m: "[" + re.sub(r"\s+", " ", m.group(1)) + "]", text)
        f.write(text + "\n")


def main():
    for kind, (layer, blood, splat) in KINDS.items():
        shape = "sphere" if kind in SPHERES else "capsule" if kind in CAPSULES else "box"
        parts = [body(kind not in STARTS_LOOSE), collider(kind, shape)]
        write(f"resources/things/{kind}.json",
              thing(kind, kind, layer, blood, splat, PARTS.get(kind, ()), SCALES.get(kind), parts))
    for name in GAMEOBJECTS:
        # Gibs fly loose; splats are stains drawn on the wall and have no body.
        parts = None if "splat" in name else [body(False), collider(name, "sphere")]
        write(f"resources/gameobjects/{name}.json", thing(name, name, 0, components=parts))


if __name__ == "__main__":
    main()
