#include "engine/animation.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>

#include "engine/app.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace engine {

using json = nlohmann::ordered_json;

// ---- wrap modes -------------------------------------------------------------------------

namespace {
struct wrap_name {
    wrap_mode mode;
    const char* name;
};
constexpr wrap_name c_wrap_names[] = {
    {wrap_mode::once, "once"},
    {wrap_mode::loop, "loop"},
    {wrap_mode::ping_pong, "ping_pong"},
    {wrap_mode::clamp_forever, "clamp_forever"},
};

// t modulo length, in 0..length (negative times wrap too).
float repeat_time(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    float r = t - std::floor(t / length) * length;
    return std::clamp(r, 0.0f, length);
}

quat normalised_lerp(const quat& a, quat b, float f) {
    if (glm::dot(a, b) < 0.0f) b = -b;
    quat q(a.w + (b.w - a.w) * f, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f,
           a.z + (b.z - a.z) * f);
    return glm::normalize(q);
}
}  // namespace

const char* wrap_mode_name(wrap_mode w) {
    for (const auto& n : c_wrap_names)
        if (n.mode == w) return n.name;
    return "loop";
}

bool parse_wrap_mode(std::string_view text, wrap_mode& out) {
    for (const auto& n : c_wrap_names)
        if (text == n.name) {
            out = n.mode;
            return true;
        }
    return false;
}

// ---- clips ------------------------------------------------------------------------------

float animation_clip::wrap_time(wrap_mode w, float t) const {
    switch (w) {
        case wrap_mode::loop: return repeat_time(t, length);
        case wrap_mode::ping_pong: {
            float r = repeat_time(t, 2.0f * length);
            return length - std::fabs(r - length);
        }
        case wrap_mode::once:
        case wrap_mode::clamp_forever: break;
    }
    return std::clamp(t, 0.0f, length);
}

namespace {
// Index i of the key segment [i, i + 1] holding t, and the fraction within it; the caller has
// checked there are at least two keys and t lies strictly inside them.
template <class V>
size_t segment_of(const animation_keys<V>& keys, float t, float& f) {
    auto it = std::upper_bound(keys.times.begin(), keys.times.end(), t);
    size_t i = size_t(it - keys.times.begin()) - 1;
    float t0 = keys.times[i];
    float t1 = keys.times[i + 1];
    f = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0f;
    return i;
}
}  // namespace

vec3 animation_clip::sample(const animation_keys<vec3>& keys, float t, const vec3& fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.times.front()) return keys.values.front();
    if (t >= keys.times.back()) return keys.values.back();
    float f = 0.0f;
    size_t i = segment_of(keys, t, f);
    return keys.values[i] + (keys.values[i + 1] - keys.values[i]) * f;
}

quat animation_clip::sample(const animation_keys<quat>& keys, float t, const quat& fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.times.front()) return keys.values.front();
    if (t >= keys.times.back()) return keys.values.back();
    float f = 0.0f;
    size_t i = segment_of(keys, t, f);
    return normalised_lerp(keys.values[i], keys.values[i + 1], f);
}

animation_track& animation_clip::track(std::string_view path) {
    for (auto& tr : tracks)
        if (tr.path == path) return tr;
    tracks.push_back(animation_track{});
    tracks.back().path = std::string(path);
    return tracks.back();
}

void animation_clip::key_function(std::string_view path, float keys_per_second,
                                  const std::function<void(float t, animation_track& tr)>& fn) {
    animation_track& tr = track(path);
    int steps = std::max(1, int(std::ceil(length * keys_per_second - 1e-4f)));
    // Evenly spaced keys whose last one lies exactly on the length, so loops close.
    for (int i = 0; i <= steps; ++i) fn(length * float(i) / float(steps), tr);
}

namespace {
template <class V>
std::string check_keys(const animation_keys<V>& k, const std::string& what) {
    if (k.times.size() != k.values.size()) return what + ": times and values differ in number";
    for (size_t i = 1; i < k.times.size(); ++i)
        if (!(k.times[i] >= k.times[i - 1])) return what + ": key times do not ascend";
    for (float t : k.times)
        if (!std::isfinite(t)) return what + ": key time is not a number";
    return {};
}
}  // namespace

std::string animation_clip::check() const {
    if (!(length > 0.0f) || !std::isfinite(length))
        return "clip \"" + name + "\": length must be a positive number of seconds";
    for (const auto& tr : tracks) {
        std::string where = "clip \"" + name + "\", track \"" + tr.path + "\"";
        for (std::string e : {check_keys(tr.position, where + " position"),
                              check_keys(tr.rotation, where + " rotation"),
                              check_keys(tr.scale, where + " scale")})
            if (!e.empty()) return e;
    }
    return {};
}

json animation_clip::to_json() const {
    json j = json::object();
    j["name"] = name;
    j["length"] = length;
    j["wrap"] = wrap_mode_name(wrap);
    json ts = json::array();
    for (const auto& tr : tracks) {
        json jt = json::object();
        jt["path"] = tr.path;
        auto vec_keys = [](const animation_keys<vec3>& k) {
            json a = json::array();
            for (size_t i = 0; i < k.times.size(); ++i)
                a.push_back(json::array({k.times[i], k.values[i].x, k.values[i].y, k.values[i].z}));
            return a;
        };
        if (!tr.position.empty()) jt["position"] = vec_keys(tr.position);
        if (!tr.rotation.empty()) {
            json a = json::array();
            for (size_t i = 0; i < tr.rotation.times.size(); ++i) {
                const quat& q = tr.rotation.values[i];
                a.push_back(json::array({tr.rotation.times[i], q.x, q.y, q.z, q.w}));
            }
            jt["rotation"] = a;
        }
        if (!tr.scale.empty()) jt["scale"] = vec_keys(tr.scale);
        ts.push_back(jt);
    }
    j["tracks"] = ts;
    return j;
}

namespace {
float number_at(const json& key, size_t i, const std::string& what) {
    if (!key[i].is_number()) throw data_error(what + ": keys hold numbers");
    return key[i].get<float>();
}

void read_vec_keys(const json& j, animation_keys<vec3>& out, const std::string& what) {
    if (!j.is_array()) throw data_error(what + ": expected a list of [t, x, y, z] keys");
    for (const auto& key : j) {
        if (!key.is_array() || key.size() != 4)
            throw data_error(what + ": each key is [t, x, y, z]");
        out.add(number_at(key, 0, what),
                vec3(number_at(key, 1, what), number_at(key, 2, what), number_at(key, 3, what)));
    }
}

void read_rotation_keys(const json& j, animation_keys<quat>& out, const std::string& what) {
    if (!j.is_array())
        throw data_error(what + ": expected a list of [t, x, y, z, w] or [t, x, y, z] keys");
    for (const auto& key : j) {
        if (!key.is_array() || (key.size() != 4 && key.size() != 5))
            throw data_error(what + ": each key is [t, x, y, z, w] (quaternion) or [t, x, y, z] (Euler degrees)");
        float t = number_at(key, 0, what);
        if (key.size() == 5) {
            quat q(number_at(key, 4, what), number_at(key, 1, what), number_at(key, 2, what),
                   number_at(key, 3, what));
            float len = glm::length(q);
            if (!(len > 1e-6f)) throw data_error(what + ": a rotation key is not a rotation");
            out.add(t, q / len);
        } else {
            out.add(t, math::euler(number_at(key, 1, what), number_at(key, 2, what),
                                   number_at(key, 3, what)));
        }
    }
}
}  // namespace

std::shared_ptr<animation_clip> animation_clip::from_json(const json& j,
                                                          std::string_view fallback_name) {
    if (!j.is_object()) throw data_error("an animation clip is a JSON object");
    auto clip = std::make_shared<animation_clip>();
    clip->name = std::string(fallback_name);
    if (j.contains("name")) {
        if (!j["name"].is_string()) throw data_error("animation clip: \"name\" is a text");
        clip->name = j["name"].get<std::string>();
    }
    std::string what = "clip \"" + clip->name + "\"";
    if (!j.contains("length") || !j["length"].is_number())
        throw data_error(what + ": \"length\" (seconds) is required");
    clip->length = j["length"].get<float>();
    if (j.contains("wrap")) {
        if (!j["wrap"].is_string() || !parse_wrap_mode(j["wrap"].get<std::string>(), clip->wrap))
            throw data_error(what + ": \"wrap\" is one of once, loop, ping_pong, clamp_forever");
    }
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) throw data_error(what + ": \"tracks\" is a list");
        for (const auto& jt : j["tracks"]) {
            if (!jt.is_object() || !jt.contains("path") || !jt["path"].is_string())
                throw data_error(what + ": each track is an object with a \"path\"");
            animation_track tr;
            tr.path = jt["path"].get<std::string>();
            if (tr.path == ".") tr.path.clear();
            std::string tw = what + ", track \"" + tr.path + "\"";
            for (auto it = jt.begin(); it != jt.end(); ++it) {
                const std::string& k = it.key();
                if (k == "path") continue;
                if (k == "position") read_vec_keys(*it, tr.position, tw + " position");
                else if (k == "rotation") read_rotation_keys(*it, tr.rotation, tw + " rotation");
                else if (k == "scale") read_vec_keys(*it, tr.scale, tw + " scale");
                else throw data_error(tw + ": unknown key \"" + k + "\"");
            }
            clip->tracks.push_back(std::move(tr));
        }
    }
    if (std::string e = clip->check(); !e.empty()) throw data_error(e);
    return clip;
}

// ---- generators -------------------------------------------------------------------------

namespace {
std::map<std::string, animation_generator, std::less<>>& generators() {
    static std::map<std::string, animation_generator, std::less<>> s_generators;
    return s_generators;
}
}  // namespace

void register_animation_generator(std::string name, animation_generator gen) {
    generators()[std::move(name)] = std::move(gen);
}

std::shared_ptr<animation_clip> generate_animation(std::string_view generator, const json& params) {
    auto it = generators().find(generator);
    if (it == generators().end()) {
        log_error("animation: no clip generator \"" + std::string(generator) + "\"");
        return nullptr;
    }
    std::shared_ptr<animation_clip> clip;
    try {
        clip = it->second(params);
    } catch (const std::exception& e) {
        log_error("animation: clip generator \"" + std::string(generator) + "\" failed: " + e.what());
        return nullptr;
    }
    if (!clip) return nullptr;
    if (std::string e = clip->check(); !e.empty()) {
        log_error("animation: clip generator \"" + std::string(generator) + "\" made a bad clip: " + e);
        return nullptr;
    }
    return clip;
}

void register_generated_clip(const std::string& name, const std::string& generator, json params) {
    resources::register_generator<animation_clip>(
        "animations/" + name, [name, generator, params]() -> std::shared_ptr<animation_clip> {
            auto clip = generate_animation(generator, params);
            if (clip) clip->name = name;
            return clip;
        });
}

// Clip files: resources/animations/<name>.json in the keyed form.
static resources::registrar s_clip_files{[] {
    resources::register_file_loader<animation_clip>(
        [](std::string_view path) -> std::shared_ptr<animation_clip> {
            auto text = resources::load_text(path);
            if (!text) return nullptr;
            try {
                json j = json::parse(*text);
                std::string_view base = path.substr(path.rfind('/') == std::string_view::npos
                                                        ? 0
                                                        : path.rfind('/') + 1);
                return animation_clip::from_json(j, base);
            } catch (const std::exception& e) {
                log_error("animation: " + std::string(path) + ": " + e.what());
                return nullptr;
            }
        });
}};

// ---- states -----------------------------------------------------------------------------

float animation_state::normalized_time() const {
    return m_clip->length > 0.0f ? m_time / m_clip->length : 0.0f;
}

void animation_state::set_weight(float w) {
    m_weight = std::clamp(w, 0.0f, 1.0f);
    m_fading = false;
}

// ---- the player -------------------------------------------------------------------------

namespace {
std::vector<animation*>& players() {
    static std::vector<animation*> s_players;
    return s_players;
}
void remove_player(animation* a) {
    auto& p = players();
    p.erase(std::remove(p.begin(), p.end(), a), p.end());
}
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
    if (std::find(players().begin(), players().end(), this) == players().end())
        players().push_back(this);
}

void animation::on_disable() { remove_player(this); }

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
    s->m_wrap = clip->wrap;
    s->m_clip = std::move(clip);
    s->m_source = nullptr;
    s->m_clock = now_or_zero();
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

animation_state* animation::start_state(std::string_view name, const char* what) {
    animation_state* s = find_state(name);
    if (!s) {
        log_once(std::string("animation: ") + what + ": " + object().path() + " has no clip \"" +
                 std::string(name) + "\"");
        return nullptr;
    }
    return s;
}

void animation::stop_state(animation_state& s) {
    s.m_enabled = false;
    s.m_weight = 0.0f;
    s.m_fading = false;
    s.m_ended = false;
    s.m_time = 0.0f;
}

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
    target->m_clock = now_or_zero();
    return true;
}

bool animation::cross_fade(std::string_view name, float fade_length) {
    animation_state* target = start_state(name, "cross_fade");
    if (!target) return false;
    if (!(fade_length > 0.0f)) return play(name);
    double now = now_or_zero();
    auto fade = [&](animation_state& s, float to) {
        s.m_fading = true;
        s.m_fade_from = s.m_weight;
        s.m_target_weight = to;
        s.m_fade_length = fade_length;
        s.m_fade_start = now;
    };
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
    s.m_channel_of_track.assign(s.m_clip->tracks.size(), -1);
    transform& root = get_transform();
    for (size_t i = 0; i < s.m_clip->tracks.size(); ++i) {
        const std::string& path = s.m_clip->tracks[i].path;
        transform* t = (path.empty() || path == ".") ? &root : root.find(path);
        if (!t) {
            log_once("animation: " + object().path() + ": clip \"" + s.m_name +
                     "\" animates \"" + path + "\", which is not there");
            continue;
        }
        int index = -1;
        for (size_t c = 0; c < m_channels.size(); ++c)
            if (m_channels[c].target == t) index = int(c);
        if (index < 0) {
            channel c;
            c.target = t;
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
    s.m_clock = now;
    if (!s.m_enabled) return;
    if (dt < 0.0f) dt = 0.0f;
    if (s.m_fading) {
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
    s.m_time += dt * s.m_speed;
    if (s.m_wrap == wrap_mode::once) {
        float len = s.m_clip->length;
        if ((s.m_speed >= 0.0f && s.m_time >= len) || (s.m_speed < 0.0f && s.m_time <= 0.0f))
            s.m_ended = true;
    }
}

void animation::animate(double now) {
    for (auto& s : m_states) advance(*s, now);
    apply_pose();
    for (auto& s : m_states)
        if (s->m_ended) stop_state(*s);
}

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
            if (!tr.position.empty()) {
                c.position_sum += w * animation_clip::sample(tr.position, t, c.rest_position);
                c.position_weight += w;
                c.touched |= 1;
            }
            if (!tr.rotation.empty()) {
                quat q = animation_clip::sample(tr.rotation, t, c.rest_rotation);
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
        name = clip->name.empty() ? path.substr(path.rfind('/') + 1) : clip->name;
        return clip;
    }
    if (!e.is_object())
        throw data_error("an animation clip entry is a resource path or an object");
    // Every copy of a template reads the same entries: make each clip once while it is in use.
    static std::map<std::string, std::weak_ptr<const animation_clip>, std::less<>> s_made;
    std::string key = e.dump();
    if (auto it = s_made.find(key); it != s_made.end())
        if (auto clip = it->second.lock()) {
            name = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : clip->name;
            return clip;
        }
    auto clip = clip_from_object(e, name);
    s_made[key] = clip;
    return clip;
}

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
    m_states.clear();
    m_channels.clear();
    m_bound = false;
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
