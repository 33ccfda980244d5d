// The animation player: states over clips, play and cross-fade, the pose written to child
// transforms each frame, its scene-data fields, and the system that drives every player.
// Clips themselves are in animation_clip.cpp.
#include "engine/animation.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/app.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace engine {

using json = nlohmann::ordered_json;

// ---- states -----------------------------------------------------------------------------

float animation_state::normalized_time() const {
    // The state time is not wrapped, so a looping clip of length 2 at time 5 gives 2.5. A zero
    // length gives 0 rather than a division by zero.
    return m_clip->length > 0.0f ? m_time / m_clip->length : 0.0f;
}

// Ending the fade matters as much as the weight: advance() would otherwise overwrite the weight on
// the next sample. A state that was fading out also counts as playing() again, but a stopped state
// is not started by this.
void animation_state::set_weight(float w) {
    m_weight = std::clamp(w, 0.0f, 1.0f);
    m_fading = false;
}

// ---- the player -------------------------------------------------------------------------

namespace {
// Plain pointers without ownership. on_enable() adds a player, and on_disable() and the destructor
// take it out, since animate_all() dereferences every entry.
std::vector<animation*>& players() {
    static std::vector<animation*> s_players;
    return s_players;
}
void remove_player(animation* a) {
    auto& p = players();
    // Does nothing when the player is not listed, so the destructor may call this after
    // on_disable() already has.
    p.erase(std::remove(p.begin(), p.end(), a), p.end());
}
// Lets players be used without a runtime: their clocks then start at 0, and animate() can be given
// times counted from there.
double now_or_zero() { return runtime::current() ? clock::time_precise() : 0.0; }
}  // namespace

animation::~animation() { remove_player(this); }

void animation::awake() {
    if (runtime* rt = runtime::current()) animation_system::install(*rt);
}

void animation::start() {
    if (!m_play_on_start.empty()) play(m_play_on_start);
}

void animation::on_enable() {
    // Time stood still while the player was off.
    double now = now_or_zero();
    for (auto& s : m_states) s->m_clock = now;
    // A player listed twice would be sampled twice in each frame.
    if (std::find(players().begin(), players().end(), this) == players().end())
        players().push_back(this);
}

void animation::on_disable() { remove_player(this); }

// The states are held by pointer, so the returned reference stays good while more clips are added.
// A clip of a known name reuses its state object: its place in the list and its speed are kept,
// while its playback is reset to stopped.
animation_state& animation::add_clip(std::shared_ptr<const animation_clip> clip, std::string name) {
    assert(clip && "animation::add_clip: no clip (a resource that failed to load?)");
    if (name.empty()) name = clip->name;
    animation_state* s = find_state(name);
    if (!s) {
        m_states.push_back(std::make_unique<animation_state>());
        s = m_states.back().get();
    } else {
        s->m_enabled = false;
        s->m_weight = 0.0f;
        s->m_fading = false;
        s->m_ended = false;
        s->m_time = 0.0f;
    }
    s->m_name = std::move(name);
    // The wrap mode is read before the next line moves the clip pointer away.
    s->m_wrap = clip->wrap;
    s->m_clip = std::move(clip);
    // A null source makes write_clips() write the keys out. read_clips() sets the source right
    // after this call for clips that come from data.
    s->m_source = nullptr;
    s->m_clock = now_or_zero();
    // On a bound player apply_pose() indexes m_channel_of_track by the new clip's tracks, so the
    // list has to match them at once. An unbound player resolves all its states on the first
    // sampling instead.
    if (m_bound) bind_state(*s);
    return *s;
}

animation_state* animation::find_state(std::string_view name) const {
    for (const auto& s : m_states)
        if (s->m_name == name) return s.get();
    return nullptr;
}

float animation::clip_length(std::string_view name) const {
    if (const animation_state* s = find_state(name)) return s->length();
    log_once("animation: " + object().path() + " has no clip \"" + std::string(name) + "\"");
    return 0.0f;
}

// Finds the state and changes nothing in it. `what` is the calling method's name, used only in the
// log text when there is no such clip.
animation_state* animation::start_state(std::string_view name, const char* what) {
    animation_state* s = find_state(name);
    if (!s) {
        log_once(std::string("animation: ") + what + ": " + object().path() + " has no clip \"" +
                 std::string(name) + "\"");
        return nullptr;
    }
    return s;
}

// Only the state is reset, with its speed and wrap mode kept. The transforms are not touched, so
// the objects stay in the pose they were last given.
void animation::stop_state(animation_state& s) {
    s.m_enabled = false;
    s.m_weight = 0.0f;
    s.m_fading = false;
    s.m_ended = false;
    s.m_time = 0.0f;
}

// The name is looked up first, so an unknown one leaves the current clips playing. Playing a clip
// that already plays restarts it. Objects that only the stopped clips animated keep their last
// pose, because apply_pose() writes only what an enabled state keys.
bool animation::play(std::string_view name) {
    animation_state* target = start_state(name, "play");
    if (!target) return false;
    for (auto& s : m_states)
        if (s.get() != target) stop_state(*s);
    target->m_enabled = true;
    target->m_time = 0.0f;
    target->m_weight = 1.0f;
    target->m_fading = false;
    target->m_ended = false;
    // Without this the first sample would add the time since the state was last advanced, and the
    // clip would not begin on its first key.
    target->m_clock = now_or_zero();
    return true;
}

bool animation::cross_fade(std::string_view name, float fade_length) {
    animation_state* target = start_state(name, "cross_fade");
    if (!target) return false;
    // Written as a negation so that a NaN length, like zero or a negative one, also switches at
    // once.
    if (!(fade_length > 0.0f)) return play(name);
    double now = now_or_zero();
    auto fade = [&](animation_state& s, float to) {
        s.m_fading = true;
        // The fade starts from the present weight, so interrupting one causes no jump. With A and
        // B both at 0.5 halfway through a fade, going back to A over 0.6 s puts A at 0.75 and B at
        // 0.25 after 0.3 s.
        s.m_fade_from = s.m_weight;
        s.m_target_weight = to;
        s.m_fade_length = fade_length;
        s.m_fade_start = now;
    };
    // Only a stopped target starts from time 0 and weight 0. One that is still enabled, even if
    // fading out, keeps its time and weight and just turns around.
    if (!target->m_enabled) {
        target->m_enabled = true;
        target->m_time = 0.0f;
        target->m_weight = 0.0f;
        target->m_ended = false;
        target->m_clock = now;
    }
    if (target->m_weight < 1.0f) fade(*target, 1.0f);
    else target->m_fading = false;
    // Every other state, fading out already or not, fades from where it is over the same time:
    // weights that added up to 1 keep adding up to 1 all through the fade.
    for (auto& s : m_states)
        if (s.get() != target && s->m_enabled) fade(*s, 0.0f);
    return true;
}

bool animation::is_playing(std::string_view name) const {
    const animation_state* s = find_state(name);
    return s && s->playing();
}

bool animation::is_playing() const {
    for (const auto& s : m_states)
        if (s->playing()) return true;
    return false;
}

void animation::stop(std::string_view name) {
    if (animation_state* s = find_state(name)) stop_state(*s);
}

void animation::stop() {
    for (auto& s : m_states) stop_state(*s);
}

void animation::bind_state(animation_state& s) {
    // Every track starts as unresolved, and the list always has one entry per track, which
    // apply_pose() relies on when it indexes it.
    s.m_channel_of_track.assign(s.m_clip->tracks.size(), -1);
    transform& root = get_transform();
    for (size_t i = 0; i < s.m_clip->tracks.size(); ++i) {
        const std::string& path = s.m_clip->tracks[i].path;
        transform* t = (path.empty() || path == ".") ? &root : root.find(path);
        if (!t) {
            log_once("animation: " + object().path() + ": clip \"" + s.m_name +
                     "\" animates \"" + path + "\", which is not there");
            // The track keeps its -1 and apply_pose() skips it; the clip's other tracks still
            // play.
            continue;
        }
        // States that animate the same object must share one channel, since the blend is summed
        // per channel. Two channels for one transform would each write it, and the later one would
        // win.
        int index = -1;
        for (size_t c = 0; c < m_channels.size(); ++c)
            if (m_channels[c].target == t) index = int(c);
        if (index < 0) {
            channel c;
            c.target = t;
            // The rest pose is whatever the object has when it is first bound. That is why
            // apply_pose() binds before it writes anything.
            c.rest_position = t->local_position();
            c.rest_rotation = t->local_rotation();
            c.rest_scale = t->local_scale();
            m_channels.push_back(c);
            index = int(m_channels.size()) - 1;
        }
        s.m_channel_of_track[i] = index;
    }
}

void animation::rebind() {
    // Keep the rest poses of objects that were bound already: they are animated by now.
    std::vector<channel> old = std::move(m_channels);
    m_channels.clear();
    // All states are bound again, not just some, because their track lists hold indices into the
    // channel list that was just emptied.
    for (auto& s : m_states) bind_state(*s);
    for (auto& c : m_channels)
        for (const auto& o : old)
            if (o.target == c.target) {
                c.rest_position = o.rest_position;
                c.rest_rotation = o.rest_rotation;
                c.rest_scale = o.rest_scale;
            }
    m_bound = true;
}

void animation::advance(animation_state& s, double now) {
    float dt = float(now - s.m_clock);
    // The clock moves on for stopped states too, so time spent stopped is never added to a state
    // later.
    s.m_clock = now;
    if (!s.m_enabled) return;
    // A `now` earlier than the last one holds the clip still instead of running it backwards.
    if (dt < 0.0f) dt = 0.0f;
    if (s.m_fading) {
        // Progress is taken from the fade's start time, not summed from frame steps, so the frame
        // rate does not change it. Fading from 0.5 to 1 over 0.6 s, after 0.15 s f is 0.25 and the
        // weight 0.625.
        float f = s.m_fade_length > 0.0f ? float((now - s.m_fade_start) / s.m_fade_length) : 1.0f;
        if (f >= 1.0f) {
            s.m_weight = s.m_target_weight;
            s.m_fading = false;
            if (s.m_weight <= 0.0f) {
                // Shown once more at weight 0, which puts what only it animated back to rest,
                // then stopped.
                s.m_ended = true;
                return;
            }
        } else {
            s.m_weight = s.m_fade_from + (s.m_target_weight - s.m_fade_from) * std::max(f, 0.0f);
        }
    }
    // The time is left unwrapped and grows past the length; apply_pose() folds it into the clip
    // with wrap_time().
    s.m_time += dt * s.m_speed;
    if (s.m_wrap == wrap_mode::once) {
        float len = s.m_clip->length;
        // A clip running backwards ends at 0. Since play() starts at time 0, a "once" clip with
        // negative speed ends on its first sample unless set_time() moves it towards its end after
        // play().
        if ((s.m_speed >= 0.0f && s.m_time >= len) || (s.m_speed < 0.0f && s.m_time <= 0.0f))
            s.m_ended = true;
    }
}

// The order matters: states that ended in advance() are still enabled while the pose is applied,
// so their last contribution is shown, and only then are they stopped.
void animation::animate(double now) {
    for (auto& s : m_states) advance(*s, now);
    apply_pose();
    for (auto& s : m_states)
        if (s->m_ended) stop_state(*s);
}

// Works in two passes: the enabled states add their weighted samples to the channels, then each
// keyed channel is resolved against its rest pose and written. Nothing is written in the first
// pass, so the order of the states does not let one overwrite another.
void animation::apply_pose() {
    if (!m_bound) rebind();
    for (auto& c : m_channels) {
        c.position_sum = vec3(0.0f);
        c.position_weight = 0.0f;
        c.rotation_sum = vec4(0.0f);
        c.rotation_weight = 0.0f;
        c.scale_sum = vec3(0.0f);
        c.scale_weight = 0.0f;
        c.touched = 0;
    }
    bool any = false;
    for (const auto& sp : m_states) {
        const animation_state& s = *sp;
        if (!s.m_enabled) continue;
        any = true;
        const float w = s.m_weight;
        const animation_clip& clip = *s.m_clip;
        // The state's own wrap mode may differ from the clip's.
        const float t = clip.wrap_time(s.m_wrap, s.m_time);
        for (size_t i = 0; i < clip.tracks.size(); ++i) {
            int ci = s.m_channel_of_track[i];
            if (ci < 0) continue;
            channel& c = m_channels[size_t(ci)];
            const animation_track& tr = clip.tracks[i];
            // Each kind of key is summed and weighted separately. A clip that keys only rotation
            // leaves the object's position and scale free for other code to set.
            if (!tr.position.empty()) {
                c.position_sum += w * animation_clip::sample(tr.position, t, c.rest_position);
                c.position_weight += w;
                c.touched |= 1;
            }
            if (!tr.rotation.empty()) {
                quat q = animation_clip::sample(tr.rotation, t, c.rest_rotation);
                // A quaternion and its negative are the same rotation, but summed as they are they
                // would cancel out.
                vec4 v(q.x, q.y, q.z, q.w);
                // Blend on the same hemisphere as what is summed so far.
                if (glm::dot(c.rotation_sum, v) < 0.0f) v = -v;
                c.rotation_sum += w * v;
                c.rotation_weight += w;
                c.touched |= 2;
            }
            if (!tr.scale.empty()) {
                c.scale_sum += w * animation_clip::sample(tr.scale, t, c.rest_scale);
                c.scale_weight += w;
                c.touched |= 4;
            }
        }
    }
    if (!any) return;
    // Where the playing weights add up to less than 1, the rest pose fills the gap; above 1
    // they are normalised.
    for (auto& c : m_channels) {
        if (c.touched & 1) {
            // A lone state at weight 0.25 with y = 4 over a rest y of 0 gives 1 + 0.75 * 0 = 1.
            // Two states at weight 1 with y = 2 and y = 4 give 6 / 2 = 3. A state at weight 0
            // gives exactly the rest position.
            vec3 p = c.position_weight < 1.0f
                         ? c.position_sum + (1.0f - c.position_weight) * c.rest_position
                         : c.position_sum / c.position_weight;
            c.target->set_local_position(p);
        }
        if (c.touched & 2) {
            vec4 v = c.rotation_sum;
            if (c.rotation_weight < 1.0f) {
                const quat& r = c.rest_rotation;
                vec4 rv(r.x, r.y, r.z, r.w);
                if (glm::dot(v, rv) < 0.0f) rv = -rv;
                v += (1.0f - c.rotation_weight) * rv;
            }
            // The sum of rotations is not of unit length, so it is divided by its own length; this
            // also covers weights above 1, with no division by the weight as for position. When
            // the sum nearly vanishes the object keeps the rotation it has.
            float len = glm::length(v);
            if (len > 1e-12f) c.target->set_local_rotation(quat(v.w / len, v.x / len, v.y / len, v.z / len));
        }
        if (c.touched & 4) {
            vec3 sc = c.scale_weight < 1.0f ? c.scale_sum + (1.0f - c.scale_weight) * c.rest_scale
                                            : c.scale_sum / c.scale_weight;
            c.target->set_local_scale(sc);
        }
    }
}

// ---- data fields ------------------------------------------------------------------------

namespace {
std::shared_ptr<const animation_clip> clip_from_object(const json& e, std::string& name);

std::shared_ptr<const animation_clip> clip_from_entry(const json& e, std::string& name) {
    if (e.is_string()) {
        std::string path = e.get<std::string>();
        auto clip = resources::load<animation_clip>(path);
        if (!clip) throw data_error("unknown animation clip resource \"" + path + "\"");
        // A clip without a name is called by the last part of its path:
        // "animations/worm_anim_idle" becomes "worm_anim_idle". Without a slash, rfind gives npos,
        // npos + 1 wraps to 0 and the whole path is used.
        name = clip->name.empty() ? path.substr(path.rfind('/') + 1) : clip->name;
        return clip;
    }
    if (!e.is_object())
        throw data_error("an animation clip entry is a resource path or an object");
    // Every copy of a template reads the same entries: make each clip once while it is in use.
    static std::map<std::string, std::weak_ptr<const animation_clip>, std::less<>> s_made;
    // The key is the entry's full text, so a different name, parameter or order of fields makes a
    // separate clip.
    std::string key = e.dump();
    if (auto it = s_made.find(key); it != s_made.end())
        if (auto clip = it->second.lock()) {
            // The name is an output too and has to be set on a hit, by the same rule as
            // clip_from_object(): the entry's own name first, then the clip's.
            name = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : clip->name;
            return clip;
        }
    auto clip = clip_from_object(e, name);
    s_made[key] = clip;
    return clip;
}

// Takes the first source that is present: "resource", then "generator", then keys written in the
// entry itself. Fails by throwing data_error, in which case clip_from_entry() stores nothing.
std::shared_ptr<const animation_clip> clip_from_object(const json& e, std::string& name) {
    name.clear();
    if (e.contains("name")) {
        if (!e["name"].is_string()) throw data_error("animation clip entry: \"name\" is a text");
        name = e["name"].get<std::string>();
    }
    std::shared_ptr<const animation_clip> clip;
    if (e.contains("resource")) {
        if (!e["resource"].is_string()) throw data_error("animation clip entry: \"resource\" is a path");
        std::string path = e["resource"].get<std::string>();
        clip = resources::load<animation_clip>(path);
        if (!clip) throw data_error("unknown animation clip resource \"" + path + "\"");
    } else if (e.contains("generator")) {
        if (!e["generator"].is_string())
            throw data_error("animation clip entry: \"generator\" is a generator name");
        std::string gen = e["generator"].get<std::string>();
        json params = e.contains("params") ? e["params"] : json::object();
        auto made = generate_animation(gen, params);
        if (!made) throw data_error("animation clip generator \"" + gen + "\" made no clip");
        // An entry's "wrap" is read for generated and keyed clips only; with "resource" the clip
        // keeps its own wrap mode.
        if (e.contains("wrap")) {
            if (!e["wrap"].is_string() || !parse_wrap_mode(e["wrap"].get<std::string>(), made->wrap))
                throw data_error("clip \"" + name + "\": \"wrap\" is one of once, loop, ping_pong, clamp_forever");
        }
        clip = made;
    } else {
        clip = animation_clip::from_json(e);
    }
    if (name.empty()) name = clip->name;
    if (name.empty()) throw data_error("an animation clip entry needs a \"name\"");
    return clip;
}
}  // namespace

void animation::read_clips(const json& j) {
    if (!j.is_array()) throw data_error("\"clips\" is a list of animation clips");
    // Read every entry first, so that a bad one leaves the player as it was.
    std::vector<std::pair<std::string, std::shared_ptr<const animation_clip>>> made;
    for (const auto& e : j) {
        std::string name;
        auto clip = clip_from_entry(e, name);
        made.emplace_back(std::move(name), std::move(clip));
    }
    // Destroys the old states, so references and pointers to them from state_at(), find_state() or
    // add_clip() must not be used afterwards.
    m_states.clear();
    m_channels.clear();
    m_bound = false;
    // `made` is in the order of j, so entry i belongs to clip i. When two entries give the same
    // name, the later one replaces the earlier in add_clip().
    for (size_t i = 0; i < made.size(); ++i)
        add_clip(std::move(made[i].second), std::move(made[i].first)).m_source = j[i];
}

json animation::write_clips() const {
    json out = json::array();
    for (const auto& s : m_states) {
        if (!s->m_source.is_null()) {
            out.push_back(s->m_source);
        } else {
            json c = s->clip().to_json();
            // The player may hold the clip under another name than the clip's own, and that name
            // is the one to be read back.
            c["name"] = s->name();
            out.push_back(c);
        }
    }
    return out;
}

static component_registrar<animation> s_animation_reg{"animation", 0, [](fields<animation>& f) {
    f.field("play_on_start", &animation::m_play_on_start);
    f.property(
        "clips", "clips",
        [](animation& a, const json& j, load_context&) { a.read_clips(j); },
        [](const animation& a) { return a.write_clips(); });
}};

// ---- the system -------------------------------------------------------------------------

void animation_system::animate(runtime&) { animate_all(clock::time_precise()); }

animation_system& animation_system::install(runtime& rt) {
    if (auto* s = rt.get_system<animation_system>()) return *s;
    return static_cast<animation_system&>(rt.add_system(std::make_unique<animation_system>()));
}

void animation_system::animate_all(double now) {
    // Players are sampled in the order they were enabled, so where two of them animate the same
    // object the later one's pose stays.
    for (animation* a : players())
        if (a->is_active_and_enabled()) a->animate(now);
}

size_t animation_system::player_count() { return players().size(); }

// The game's runs get the system from the start (headless ones too); a bare runtime (tests,
// tools) gets it from its first player's awake().
static resources::registrar s_animation_factory{[] {
    register_system_factory(system_slot::animation, [](const app_options&, std::string&) -> std::unique_ptr<system> {
        return std::make_unique<animation_system>();
    });
}};

}  // namespace engine
