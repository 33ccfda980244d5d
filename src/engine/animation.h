#pragma once
// Animation: a player of named clips on a model's root object.
//
// A clip keys the local position, rotation and scale of the model's descendants, each track
// naming its object by a path relative to the player's object ("seg_00/seg_01"; "" or "." is the
// player's object itself). Keys are interpolated linearly (rotations by normalised lerp). The
// player holds one state per clip: its time, speed and blend weight.
//
//   auto* anim = object.get_component<engine::animation>();
//   anim->play("worm_anim_idle");               // the others stop; starts from the beginning
//   anim->cross_fade("louse_anim_panic", 0.6f); // blends over 0.6 s
//   for (size_t i = 0; i < anim->state_count(); ++i) anim->state_at(i).set_speed(0.9f);
//
// Players are sampled once per frame after update() and the routines and before late_update()
// (the animation system), so late updates see the animated pose. A state's time counts game
// time since it started, times its speed: a clip played during update() is shown at its first
// key in that frame. Sampling allocates nothing.
//
// Clips come from data or from code. In a template, the player's "clips" field lists entries of
// three forms, which all make the same kind of keyed clip:
//   "animations/worm_anim_idle"                          a clip resource (file or generator)
//   {"name": "idle", "resource": "animations/x"}         the same under another name
//   {"name": "wave", "length": 1, "wrap": "loop",        keys written out
//    "tracks": [{"path": "arm", "position": [[0, 0,0,0], [1, 0,1,0]],
//                "rotation": [[0, 0,0,0,1], [1, 0,90,0]],   [t, x,y,z,w] or [t, Euler degrees]
//                "scale": [[0, 1,1,1]]}]}
//   {"name": "wiggle", "generator": "worm_wiggle", "params": {...}}   made by a registered function
// Clip files live under resources/animations/ with the keyed form above.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/system.h"

namespace engine {

class transform;
class runtime;

// What a state does when its time passes the clip's length.
enum class wrap_mode {
    once,           // stops playing at the end (the last key is shown on that frame)
    loop,           // starts again from 0
    ping_pong,      // runs back and forth
    clamp_forever,  // holds the last key and keeps playing
};
const char* wrap_mode_name(wrap_mode w);
// Parses "once", "loop", "ping_pong", "clamp_forever"; false when unknown.
bool parse_wrap_mode(std::string_view text, wrap_mode& out);

// Keys of one value over time; times ascend.
template <class V>
struct animation_keys {
    std::vector<float> times;
    std::vector<V> values;
    bool empty() const { return times.empty(); }
    void add(float t, const V& v) { times.push_back(t); values.push_back(v); }
};

// The keys of one animated object.
struct animation_track {
    std::string path;  // relative to the player's object; "" is the object itself
    animation_keys<vec3> position;
    animation_keys<quat> rotation;
    animation_keys<vec3> scale;
};

// A clip: named keyed tracks with a length and a wrap mode. Shared, immutable once made.
struct animation_clip {
    std::string name;
    float length = 0.0f;  // seconds, > 0
    wrap_mode wrap = wrap_mode::loop;
    std::vector<animation_track> tracks;

    // The clip time shown at state time `t` under the clip's wrap mode (or another one).
    float wrap_time(float t) const { return wrap_time(wrap, t); }
    float wrap_time(wrap_mode w, float t) const;
    // The track's value at clip time `t` (clamped to its first and last key); `fallback`
    // when the track has no keys of that kind.
    static vec3 sample(const animation_keys<vec3>& keys, float t, const vec3& fallback);
    static quat sample(const animation_keys<quat>& keys, float t, const quat& fallback);

    // Track of `path`, made when missing (for generators).
    animation_track& track(std::string_view path);
    // Keys `fn(t)` for t = 0, 1/rate, ... up to and including the length (generators use it
    // to turn a function of time into keys).
    void key_function(std::string_view path, float keys_per_second,
                      const std::function<void(float t, animation_track& tr)>& fn);

    // Empty when the clip is well formed; otherwise what is wrong with it.
    std::string check() const;
    // The keyed JSON form (see the top of this header); from_json throws data_error.
    nlohmann::ordered_json to_json() const;
    static std::shared_ptr<animation_clip> from_json(const nlohmann::ordered_json& j,
                                                     std::string_view fallback_name = {});
};

// ---- clip generators: named functions that make a clip from parameters (JSON object)
using animation_generator =
    std::function<std::shared_ptr<animation_clip>(const nlohmann::ordered_json& params)>;
void register_animation_generator(std::string name, animation_generator gen);
// The generator's clip, or null (logged) when there is no such generator or it fails.
std::shared_ptr<animation_clip> generate_animation(std::string_view generator,
                                                   const nlohmann::ordered_json& params);
// Registers the clip resource "animations/<name>" made by `generator` with `params`.
void register_generated_clip(const std::string& name, const std::string& generator,
                             nlohmann::ordered_json params);

// The playback state of one clip in one player.
class animation_state {
public:
    const std::string& name() const { return m_name; }
    const animation_clip& clip() const { return *m_clip; }
    // The clip's nominal length, whatever the speed.
    float length() const { return m_clip->length; }
    wrap_mode wrap() const { return m_wrap; }
    void set_wrap(wrap_mode w) { m_wrap = w; }

    // Seconds of clip time since the state started (not wrapped).
    float time() const { return m_time; }
    void set_time(float t) { m_time = t; }
    // time / length.
    float normalized_time() const;

    // Playback rate; 1 is the clip's own pace, 0.5 half as fast.
    float speed() const { return m_speed; }
    void set_speed(float s) { m_speed = s; }

    // Blend weight 0..1 (1 while a clip plays alone). A playing state of weight 0 holds what
    // it animates at the rest pose (the pose before any animation).
    float weight() const { return m_weight; }
    // Sets the weight at once and ends any fade of this state.
    void set_weight(float w);

    // Contributing to the pose (playing, fading in or fading out).
    bool enabled() const { return m_enabled; }
    // Playing and not on its way out.
    bool playing() const { return m_enabled && !fading_out(); }
    bool fading_out() const { return m_enabled && m_fading && m_target_weight <= 0.0f; }

private:
    friend class animation;
    std::string m_name;
    std::shared_ptr<const animation_clip> m_clip;
    wrap_mode m_wrap = wrap_mode::loop;
    float m_time = 0.0f;
    float m_speed = 1.0f;
    float m_weight = 0.0f;
    bool m_enabled = false;
    // A fade moves the weight linearly from m_fade_from to m_target_weight over m_fade_length
    // seconds of game time from m_fade_start.
    bool m_fading = false;
    float m_fade_from = 0.0f;
    float m_target_weight = 0.0f;
    float m_fade_length = 0.0f;
    double m_fade_start = 0.0;
    // Game time up to which m_time has been advanced.
    double m_clock = 0.0;
    // A "once" state that reached its end this frame: shown at its end, then stopped.
    bool m_ended = false;
    // The data entry the clip came from (written back by scene dumps); null when added by code.
    nlohmann::ordered_json m_source;
    // Per track: index into the player's bound channels (-1: the path found nothing).
    std::vector<int> m_channel_of_track;
};

// The player component, on a model's root.
class animation : public component {
public:
    static constexpr float c_default_fade_length = 0.3f;

    // ---- clips
    // Adds a clip (under `name`, or the clip's own name); a clip of that name is replaced.
    animation_state& add_clip(std::shared_ptr<const animation_clip> clip, std::string name = {});
    bool has_clip(std::string_view name) const { return find_state(name) != nullptr; }
    // The clip's nominal length in seconds; 0 (logged once) when there is no such clip.
    float clip_length(std::string_view name) const;

    // ---- playing
    // Plays `name` alone from its start at weight 1; every other state stops. False (logged)
    // when there is no such clip.
    bool play(std::string_view name);
    // Fades `name` in to weight 1 and every other playing state out to 0 over `fade_length`
    // seconds. A state that was not playing starts from its beginning; one that was playing or
    // fading out carries on from its time. States stop when faded out.
    bool cross_fade(std::string_view name, float fade_length = c_default_fade_length);
    // The clip plays and is not fading out.
    bool is_playing(std::string_view name) const;
    // Any clip plays.
    bool is_playing() const;
    void stop(std::string_view name);
    void stop();

    // ---- states
    size_t state_count() const { return m_states.size(); }
    animation_state& state_at(size_t i) { return *m_states[i]; }
    const animation_state& state_at(size_t i) const { return *m_states[i]; }
    animation_state* find_state(std::string_view name) const;

    // ---- sampling (the animation system calls these; tests and tools may too)
    // Advances every playing state to game time `now` and applies the blended pose.
    void animate(double now);
    // Applies the current pose without advancing time.
    void apply_pose();
    // Resolves the tracks' paths again (after objects under the player were added, renamed or
    // destroyed). Paths are resolved when a clip is added and on the first sampling.
    void rebind();

    // ---- data (scene and template fields)
    // Played when the component starts; empty for none.
    std::string m_play_on_start;
    // The "clips" field: replaces the clips from a list of entries (throws data_error), and
    // writes them back as they were read (clips added by code in the keyed form).
    void read_clips(const nlohmann::ordered_json& entries);
    nlohmann::ordered_json write_clips() const;

    void awake() override;
    void start() override;
    void on_enable() override;
    void on_disable() override;
    ~animation() override;

private:
    // One animated object: where the blended pose goes, and its pose before animation.
    struct channel {
        transform* target = nullptr;
        vec3 rest_position{0.0f};
        quat rest_rotation{1, 0, 0, 0};
        vec3 rest_scale{1.0f};
        // Sums of this frame's blend.
        vec3 position_sum{0.0f};
        float position_weight = 0.0f;
        vec4 rotation_sum{0.0f};
        float rotation_weight = 0.0f;
        vec3 scale_sum{0.0f};
        float scale_weight = 0.0f;
        // Bits 1, 2, 4: position, rotation, scale keyed by a playing state this frame.
        int touched = 0;
    };

    animation_state* start_state(std::string_view name, const char* what);
    void bind_state(animation_state& s);
    void advance(animation_state& s, double now);
    void stop_state(animation_state& s);

    std::vector<std::unique_ptr<animation_state>> m_states;
    std::vector<channel> m_channels;
    bool m_bound = false;
};

// The backend that samples every active player each frame (the frame's animation step).
class animation_system : public system {
public:
    const char* name() const override { return "animation"; }
    system_slot slot() const override { return system_slot::animation; }
    void animate(runtime& rt) override;
    // Adds the system to `rt` unless it is there already.
    static animation_system& install(runtime& rt);
    // Samples every active, enabled player at game time `now` (benchmarks call it directly).
    static void animate_all(double now);
    // Players registered while enabled, in the order they were enabled.
    static size_t player_count();
};

}  // namespace engine
