#!/usr/bin/env python3
"""Writes the camera moves of the five consultations: resources/cinematic_data_json/level_N_cinematic_data.json
and the same moves in the line form, resources/cinematic_data/level_N_cinematic_data.txt.

Each consultation is shot like a film: an establishing shot on the first line, over-the-shoulder
shots and close-ups on whoever talks, slow glides, and a disquieting angle or two on the lines
that turn. A move starts on its line (`dialogue_index`, 0-based) and names the doctor's and the
patient's clip (indices into the clip tables: talk when that one speaks). The last move of each
list starts after the last line, during the fade.

The poses are given as a camera position and a point to look at (and a roll); the rotations
follow the game's axes (x right, y up, z forward, left-handed). The room's layout matches
resources/scenes/level_intro_scene.json. From the repository root:

    python3 tools/make_cinematic_data.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

# Where the heads are, seated across the desk (the scene puts the figures there).
DOCTOR = (-0.78, 1.22, 0.30)
PATIENT = (0.78, 1.18, 0.30)
# Patient head heights differ a little by figure.
PATIENT_HEAD_Y = [1.08, 1.22, 1.2, 1.26, 1.2]

# Clip indices: doctor 0..2 listen, 3..5 talk. Patient lists differ in length.
PATIENT_CLIPS = [  # (listen indices, talk indices)
    ([0, 1, 2], [3, 4, 5]),
    ([0, 1, 2], [3, 4, 5]),
    ([0, 1, 2], [3, 4, 5]),
    ([0], [1, 2]),
    ([0], [1]),
]


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def axis_angle(axis, deg):
    h = math.radians(deg) * 0.5
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def look(position, target, roll=0.0):
    """The rotation (x, y, z, w) of a camera at `position` looking at `target`: yaw about y, then
    pitch about x (positive looks down), then roll about z, applied roll first."""
    dx, dy, dz = (target[i] - position[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    q = quat_mul(axis_angle((0, 1, 0), yaw), quat_mul(axis_angle((1, 0, 0), pitch), axis_angle((0, 0, 1), roll)))
    return tuple(round(c, 5) for c in q)


def add(a, b):
    return tuple(round(a[i] + b[i], 4) for i in range(3))


class shots:
    """The shot vocabulary of one level: each gives (position_a, target_a, fov_a, position_b,
    target_b, fov_b, roll_a, roll_b)."""

    def __init__(self, level):
        self.p = (PATIENT[0], PATIENT_HEAD_Y[level], PATIENT[2])
        self.d = DOCTOR
        self.mid = (0.0, 1.0, 0.3)

    def establishing(self):
        return ((0.15, 1.75, 2.55), (0.0, 0.95, -0.2), 52, (-0.05, 1.6, 2.1), (0.0, 1.0, -0.1), 48, 0, 0)

    def wide_side(self):
        return ((2.1, 1.55, 1.9), self.mid, 50, (1.9, 1.5, 1.75), self.mid, 46, 0, 0)

    def ots_on_patient(self):
        # Over the doctor's right shoulder onto the patient.
        return ((-1.45, 1.42, 0.78), self.p, 42, (-1.38, 1.4, 0.70), self.p, 38, 0, 0)

    def ots_on_doctor(self):
        return ((1.45, 1.42, -0.12), self.d, 42, (1.38, 1.4, -0.05), self.d, 38, 0, 0)

    def close_patient(self):
        e = add(self.p, (-0.72, 0.05, 0.28))
        return (e, self.p, 34, add(e, (0.08, 0.0, -0.03)), self.p, 30, 0, 0)

    def close_doctor(self):
        e = add(self.d, (0.72, 0.04, 0.3))
        return (e, self.d, 34, add(e, (-0.08, 0.0, -0.03)), self.d, 30, 0, 0)

    def push_in_patient(self):
        a = add(self.p, (-1.5, 0.15, 0.1))
        return (a, self.p, 40, add(self.p, (-0.85, 0.06, 0.08)), self.p, 32, 0, 0)

    def push_in_doctor(self):
        a = add(self.d, (1.5, 0.15, 0.05))
        return (a, self.d, 40, add(self.d, (0.85, 0.06, 0.05)), self.d, 32, 0, 0)

    def low_doctor(self):
        # From below the desk's edge, looking up: the doctor looms.
        e = add(self.d, (0.62, -0.55, 0.45))
        return (e, add(self.d, (0, 0.05, 0)), 46, add(e, (0.02, -0.03, 0.05)), add(self.d, (0, 0.08, 0)), 42, -8, -12)

    def high_corner(self):
        # The corner by the ceiling, like a camera nobody watches.
        return ((-2.3, 2.55, 2.0), self.mid, 55, (-2.25, 2.5, 1.9), (0.2, 0.95, 0.2), 50, 10, 14)

    def dutch_patient(self):
        e = add(self.p, (-0.9, -0.12, -0.35))
        return (e, self.p, 36, add(e, (0.12, 0.02, 0.04)), self.p, 30, 14, 20)

    def screen(self):
        # Past the desk to the glowing screen of the probe's view on the back wall.
        return ((0.35, 1.35, 0.6), (0.0, 1.55, -2.15), 44, (0.2, 1.45, -0.3), (0.0, 1.58, -2.15), 36, 0, 3)

    def extreme_patient(self):
        e = add(self.p, (-0.38, -0.02, 0.1))
        return (e, add(self.p, (0, -0.03, 0)), 26, add(e, (0.04, 0, -0.01)), add(self.p, (0, -0.03, 0)), 22, 0, 4)

    def pull_out(self):
        return ((0.1, 1.3, 1.2), self.mid, 38, (0.25, 1.9, 2.7), (0.0, 0.9, -0.3), 58, 0, 4)


# Per level: the moves as (line, shot name, duration). Doctor or patient talking is read from the
# lines themselves; the last move starts after the last line.
SCRIPT = {
    0: [(0, "establishing", 9), (1, "ots_on_patient", 6), (2, "close_doctor", 5), (3, "push_in_patient", 8),
        (6, "ots_on_doctor", 7), (7, "close_patient", 5), (9, "push_in_patient", 9), (11, "close_patient", 6),
        (13, "low_doctor", 6), (14, "extreme_patient", 7), (17, "screen", 8), (19, "close_doctor", 6),
        (21, "ots_on_patient", 6), (22, "high_corner", 8), (23, "pull_out", 4)],
    1: [(0, "establishing", 8), (1, "close_patient", 5), (2, "screen", 7), (4, "ots_on_doctor", 7),
        (5, "close_patient", 5), (8, "push_in_doctor", 7), (9, "extreme_patient", 8), (11, "low_doctor", 6),
        (13, "wide_side", 7), (14, "screen", 7), (16, "push_in_doctor", 6), (17, "dutch_patient", 6),
        (18, "close_doctor", 7), (20, "ots_on_patient", 5), (21, "high_corner", 8), (23, "pull_out", 4)],
    2: [(0, "establishing", 9), (1, "ots_on_patient", 6), (3, "push_in_patient", 8), (6, "low_doctor", 5),
        (7, "close_patient", 6), (8, "ots_on_doctor", 7), (9, "dutch_patient", 7), (10, "screen", 8),
        (12, "close_patient", 5), (13, "push_in_doctor", 6), (14, "extreme_patient", 7), (15, "wide_side", 6),
        (16, "push_in_patient", 8), (19, "low_doctor", 6), (20, "close_patient", 5), (22, "ots_on_doctor", 7),
        (24, "high_corner", 7), (25, "pull_out", 4)],
    3: [(0, "establishing", 9), (1, "close_patient", 6), (2, "close_doctor", 5), (4, "wide_side", 7),
        (5, "push_in_patient", 8), (9, "screen", 9), (11, "low_doctor", 6), (12, "extreme_patient", 6),
        (13, "ots_on_patient", 7), (15, "dutch_patient", 6), (17, "ots_on_doctor", 8), (19, "close_patient", 5),
        (20, "close_doctor", 5), (21, "high_corner", 6), (22, "push_in_doctor", 4), (23, "pull_out", 4)],
    4: [(0, "establishing", 9), (1, "close_patient", 6), (2, "ots_on_doctor", 6), (3, "push_in_patient", 8),
        (4, "screen", 8), (8, "extreme_patient", 6), (9, "push_in_doctor", 6), (10, "dutch_patient", 7),
        (11, "close_doctor", 4), (12, "extreme_patient", 8), (15, "low_doctor", 6), (16, "close_patient", 7),
        (17, "high_corner", 9), (20, "ots_on_patient", 6), (21, "close_patient", 5), (22, "push_in_doctor", 6),
        (23, "dutch_patient", 6), (24, "extreme_patient", 5), (25, "pull_out", 4)],
}


def speakers(level):
    path = os.path.join(ROOT, "language", "level_%d_intro_language_data.json" % (level + 1))
    with open(path, encoding="utf-8") as f:
        lines = json.load(f)["english"]
    return ["doctor" if l.startswith("Doctor:") else "patient" for l in lines]


def make_level(level):
    who = speakers(level)
    sh = shots(level)
    listen, talk = PATIENT_CLIPS[level]
    moves = []
    for n, (line, name, duration) in enumerate(SCRIPT[level]):
        pa, ta, fa, pb, tb, fb, ra, rb = getattr(sh, name)()
        speaker = who[line] if line < len(who) else "doctor"
        # Vary the gestures along the scene, so neither repeats the same clip shot after shot.
        if line >= len(who):
            doctor, patient = 0, listen[0]
        elif speaker == "doctor":
            doctor, patient = 3 + n % 3, listen[n % len(listen)]
        else:
            doctor, patient = n % 3, talk[n % len(talk)]
        moves.append({
            "dialogue_index": line,
            "position_a": [round(v, 4) for v in pa],
            "rotation_a": list(look(pa, ta, ra)),
            "fov_a": float(fa),
            "position_b": [round(v, 4) for v in pb],
            "rotation_b": list(look(pb, tb, rb)),
            "fov_b": float(fb),
            "duration": float(duration),
            "doctor_anim": doctor,
            "patient_anim": patient,
        })
    return moves


def text_form(moves):
    out = []
    vec = lambda v: ", ".join(repr(float(c)) for c in v)
    for n, m in enumerate(moves):
        out += ["move %d" % n,
                "dialogue_index: %d" % m["dialogue_index"],
                "position_a: " + vec(m["position_a"]),
                "rotation_a: " + vec(m["rotation_a"]),
                "fov_a: %r" % m["fov_a"],
                "position_b: " + vec(m["position_b"]),
                "rotation_b: " + vec(m["rotation_b"]),
                "fov_b: %r" % m["fov_b"],
                "duration: %r" % m["duration"],
                "doctor_anim: %d" % m["doctor_anim"],
                "patient_anim: %d" % m["patient_anim"]]
    return "\n".join(out) + "\n"


def main():
    for level in range(5):
        moves = make_level(level)
        name = "level_%d_cinematic_data" % (level + 1)
        with open(os.path.join(ROOT, "cinematic_data_json", name + ".json"), "w", encoding="utf-8") as f:
            f.write("{\n  \"array\": [\n")
            f.write(",\n".join("    " + json.dumps(m) for m in moves))
            f.write("\n  ]\n}\n")
        with open(os.path.join(ROOT, "cinematic_data", name + ".txt"), "w", encoding="utf-8") as f:
            f.write(text_form(moves))
        print(name, len(moves), "moves")


if __name__ == "__main__":
    main()
