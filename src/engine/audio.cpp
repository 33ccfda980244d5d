/*
 * Plays scene sources through a limited number of backend voices while each source keeps its own
 * place in game time, with or without a voice. Once per frame mix_audio places the listener,
 * measures speeds, matches voices to sources, ends the backend's frame and then advances time.
 * Play, pause and seek calls don't touch the backend: they raise m_serial, and the next mix
 * restarts a voice whose stored serial differs. A source's m_voice and the system's m_owner mirror
 * each other and must change together. Sources and the free functions reach the system through
 * s_current, which may be null.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio_backend.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace engine {

namespace {
// Every live source and listener; one runtime exists at a time.
std::vector<audio_source*>& live_sources() {
    // Plain pointers that own nothing, so a source has to leave the list before its memory goes.
    static std::vector<audio_source*> s;
    return s;
}
// Ordered by when each listener was enabled, newest last; mix_audio searches from the back.
std::vector<audio_listener*>& enabled_listeners() {
    static std::vector<audio_listener*> s;
    return s;
}
// Removes every copy of the pointer and does nothing when it is absent, so teardown code may call
// it more than once.
template <class T>
void erase_value(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
// In metres per second, so the Doppler calculation treats one world unit as one metre.
constexpr float c_speed_of_sound = 343.0f;
// Inside this distance a 3D source is at full volume; it fades linearly to max_distance.
constexpr float c_min_distance = 1.0f;
}  // namespace

// ---- the audio system ----------------------------------------------------------------

class audio_system : public system {
public:
    audio_system(audio::output_mode _requested);
    ~audio_system() override;
    const char* name() const override { return "audio"; }
    system_slot slot() const override { return system_slot::audio; }
    void mix_audio(runtime&) override;

    audio::output_mode mode() const { return m_mode; }
    // The constructor falls back to the silent backend, so there is one to return whatever was
    // requested.
    audio::backend& output() { return *m_backend; }
    static audio_system* s_current;

    // A source is going away or stops: free its voice now.
    void release(audio_source& _source);

private:
    int acquire_voice(const audio_source& _source);
    audio::voice_params params_for(const audio_source& _source) const;

    audio::output_mode m_mode = audio::output_mode::silent;
    std::unique_ptr<audio::backend> m_backend;
    // A null entry marks a free voice. When entry v is a source, that source's m_voice is v.
    std::vector<audio_source*> m_owner;      // by voice
    std::vector<uint64_t> m_started_serial;  // the source's command serial when the voice started
    vec3 m_listener_position{0.0f};
    quat m_listener_rotation{1, 0, 0, 0};
    vec3 m_listener_velocity{0.0f};
    // False until the first mix; otherwise the step from the origin to the listener's first
    // position would count as speed.
    bool m_has_listener_position = false;
};

audio_system* audio_system::s_current = nullptr;

// Opens the requested output or falls back to the silent backend, so m_mode tells what was
// obtained, not what was asked for. A missing device is an ordinary log line because the game can
// go on without sound; failed loopback is logged as an error.
audio_system::audio_system(audio::output_mode _requested) {
    std::string why;
    if (_requested == audio::output_mode::device) {
        m_backend = audio::open_device(why);
        if (m_backend) {
            m_mode = audio::output_mode::device;
        } else {
            log("audio: no sound output device (" + why + "); the game runs without sound");
        }
    } else if (_requested == audio::output_mode::loopback) {
        m_backend = audio::open_loopback(why);
        if (m_backend) {
            m_mode = audio::output_mode::loopback;
        } else {
            log_error("audio: loopback rendering is unavailable (" + why + ")");
        }
    }
    if (!m_backend) {
        m_backend = audio::make_silent();
        m_mode = audio::output_mode::silent;
    }
    // Both tables are sized from the backend's voice count, so one voice number indexes either of
    // them.
    m_owner.assign(size_t(m_backend->voice_count()), nullptr);
    m_started_serial.assign(m_owner.size(), 0);
    s_current = this;
}

// Sources can outlive the system, so each owner's m_voice goes back to -1 and no source keeps the
// number of a voice that is gone.
audio_system::~audio_system() {
    for (size_t v = 0; v < m_owner.size(); ++v) {
        if (m_owner[v]) {
            m_backend->stop(int(v));
            m_owner[v]->m_voice = -1;
        }
    }
    // Another system may have become current since, and its pointer must stay.
    if (s_current == this) s_current = nullptr;
}

// Returns at once for a source without a voice, so on_disable, on_destroy and the destructor can
// each call it. The source's play state and time are left as they are.
void audio_system::release(audio_source& _source) {
    if (_source.m_voice < 0) return;
    m_backend->stop(_source.m_voice);
    m_owner[size_t(_source.m_voice)] = nullptr;
    _source.m_voice = -1;
}

// Returns a voice number or -1. A larger priority number means less important, and only a strictly
// larger one can be displaced. With owners at 100, 200 and 128, a source at 128 takes the voice of
// the 200, while a source at 200 gets -1. Refusing ties keeps equal sources from cutting each
// other off.
int audio_system::acquire_voice(const audio_source& _source) {
    for (size_t v = 0; v < m_owner.size(); ++v)
        if (!m_owner[v]) return int(v);
    // All taken: the least important voice gives way to a more important source.
    int victim = -1;
    // No entry is null here, since the loop above would have returned a free voice.
    for (size_t v = 0; v < m_owner.size(); ++v) {
        const int p = m_owner[v]->priority();
        if (p > _source.priority() && (victim < 0 || p > m_owner[size_t(victim)]->priority())) victim = int(v);
    }
    // The displaced source is not stopped: it keeps its time and asks for a voice again at the
    // next mix.
    if (victim >= 0) release(*m_owner[size_t(victim)]);
    return victim;
}

// Reads the listener's pose and both velocities, so mix_audio has to update those first. A blend
// of 0 ignores distance and direction, 1 applies them fully, and values between mix the two.
audio::voice_params audio_system::params_for(const audio_source& _s) const {
    audio::voice_params p;
    p.m_loop = _s.loop();
    p.m_pitch = _s.pitch();
    const float blend = _s.spatial_blend();
    float gain = _s.mute() ? 0.0f : _s.volume();
    if (blend > 0.0f) {
        const vec3 world = _s.get_transform().position();
        const vec3 offset = world - m_listener_position;
        const float distance = glm::length(offset);
        float attenuation = 1.0f;
        // Tested first so that a max_distance below c_min_distance still silences the source
        // beyond it.
        if (distance >= _s.max_distance()) {
            attenuation = 0.0f;
        } else if (distance > c_min_distance) {
            // With max_distance 11 and distance 6 this is 1 - 5 / 10 = 0.5. The lower bound keeps
            // the divisor away from zero when max_distance is barely above c_min_distance.
            attenuation = 1.0f - (distance - c_min_distance) / std::max(1e-3f, _s.max_distance() - c_min_distance);
        }
        // Moves the factor from 1 towards the attenuation: attenuation 0.5 with blend 0.5 gives
        // 0.75.
        gain *= 1.0f + (attenuation - 1.0f) * blend;
        // Turns the world offset into the listener's own axes; a smaller blend pulls the sound in
        // towards the listener.
        p.m_position = glm::inverse(m_listener_rotation) * offset * blend;
        // At almost no distance there is no usable direction, and the division below would blow
        // up.
        if (_s.doppler_level() > 0.0f && distance > 1e-4f) {
            // Speeds along the line from source to listener, scaled by the Doppler level.
            const vec3 towards_listener = -offset / distance;
            const float level = _s.doppler_level();
            const float c = c_speed_of_sound;
            // Positive when the source approaches. Limiting both speeds to half of c keeps the
            // divisor c - vs at 171.5 or more, so the shift stays between 1/3 and 3.
            const float vs = std::clamp(glm::dot(_s.velocity(), towards_listener) * level, -0.5f * c, 0.5f * c);
            // The direction is reversed, so this is positive when the listener moves towards the
            // source.
            const float vl = std::clamp(glm::dot(m_listener_velocity, -towards_listener) * level, -0.5f * c, 0.5f * c);
            // A source approaching a still listener at 34.3 gives 343 / 308.7, about 1.11; a blend
            // of 0.5 halves the change to about 1.06.
            const float shift = (c + vl) / (c - vs);
            p.m_pitch *= 1.0f + (shift - 1.0f) * blend;
        }
    }
    p.m_gain = std::max(0.0f, gain);
    return p;
}

void audio_system::mix_audio(runtime&) {
    const float dt = clock::delta_time();

    // Where the ears are.
    audio_listener* listener = nullptr;
    // Searched from the back, so the most recently enabled listener that is still active wins.
    // With none, the ears sit at the origin without rotation.
    for (auto it = enabled_listeners().rbegin(); it != enabled_listeners().rend(); ++it)
        if ((*it)->is_active_and_enabled()) {
            listener = *it;
            break;
        }
    const vec3 ear = listener ? listener->get_transform().position() : vec3(0.0f);
    // Needs the previous position, so it comes before the next line overwrites it. A zero time
    // step gives zero speed instead of a division by zero.
    m_listener_velocity = (m_has_listener_position && dt > 0.0f) ? (ear - m_listener_position) / dt : vec3(0.0f);
    m_listener_position = ear;
    m_listener_rotation = listener ? listener->get_transform().rotation() : quat(1, 0, 0, 0);
    m_has_listener_position = true;

    // Each source's voice follows its state; sources that need a voice wait their turn.
    std::vector<audio_source*> waiting;
    // This pass frees voices and serves sources that already have one. New requests are only
    // collected, so that they can use every voice freed here and are ranked by priority, not by
    // list order.
    for (audio_source* s : live_sources()) {
        const vec3 here = s->get_transform().position();
        // Measured for inaudible sources too, so that one that starts later doesn't take its speed
        // from an old position.
        s->m_velocity = (s->m_has_last_position && dt > 0.0f) ? (here - s->m_last_position) / dt : vec3(0.0f);
        s->m_last_position = here;
        s->m_has_last_position = true;

        const bool audible = s->is_playing() && s->clip() && s->is_active_and_enabled();
        if (!audible) {
            release(*s);
            continue;
        }
        const audio::voice_params params = params_for(*s);
        // Kept for advance(), so that time moves at the pitch that is heard, Doppler shift
        // included.
        s->m_effective_pitch = params.m_pitch;
        if (s->m_voice < 0) {
            waiting.push_back(s);
        } else if (m_started_serial[size_t(s->m_voice)] != s->m_serial) {
            // Restarted, unpaused or seeked since the voice began: begin again from the new time.
            m_started_serial[size_t(s->m_voice)] = s->m_serial;
            m_backend->start(s->m_voice, s->clip(), s->time(), params);
        } else {
            // The serial still matches, so the sound runs on and only its parameters change.
            m_backend->update(s->m_voice, params);
        }
    }
    // The most important first; one that finds no voice plays on silently in game time.
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const audio_source* a, const audio_source* b) { return a->priority() < b->priority(); });
    // A source placed here cannot lose its voice to a later one in this loop: later ones have an
    // equal or larger priority number, and acquire_voice displaces only strictly larger ones.
    for (audio_source* s : waiting) {
        const int v = acquire_voice(*s);
        if (v < 0) continue;
        // Owner, voice and serial are set together, so the next mix sees a match and updates the
        // voice without restarting it.
        m_owner[size_t(v)] = s;
        s->m_voice = v;
        m_started_serial[size_t(v)] = s->m_serial;
        m_backend->start(v, s->clip(), s->time(), params_for(*s));
    }

    // Comes after every start and update, so the backend has the whole state of this frame, and
    // before time advances, so voices began at the frame's opening time.
    m_backend->end_frame(dt);

    // The frame has been heard: time moves on.
    for (audio_source* s : live_sources())
        if (s->is_active_and_enabled()) s->advance(dt);
}

// ---- audio_source ---------------------------------------------------------------------

void audio_source::describe_fields(fields<audio_source>& _f) {
    _f.field("clip", &audio_source::m_clip);
    _f.field("volume", &audio_source::m_volume);
    _f.field("pitch", &audio_source::m_pitch);
    _f.field("loop", &audio_source::m_loop);
    _f.field("play_on_awake", &audio_source::m_play_on_awake);
    _f.field("spatial_blend", &audio_source::m_spatial_blend);
    _f.field("max_distance", &audio_source::m_max_distance);
    _f.field("doppler_level", &audio_source::m_doppler_level);
    _f.field("priority", &audio_source::m_priority);
    _f.field("mute", &audio_source::m_mute);
}

static component_registrar<audio_source> s_audio_source_reg{"audio_source", 0, audio_source::describe_fields};
static component_registrar<audio_listener> s_audio_listener_reg{"audio_listener", 0};

// Setting the same clip again leaves playback undisturbed. A different one stops the source first,
// because its time belongs to the old clip; the new clip waits for a call to play.
void audio_source::set_clip(std::shared_ptr<audio_clip> _clip) {
    if (_clip == m_clip) return;
    stop();
    m_clip = std::move(_clip);
}

void audio_source::set_volume(float _volume) { m_volume = std::clamp(_volume, 0.0f, 1.0f); }
// The lower bound keeps pitch above zero, so time moves forward and a clip can reach its end.
void audio_source::set_pitch(float _pitch) { m_pitch = std::clamp(_pitch, 0.01f, 10.0f); }
void audio_source::set_spatial_blend(float _blend) { m_spatial_blend = std::clamp(_blend, 0.0f, 1.0f); }
void audio_source::set_max_distance(float _distance) { m_max_distance = std::max(_distance, 0.01f); }
void audio_source::set_doppler_level(float _level) { m_doppler_level = std::clamp(_level, 0.0f, 5.0f); }
// 0 is the most important and 256 the least.
void audio_source::set_priority(int _priority) { m_priority = std::clamp(_priority, 0, 256); }

void audio_source::play() {
    if (!m_clip || m_clip->frame_count() == 0) {
        log_once("audio: a source without a clip was asked to play");
        return;
    }
    // Playing again (or after a pause) restarts from the beginning; a stopped source starts
    // from its time, which is 0 unless it was set.
    if (m_playing) m_time = 0.0f;
    m_playing = true;
    m_paused = false;
    // Until the next mix works out a Doppler shift, time advances at the plain pitch.
    m_effective_pitch = m_pitch;
    ++m_serial;
}

// A source already stopped at time 0 returns early and keeps its serial.
void audio_source::stop() {
    if (!m_playing && m_time == 0.0f) return;
    m_playing = false;
    m_paused = false;
    m_time = 0.0f;
    ++m_serial;
}

// m_playing and m_time stay as they are, so unpause goes on from the same place; the raised serial
// makes a voice begin again from that time.
void audio_source::pause() {
    if (!m_playing || m_paused) return;
    m_paused = true;
    ++m_serial;
}

void audio_source::unpause() {
    if (!m_playing || !m_paused) return;
    m_paused = false;
    ++m_serial;
}

// Asking for 5 seconds in a 2 second clip gives the largest float below 2, since advance would
// treat 2 itself as the end. Without a clip, or with an empty one, the time is 0.
void audio_source::set_time(float _seconds) {
    const float length = m_clip ? m_clip->length() : 0.0f;
    // Kept inside the clip: the last valid position is just before its end.
    m_time = length > 0.0f ? std::clamp(_seconds, 0.0f, std::nextafter(length, 0.0f)) : 0.0f;
    ++m_serial;
}

// Called by mix_audio, or by update when there is no audio system, but not by both, which would
// count time twice.
void audio_source::advance(float _dt) {
    if (!m_playing || m_paused || !m_clip) return;
    const float length = m_clip->length();
    if (length <= 0.0f) {
        stop();
        return;
    }
    m_time += _dt * m_effective_pitch;
    if (m_time >= length) {
        if (m_loop) {
            // Keeps the overshoot so that loops do not drift: 2.1 in a 2.0 second clip becomes
            // 0.1, even after a step longer than the clip. The serial stays the same, as the voice
            // was told to loop by itself.
            m_time = std::fmod(m_time, length);
        } else {
            // The serial is not raised at a natural end; a later play raises it.
            m_playing = false;
            m_time = 0.0f;
        }
    }
}

void audio_source::awake() {
    // Scene data is written straight into the fields: keep it in range.
    set_volume(m_volume);
    set_pitch(m_pitch);
    set_spatial_blend(m_spatial_blend);
    set_max_distance(m_max_distance);
    set_doppler_level(m_doppler_level);
    set_priority(m_priority);
    m_effective_pitch = m_pitch;
    // A source stays listed while disabled, so the mix goes on tracking its position.
    live_sources().push_back(this);
}

void audio_source::on_enable() {
    // on_disable stops the source, so this starts it again from the beginning each time it is
    // enabled. Testing the clip first avoids the log line play writes for a source without one.
    if (m_play_on_awake && !m_playing && m_clip) play();
}

void audio_source::on_disable() {
    // Rewinds as well as stops, and the voice is freed at once instead of at the next mix.
    stop();
    if (audio_system::s_current) audio_system::s_current->release(*this);
}

void audio_source::update() {
    // With no audio system at all (a bare test runtime) the source keeps time by itself.
    if (!audio_system::s_current) advance(clock::delta_time());
}

void audio_source::on_destroy() {
    if (audio_system::s_current) audio_system::s_current->release(*this);
    erase_value(live_sources(), this);
}

// Covers a source destroyed without on_destroy; after on_destroy both steps find nothing to do. A
// pointer left in the list would be read by the next mix after the memory is gone.
audio_source::~audio_source() {
    if (audio_system::s_current) audio_system::s_current->release(*this);
    erase_value(live_sources(), this);
}

// ---- audio_listener -------------------------------------------------------------------

void audio_listener::on_enable() {
    // Removed first so that the listener appears once and moves to the back, where mix_audio looks
    // first.
    erase_value(enabled_listeners(), this);
    enabled_listeners().push_back(this);
}
void audio_listener::on_disable() { erase_value(enabled_listeners(), this); }
audio_listener::~audio_listener() { erase_value(enabled_listeners(), this); }

// ---- facility functions ---------------------------------------------------------------

namespace audio {

std::unique_ptr<system> make_system(output_mode _mode) { return std::make_unique<audio_system>(_mode); }

// Reports the mode obtained, so a device that failed to open reads as silent.
output_mode current_mode() {
    return audio_system::s_current ? audio_system::s_current->mode() : output_mode::silent;
}

// A backend may have no capture buffer, and then the shared empty vector is returned. Don't keep
// the reference beyond the life of the audio system.
const std::vector<float>& loopback_output() {
    static const std::vector<float> s_empty;
    if (!audio_system::s_current) return s_empty;
    const std::vector<float>* c = audio_system::s_current->output().captured();
    return c ? *c : s_empty;
}

void clear_loopback_output() {
    if (!audio_system::s_current) return;
    if (std::vector<float>* c = audio_system::s_current->output().captured()) c->clear();
}

}  // namespace audio
}  // namespace engine
