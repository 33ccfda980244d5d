#pragma once
// music_player: the scene's one current music. Playing a new track fades the current one out
// over the same time as the new one fades in.
#include "audio/audio_controller.h"
#include "core/generic_singleton.h"

namespace game {

class music_player : public generic_singleton<music_player> {
public:
    audio_controller* m_current = nullptr;  // the current music, or none

    // Fades out the current music if its source plays, then fades `_ac` in; `_ac` becomes the
    // current music. The same controller while it plays therefore fades out and stays out.
    void play(audio_controller* _ac, float _fade_time);
    // Fades the current music out.
    void stop(float _fade_time);
    // The options screen changed the music volume: a playing current music takes it now.
    void on_music_volume_change();
};

namespace help_lib {
// The scene's music player, or null.
inline music_player* get_music_player() { return music_player::get(); }
}  // namespace help_lib

}  // namespace game
