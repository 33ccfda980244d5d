#include "audio/music_player.h"

#include "engine/registry.h"

namespace game {

static engine::component_registrar<music_player> s_music_player_reg{
    "music_player", 0, [](engine::fields<music_player>& f) { f.field("m_current", &music_player::m_current); }};

void music_player::play(audio_controller* _ac, float _fade_time) {
    if (m_current && m_current->m_audio && m_current->m_audio->is_playing()) m_current->stop(_fade_time);
    // Scene data is trusted to name a controller; a missing one only stops the old music.
    if (!_ac) return;
    _ac->play(_fade_time);
    m_current = _ac;
}

void music_player::stop(float _fade_time) {
    if (m_current) m_current->stop(_fade_time);
}

void music_player::on_music_volume_change() {
    if (m_current && m_current->m_audio && m_current->m_audio->is_playing()) m_current->refresh_volume();
}

}  // namespace game
