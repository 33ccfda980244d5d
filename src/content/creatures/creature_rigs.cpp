/*
 * Describes creature motions as JSON sums of sine waves, turns those descriptions into animation
 * clips, and edits creature templates so that they can play them. The table behind rigs() joins
 * the two halves: the registrar at the end registers each recipe as a clip made by make_motion(),
 * while dress_template() gives the matching template a model child and a player listing the same
 * clips. Tracks find their targets by child name, so the names in recipes and dressed templates
 * have to agree. The worm goes its own way, with a chain of joints and clips that are not in the
 * table.
 */
#include "content/creatures/creature_rigs.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "content/creatures/finger_model.h"
#include "content/creatures/tick_model.h"
#include "content/creatures/worm_model.h"
#include "engine/animation.h"
#include "engine/math.h"
#include "engine/resources.h"

namespace content::creatures {

namespace {

using json = nlohmann::ordered_json;
namespace math = engine::math;

// ---- the generator

float number(const json& _p, const char* _key, float _fallback) {
    // A missing key is fine and yields the fallback; a key of the wrong type throws, so a mistyped
    // recipe does not quietly play with defaults.
    if (!_p.contains(_key)) return _fallback;
    if (!_p[_key].is_number()) throw std::runtime_error(std::string("\"") + _key + "\" is a number");
    return _p[_key].get<float>();
}

engine::vec3 vec(const json& _p, const char* _key) {
    if (!_p.contains(_key)) return engine::vec3(0.0f);
    const json& a = _p[_key];
    if (!a.is_array() || a.size() != 3) throw std::runtime_error(std::string("\"") + _key + "\" is [x, y, z]");
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

// One harmonic: amp × shape(sin(2 pi cycles t / length + phase)). "sharp" above 1 narrows the
// peaks (twitches, gasps); "one_sided" keeps only the positive half (a curl that relaxes back
// to rest rather than bending the other way).
struct harmonic {
    engine::vec3 amp{0.0f};
    float cycles = 1.0f;
    float phase = 0.0f;
    float sharp = 1.0f;
    bool one_sided = false;

    float shape(float _u) const {
        float s = std::sin(cycles * _u + phase);
        if (one_sided) s = std::max(s, 0.0f);
        // The power is taken of the size and the sign put back after, since a fractional power of
        // a negative number is NaN. A sine of 0.5 becomes 0.125 with sharp 3, and about 0.71 with
        // sharp 0.5, which flattens the peaks and steepens the crossings into a jerk.
        const float m = std::pow(std::abs(s), sharp);
        return s < 0.0f ? -m : m;
    }
};

std::vector<harmonic> harmonics(const json& _track, const char* _key) {
    std::vector<harmonic> out;
    if (!_track.contains(_key)) return out;
    for (const json& h : _track[_key]) {
        harmonic x;
        x.amp = vec(h, "amp");
        // Whole cycles per loop, so that the last key equals the first.
        x.cycles = std::round(number(h, "cycles", 1.0f));
        x.phase = number(h, "phase", 0.0f);
        x.sharp = number(h, "sharp", 1.0f);
        x.one_sided = h.value("one_sided", false);
        out.push_back(x);
    }
    return out;
}

engine::vec3 sum(const std::vector<harmonic>& _hs, float _u) {
    engine::vec3 v(0.0f);
    for (const harmonic& h : _hs) v += h.amp * h.shape(_u);
    return v;
}

// Samples each track's waves into keys over one loop, and throws on a length, key rate or track
// list it cannot use.
std::shared_ptr<engine::animation_clip> make_motion(const json& _p) {
    auto clip = std::make_shared<engine::animation_clip>();
    clip->name = "creature_motion";
    clip->wrap = engine::wrap_mode::loop;
    clip->length = number(_p, "length", 1.0f);
    // Written as a negated comparison so that NaN is refused too.
    if (!(clip->length > 0.0f)) throw std::runtime_error("\"length\" must be positive");
    const float rate = number(_p, "keys_per_second", 30.0f);
    if (!(rate > 0.0f) || rate > 1000.0f) throw std::runtime_error("\"keys_per_second\" out of range");
    if (!_p.contains("tracks") || !_p["tracks"].is_array()) throw std::runtime_error("\"tracks\" is a list");
    const float length = clip->length;
    for (const json& tr : _p["tracks"]) {
        const std::string path = tr.value("path", std::string(c_model_child));
        const engine::vec3 rest = vec(tr, "rest_position");
        const engine::vec3 rest_turn = vec(tr, "rest_rotation");
        const std::vector<harmonic> pos = harmonics(tr, "position");
        const std::vector<harmonic> rot = harmonics(tr, "rotation");
        const std::vector<harmonic> scl = harmonics(tr, "scale");
        // The callback holds references to this pass's locals, so it must be run before the pass
        // ends. Time becomes an angle that goes round once per loop: in a 2 second clip t = 0.5
        // gives u = pi / 2, and a harmonic of 2 cycles is then at pi.
        clip->key_function(path, rate, [&](float t, engine::animation_track& k) {
            const float u = 2.0f * math::pi * t / length;
            // Channels without harmonics get no keys, so a rest position or rotation counts only
            // beside waves of its own channel.
            if (!pos.empty()) k.position.add(t, rest + sum(pos, u));
            if (!rot.empty()) {
                const engine::vec3 e = rest_turn + sum(rot, u);
                k.rotation.add(t, math::euler(e.x, e.y, e.z));
            }
            // Scale swings about 1 rather than 0: an amplitude of -0.1 on y moves it between 0.9
            // and 1.1, shrinking while an x of positive amplitude grows.
            if (!scl.empty()) k.scale.add(t, engine::vec3(1.0f) + sum(scl, u));
        });
    }
    return clip;
}

// ---- the recipes

json h(engine::vec3 _amp, float _cycles, float _phase = 0.0f, float _sharp = 1.0f, bool _one_sided = false) {
    // Leaves out values equal to the fallbacks in harmonics(); the two sets of defaults have to
    // stay the same.
    json o{{"amp", {_amp.x, _amp.y, _amp.z}}, {"cycles", _cycles}};
    if (_phase != 0.0f) o["phase"] = _phase;
    if (_sharp != 1.0f) o["sharp"] = _sharp;
    if (_one_sided) o["one_sided"] = true;
    return o;
}

json motion(float _length, json _position, json _rotation, json _scale) {
    json track{{"path", c_model_child}};
    if (!_position.empty()) track["position"] = std::move(_position);
    if (!_rotation.empty()) track["rotation"] = std::move(_rotation);
    if (!_scale.empty()) track["scale"] = std::move(_scale);
    return json{{"length", _length}, {"keys_per_second", 30}, {"tracks", json::array({std::move(track)})}};
}

// The registrar at the end of the file reaches this through rigs(), so it has to be defined above
// it: objects in one file are initialised from the top down.
const json none = json::array();

// A motion of the model with more tracks beside it (jointed limbs), keyed `_rate` times a second.
json with_tracks(json _motion, const json& _tracks, float _rate) {
    for (const json& t : _tracks) _motion["tracks"].push_back(t);
    // Replaces the 30 keys a second set by motion(). The tick's squirm has a wave of 7 cycles in
    // 0.6 s, about 11.7 a second, so 60 keys give some five per cycle where 30 would give under
    // three.
    _motion["keys_per_second"] = _rate;
    return _motion;
}

// The finger's two knuckles curling by `_curl_1` and `_curl_2` degrees (negative: towards the
// palm) `_cycles` times a loop, the last knuckle a moment after the first, each from a slight
// rest bend.
json finger_knuckles(float _curl_1, float _curl_2, float _cycles, float _sharp) {
    // One-sided waves are added to the rest bend: a curl of -35 takes this knuckle from -10 to -45
    // degrees and back, never past rest the other way.
    json k1{{"path", finger_model::c_knuckle_1}, {"rest_rotation", {-10.0, 0.0, 0.0}},
            {"rotation", json::array({h(engine::vec3(_curl_1, 0, 0), _cycles, 0.0f, _sharp, true)})}};
    // The phase of -0.35 makes it lag: in a 1.2 second loop of one cycle by 0.35 / (2 pi) * 1.2,
    // about 0.07 s.
    json k2{{"path", finger_model::c_knuckle_2}, {"rest_rotation", {-12.0, 0.0, 0.0}},
            {"rotation", json::array({h(engine::vec3(_curl_2, 0, 0), _cycles, -0.35f, _sharp, true)})}};
    return json::array({std::move(k1), std::move(k2)});
}

std::vector<creature_rig> make_rigs() {
    using v = engine::vec3;
    auto arr = [](std::initializer_list<json> _l) { return json(_l); };
    // Each row holds a kind and its clips. The kind has to match the one given to
    // dress_template(), and the gallery puts it after "things/". The order of clips matters to the
    // gallery, which draws the first and the last.
    return {
        // A louse breathes and feels about with little turns; in panic it skitters: quick
        // sideways darts and jerky turns, pressed flat.
        {"louse",
         {{"louse_anim_idle", motion(2.0f, arr({h(v(0, 0.004f, 0), 2)}), arr({h(v(0, 9, 0), 1), h(v(3, 0, 2), 2, 1.0f)}),
                                     arr({h(v(0.03f, -0.04f, 0.03f), 2)}))},
          {"louse_anim_panic", motion(0.8f, arr({h(v(0.05f, 0, 0), 3, 0, 0.5f), h(v(0, 0, 0.035f), 5, 0.7f, 0.5f), h(v(0, 0.01f, 0), 8)}),
                                      arr({h(v(0, 35, 0), 3, 0.3f, 0.5f), h(v(8, 0, 10), 8)}),
                                      arr({h(v(0.06f, -0.1f, 0.06f), 8)}))}}},
        // A tick sits swollen, its belly slowly filling, its legs feeling about one by one;
        // squirming, it rocks and shudders as its legs scrabble at the wall, four at a time.
        {"tick",
         {{"tick_anim_idle", with_tracks(motion(3.0f, none, arr({h(v(2, 0, 1.5f), 1)}), arr({h(v(0.05f, 0.07f, 0.05f), 1)})),
                                         tick_model::leg_tracks(6.0f, 5.0f, 1.0f, false), 30.0f)},
          {"tick_anim_squirm", with_tracks(motion(0.6f, arr({h(v(0.012f, 0, 0.01f), 4, 0, 0.5f), h(v(0, 0.008f, 0), 6)}),
                                                  arr({h(v(12, 18, 16), 3, 0, 0.5f), h(v(6, 0, -8), 7, 1.3f)}),
                                                  arr({h(v(0.08f, -0.12f, 0.08f), 6)})),
                                           tick_model::leg_tracks(30.0f, 25.0f, 4.0f, true), 60.0f)}}},
        // A finger curls from its knuckles and twitches: a quick curl, a slow double curl, a
        // sideways jerk with a half curl. At rest it lies a little bent.
        {"finger",
         {{"finger_anim_twitch", with_tracks(motion(1.2f, none, arr({h(v(-8, 0, 0), 1, 0, 3.0f, true)}), none),
                                             finger_knuckles(-35.0f, -45.0f, 1.0f, 3.0f), 30.0f)},
          {"finger_anim_twitch2", with_tracks(motion(1.8f, none, arr({h(v(-6, 0, 3), 2, 0, 2.0f, true)}), none),
                                              finger_knuckles(-25.0f, -35.0f, 2.0f, 2.0f), 30.0f)},
          {"finger_anim_twitch3", with_tracks(motion(1.0f, none, arr({h(v(-6, 0, 25), 1, 0, 4.0f, true), h(v(0, 12, 0), 2, 0, 3.0f, true)}), none),
                                              finger_knuckles(-15.0f, -20.0f, 1.0f, 4.0f), 30.0f)}}},
        // A fish lies gasping, its tail flicking; in panic it flaps wildly and hops.
        {"fish",
         {{"fish_anim_idle", motion(2.4f, none, arr({h(v(0, 10, 0), 2), h(v(0, 0, 4), 1)}), arr({h(v(0.06f, 0.06f, 0), 2, 0, 3.0f)}))},
          {"fish_anim_panic", motion(0.5f, arr({h(v(0, 0.08f, 0), 2, 0, 0.5f, true)}),
                                     arr({h(v(0, 40, 0), 2, 0, 0.5f), h(v(0, 0, 30), 1, 1.5f)}),
                                     arr({h(v(0.1f, 0.1f, -0.05f), 4)}))}}},
        // Larvae wriggle and stretch.
        {"egg_larvae",
         {{"egg_larvae_anim_idle", motion(1.2f, none, arr({h(v(0, 25, 0), 2), h(v(10, 0, 0), 1, 0.5f)}),
                                          arr({h(v(-0.1f, -0.1f, 0.2f), 2)}))}}},
        // The sack throbs: the eggs inside push out its skin.
        {"egg_sack",
         {{"egg_sack_anim_pulse", motion(1.6f, none, arr({h(v(0, 0, 3), 1)}),
                                         arr({h(v(0.08f, 0.12f, 0.08f), 2, 0, 2.0f), h(v(0.03f, -0.03f, -0.03f), 3)}))}}},
        // An ear sways on the wall like a leaf in a current.
        {"ear", {{"ear_anim_idle", motion(3.0f, none, arr({h(v(0, 0, 12), 1), h(v(6, 0, 0), 2, 0.8f)}), none)}}},
        // The tubby breathes heavily; in pain it convulses.
        {"tubby",
         {{"tubby_end_anim_idle", motion(3.0f, arr({h(v(0, 0.02f, 0), 1)}), arr({h(v(3, 0, 2), 1)}),
                                         arr({h(v(0.05f, 0.08f, 0.05f), 1)}))},
          {"tubby_end_anim_pain", motion(0.6f, arr({h(v(0.03f, 0.02f, 0), 3, 0, 0.5f)}),
                                         arr({h(v(10, 15, 12), 3, 0, 0.5f), h(v(6, 0, 0), 5, 1.0f)}),
                                         arr({h(v(0.12f, -0.15f, 0.12f), 4, 0, 0.5f)}))}}},
    };
}

// ---- dressing the templates

json audio_source(const char* _clip, bool _loop) {
    json a{{"type", "audio_source"}};
    if (_clip) a["clip"] = _clip;
    a["loop"] = _loop;
    a["play_on_awake"] = false;
    return a;
}

json child(const char* _name, json _components) {
    return json{{"name", _name}, {"components", std::move(_components)}};
}

json& children_of(json& _o) {
    if (!_o.contains("children")) _o["children"] = json::array();
    return _o["children"];
}

// The pointer leads into the component array, so it is good only until that array is changed; null
// if there is no such component.
json* component_of(json& _o, std::string_view _type) {
    for (json& c : _o["components"])
        if (c.value("type", std::string()) == _type) return &c;
    return nullptr;
}

// Moves the root's mesh renderer onto a "model" child.
void hang_model(json& _o) {
    // The clips move the child by its name, which leaves the root's own transform free of them.
    // Only the first mesh renderer is moved, and a template without one gets no model child.
    json& comps = _o["components"];
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        if (it->value("type", std::string()) != "mesh_renderer") continue;
        // Copied before the erase, which destroys the original and invalidates the iterator; hence
        // the return straight after the insert.
        json r = *it;
        comps.erase(it);
        children_of(_o).insert(children_of(_o).begin(), child(c_model_child, json::array({std::move(r)})));
        return;
    }
}

// The worm's root draws nothing: its jointed body hangs under it.
void joint_worm(json& _o) {
    json& comps = _o["components"];
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->value("type", std::string()) == "mesh_renderer") {
            comps.erase(it);
            break;
        }
    json chain = json::object();
    json* parent = nullptr;
    // Each joint goes into the children of the one before, so turning one swings the rest of the
    // body from there to the head. Positions are therefore relative: the tail is placed from the
    // root, each other joint one segment length along z from its parent.
    for (int i = 0; i < game::worm_model::c_segment_count; ++i) {
        char seg[16] = {};
        std::snprintf(seg, sizeof seg, "seg_%02d", i);
        const engine::vec3 p = i == 0 ? game::worm_model::tail_offset()
                                      : engine::vec3(0, 0, game::worm_model::c_segment_length);
        const float t = std::round(game::worm_model::taper(i) * 10000.0f) / 10000.0f;
        const char* mesh = i == 0 ? "models/worm_tail"
                                  : i == game::worm_model::c_segment_count - 1 ? "models/worm_head" : "models/worm_segment";
        // The taper scales the mesh child and not the joint; on the joint it would multiply down
        // the chain, two joints of 0.9 leaving the second at 0.81.
        json joint{{"name", seg},
                   {"position", {p.x, p.y, p.z}},
                   {"children", json::array({json{{"name", "mesh"},
                                                  {"scale", {t, t, 1.0}},
                                                  {"components", json::array({json{{"type", "mesh_renderer"},
                                                                                   {"mesh", mesh},
                                                                                   {"material", "materials/worm_flesh"}}})}}})}};
        if (!parent) {
            chain = std::move(joint);
            parent = &chain;
        } else {
            json& list = (*parent)["children"];
            list.push_back(std::move(joint));
            // Points at the joint just added, where the next one will hang. The list it lies in
            // gets no further entry, so the pointer stays good through the loop.
            parent = &list.back();
        }
    }
    children_of(_o).insert(children_of(_o).begin(), std::move(chain));
    comps.push_back(json{{"type", "animation"}, {"clips", {"animations/worm_anim_idle", "animations/worm_anim_idle2"}}});
}

// Kinds whose clip no code starts: the player starts it itself.
const char* played_on_start(std::string_view _kind) {
    if (_kind == "fish") return "fish_anim_idle";
    if (_kind == "egg_larvae") return "egg_larvae_anim_idle";
    if (_kind == "egg_sack") return "egg_sack_anim_pulse";
    return nullptr;
}

void add_player(json& _o, const creature_rig& _rig) {
    json clips = json::array();
    // Clips are listed by resource path but started by bare name: "animations/fish_anim_idle"
    // here, "fish_anim_idle" in play_on_start.
    for (const clip_recipe& c : _rig.clips) clips.push_back("animations/" + c.name);
    json player{{"type", "animation"}};
    if (const char* first = played_on_start(_rig.kind)) player["play_on_start"] = first;
    player["clips"] = std::move(clips);
    _o["components"].push_back(std::move(player));
}

}  // namespace

// Built on the first call, so registrars may ask for it during start-up, and never changed after;
// references and the pointers from find_rig() stay good while the program runs.
const std::vector<creature_rig>& rigs() {
    static const std::vector<creature_rig> s_rigs = make_rigs();
    return s_rigs;
}

const creature_rig* find_rig(std::string_view _kind) {
    for (const creature_rig& r : rigs())
        if (r.kind == _kind) return &r;
    return nullptr;
}

// Edits the template in place and is to be run once: a second run would add another animation
// player to a rigged kind. Kinds with a rig get their model child and player first, then any
// sounds and controllers; the eye, the shotgun shell and the scallop have no rig and only gain
// components, and an unknown kind is left as it was.
void dress_template(std::string_view _kind, json& _o) {
    if (_kind == "worm") {
        joint_worm(_o);
    } else if (const creature_rig* rig = find_rig(_kind)) {
        hang_model(_o);
        // This must follow hang_model(), which makes the child that the tick's legs and the
        // finger's bones are added to.
        for (json& c : children_of(_o)) {
            if (c.value("name", std::string()) != c_model_child) continue;
            if (_kind == "tick") tick_model::joint_legs(c);
            if (_kind == "finger") finger_model::joint_bones(c);
        }
        add_player(_o, *rig);
    }
    // Only the worm, louse and egg sack take this child. It has no clip of its own; their
    // components name it in m_squirm_audio and list the sounds.
    json squirm = child("squirm_audio", json::array({audio_source(nullptr, true)}));
    if (_kind == "worm") {
        _o["components"].push_back(audio_source(nullptr, false));
        children_of(_o).push_back(squirm);
        // Looked up after the push above, because growing the array could move its entries and
        // leave an earlier pointer dangling.
        if (json* w = component_of(_o, "worm")) {
            (*w)["m_clips"] = {"sounds/worm_pluck_0", "sounds/worm_pluck_1", "sounds/worm_pluck_2"};
            (*w)["m_squirm_clips"] = {"sounds/worm_squirm_0", "sounds/worm_squirm_1"};
            (*w)["m_squirm_audio"] = "squirm_audio";
        }
    } else if (_kind == "louse") {
        _o["components"].push_back(audio_source("sounds/louse_scream", false));
        children_of(_o).push_back(squirm);
        if (json* l = component_of(_o, "louse")) {
            (*l)["m_squirm_clips"] = {"sounds/worm_squirm_0", "sounds/worm_squirm_1"};
            (*l)["m_squirm_audio"] = "squirm_audio";
        }
    } else if (_kind == "tick") {
        _o["components"].push_back(audio_source("sounds/tick_scream", false));
    } else if (_kind == "fish") {
        // The cry loops until the fish is washed away; then it plays out.
        children_of(_o).push_back(child("cry_audio", json::array({audio_source(nullptr, true)})));
    } else if (_kind == "egg_sack") {
        children_of(_o).push_back(squirm);
        if (json* e = component_of(_o, "egg_sack")) {
            (*e)["m_squirm_clips"] = {"sounds/worm_squirm_0", "sounds/worm_squirm_1"};
            (*e)["m_squirm_audio"] = "squirm_audio";
        }
    } else if (_kind == "ear") {
        _o["components"].push_back(json{{"type", "ear_anim_controller"}});
    } else if (_kind == "eye") {
        _o["components"].push_back(json{{"type", "eye_rotation_controller"}});
    } else if (_kind == "shotgun_shell") {
        _o["components"].push_back(audio_source(nullptr, false));
    } else if (_kind == "scallop") {
        // The hinged top is a thing of its own: it rides the wall, and its rest point goes round
        // the hinge as the scallop opens (scallop_trigger).
        for (json& c : children_of(_o))
            if (c.value("name", std::string()) == "scallop_top" && c.contains("components"))
                c["components"].push_back(json{{"type", "cuttable"}});
    } else if (_kind == "tubby") {
        children_of(_o).push_back(child("squirm_audio", json::array({audio_source("sounds/tubby_squirm", true),
                                                                     json{{"type", "audio_controller"}}})));
        children_of(_o).push_back(child("scream_audio", json::array({audio_source("sounds/tubby_scream", false),
                                                                     json{{"type", "audio_controller"}}})));
    }
}

namespace {
const engine::resources::registrar s_creature_clips{[] {
    // The generator is registered ahead of the clips that name it. They are registered under bare
    // names, while the players ask for them below "animations/".
    engine::register_animation_generator("creature_motion", make_motion);
    for (const creature_rig& r : rigs())
        for (const clip_recipe& c : r.clips) engine::register_generated_clip(c.name, "creature_motion", c.params);
}};
}  // namespace

}  // namespace content::creatures
