// Animation clips: keys per child path, sampling with wrap modes, their JSON form, the named
// generators that make clips from parameters, and clip resources. The player is in animation.cpp.
#include "engine/animation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/resources.h"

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
    // With length 1, a time of 2.5 gives 0.5 and -0.25 gives -0.25 + 1 = 0.75. A time of exactly
    // the length gives 0, the start of the next round. The clamp below catches results that
    // rounding puts just outside the range.
    float r = t - std::floor(t / length) * length;
    return std::clamp(r, 0.0f, length);
}

quat normalised_lerp(const quat& a, quat b, float f) {
    // Negating b keeps its rotation but turns it to a's side, so the blend takes the shorter way
    // round. It also keeps the blend of two unit quaternions well away from zero length, which
    // normalize() needs.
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

// `out` is written only on success, so a caller's default survives an unknown text.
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
            // A full cycle is there and back, twice the length. With length 2, time 3 gives r = 3
            // and 2 - |3 - 2| = 1, on the way back; time 4 is at 0 again.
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
    // upper_bound finds the first key after t, so the key before it is the last one at or before
    // t. With times 0, 1, 1, 2 and t = 1 that is index 2: where two keys share a time, the value
    // jumps to the later one.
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
    // These two tests hold the end values outside the keys, and they also meet what segment_of()
    // needs: past them there are at least two keys with t between them. A single key is a
    // constant.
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

// The reference points into the tracks vector, so it is good only until another track is added.
// Paths are compared as text, so "" and "." count as different tracks here.
animation_track& animation_clip::track(std::string_view path) {
    for (auto& tr : tracks)
        if (tr.path == path) return tr;
    tracks.push_back(animation_track{});
    tracks.back().path = std::string(path);
    return tracks.back();
}

void animation_clip::key_function(std::string_view path, float keys_per_second,
                                  const std::function<void(float t, animation_track& tr)>& fn) {
    // `fn` receives this reference for every key, so it must not add tracks to the same clip while
    // it runs.
    animation_track& tr = track(path);
    // A length of 0.5 at 30 keys a second gives 15 steps and 16 keys. The small subtraction keeps
    // a product that rounding left just above a whole number, such as 15.00001, from gaining a
    // step. There is at least one step, so even a very short clip gets a key at both ends.
    int steps = std::max(1, int(std::ceil(length * keys_per_second - 1e-4f)));
    // Evenly spaced keys whose last one lies exactly on the length, so loops close.
    for (int i = 0; i <= steps; ++i) fn(length * float(i) / float(steps), tr);
}

namespace {
template <class V>
std::string check_keys(const animation_keys<V>& k, const std::string& what) {
    // sample() picks an index from the times and reads the values with it, so the two lists must
    // match.
    if (k.times.size() != k.values.size()) return what + ": times and values differ in number";
    // Equal times pass, which allows a sudden jump. The negated test also fails for NaN, which
    // compares false with everything.
    for (size_t i = 1; i < k.times.size(); ++i)
        if (!(k.times[i] >= k.times[i - 1])) return what + ": key times do not ascend";
    for (float t : k.times)
        if (!std::isfinite(t)) return what + ": key time is not a number";
    return {};
}
}  // namespace

// Returns the first problem found, as text for the caller to throw or log. from_json() and
// generate_animation() both run it before they hand out a clip; one built by other code has to be
// checked by that code.
std::string animation_clip::check() const {
    // The negated comparison turns away NaN as well as zero and negative lengths; the second test
    // is for infinity.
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

// Writes the form that from_json() reads. Kinds without keys are left out, and a track with none
// at all still appears with its path.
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
                // Rotations are written as quaternions with w last, five numbers a key, so
                // read_rotation_keys() takes them as such and not as Euler angles.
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
// The caller must have checked the key's size, as the index is not checked here.
float number_at(const json& key, size_t i, const std::string& what) {
    if (const std::optional<float> v = json_map::number_as<float>(key[i])) return *v;
    throw data_error(what + ": keys hold numbers a float can hold");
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

// The number of elements decides the form: five are a time and a quaternion, four a time and Euler
// angles in degrees. Both forms may be mixed in one list.
void read_rotation_keys(const json& j, animation_keys<quat>& out, const std::string& what) {
    if (!j.is_array())
        throw data_error(what + ": expected a list of [t, x, y, z, w] or [t, x, y, z] keys");
    for (const auto& key : j) {
        if (!key.is_array() || (key.size() != 4 && key.size() != 5))
            throw data_error(what + ": each key is [t, x, y, z, w] (quaternion) or [t, x, y, z] (Euler degrees)");
        float t = number_at(key, 0, what);
        if (key.size() == 5) {
            // The constructor takes w first while the data has it last: [0, 0,0,0,1] reads w from
            // index 4 and gives the identity.
            quat q(number_at(key, 4, what), number_at(key, 1, what), number_at(key, 2, what),
                   number_at(key, 3, what));
            float len = glm::length(q);
            // Rounded or scaled values are accepted and brought to unit length, so 0,0,0,2 is the
            // identity too. Only a quaternion of nearly no length, which has no direction, is
            // refused.
            if (!(len > 1e-6f)) throw data_error(what + ": a rotation key is not a rotation");
            out.add(t, q / len);
        } else {
            out.add(t, math::euler(number_at(key, 1, what), number_at(key, 2, what),
                                   number_at(key, 3, what)));
        }
    }
}
}  // namespace

// Returns a clip that has passed check() or throws; it never returns null. A "name" in the data
// wins over fallback_name. Unknown keys at the top level are ignored, while unknown keys inside a
// track are errors.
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
    // A missing length and one that is not a usable number both end up empty here and share one
    // error.
    const std::optional<float> length = j.contains("length") ? json_map::number_as<float>(j["length"]) : std::nullopt;
    if (!length) throw data_error(what + ": \"length\" (seconds) is required");
    clip->length = *length;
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
            // Both spellings of the player's own object become the empty path, so messages and
            // written data use one form.
            if (tr.path == ".") tr.path.clear();
            std::string tw = what + ", track \"" + tr.path + "\"";
            // Goes through the keys that are there instead of asking for the known ones, so a
            // misspelt "positon" is reported rather than silently left out.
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
    // Key order and the sign of the length have not been looked at until now; reading only made
    // sure that they are numbers.
    if (std::string e = clip->check(); !e.empty()) throw data_error(e);
    return clip;
}

// ---- generators -------------------------------------------------------------------------

namespace {
std::map<std::string, animation_generator, std::less<>>& generators() {
    // Created on first use, so static initialisers in other source files can register generators
    // whatever order they run in.
    static std::map<std::string, animation_generator, std::less<>> s_generators;
    return s_generators;
}
}  // namespace

void register_animation_generator(std::string name, animation_generator gen) {
    // A second registration under the same name replaces the first.
    generators()[std::move(name)] = std::move(gen);
}

std::shared_ptr<animation_clip> generate_animation(std::string_view generator, const json& params) {
    auto it = generators().find(generator);
    if (it == generators().end()) {
        log_error("animation: no clip generator \"" + std::string(generator) + "\"");
        return nullptr;
    }
    std::shared_ptr<animation_clip> clip;
    // A generator may report bad parameters by throwing. The error is logged here and turned into
    // a null clip, so callers have only null to test for.
    try {
        clip = it->second(params);
    } catch (const std::exception& e) {
        log_error("animation: clip generator \"" + std::string(generator) + "\" failed: " + e.what());
        return nullptr;
    }
    if (!clip) return nullptr;
    // Generators fill the clip by hand, so it goes through the same check as clips from data
    // before anyone can sample it.
    if (std::string e = clip->check(); !e.empty()) {
        log_error("animation: clip generator \"" + std::string(generator) + "\" made a bad clip: " + e);
        return nullptr;
    }
    return clip;
}

void register_generated_clip(const std::string& name, const std::string& generator, json params) {
    // The lambda holds copies of the names and parameters, so it does not depend on the caller's
    // arguments living on.
    resources::register_generator<animation_clip>(
        "animations/" + name, [name, generator, params]() -> std::shared_ptr<animation_clip> {
            auto clip = generate_animation(generator, params);
            // The clip takes the registered name whatever the generator called it, so a player
            // that adds it without a name of its own finds it under this one.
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
            // Covers the parsing as well as the reading of the clip: either failure is logged with
            // the path and gives null.
            try {
                json j = json_map::parse(*text);
                // The part after the last slash, or the whole path when there is none. It names
                // the clip only if the file has no "name".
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

}  // namespace engine
