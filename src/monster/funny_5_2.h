#pragma once
// funny_5_2: the pursuer of the clown's second stage. It lies in wait until a trigger sets it
// off, rushes at the attack point, roars and bites (the bite reveals the fangs and the blood
// prepared at the bite marks), backs away along the first path and chews; a second trigger
// makes it bite again and withdraw along the second path for good. Nothing hurts it here.
//
// Steps (m_state): -1 lying in wait, 0 rush, 1 roar and bite, 2 first retreat, 3 chewing,
// 4 second bite and retreat, 5 gone. Triggers make -1 -> 0 and 3 -> 4; the monster makes the rest.
#include <vector>

#include "monster/funny_base.h"

namespace game {

class funny_5_2 : public funny_base {
public:
    // ---- found when the scene starts
    audio_controller* m_roar1_sound = nullptr;          // "/clown_roar_sound"
    audio_controller* m_runup_sound = nullptr;          // "/runup_sniff_sound"
    audio_controller* m_first_bite_sound = nullptr;     // "/clown_first_bite_sound"
    audio_controller* m_first_retreat_sound = nullptr;  // "/clown_first_retreat_sound"
    audio_controller* m_chewing_sound = nullptr;        // "/clown_chewing_sound"
    engine::vec3 m_position_0{0.0f};                    // the attack point, "/position_0"
    std::vector<engine::vec3> m_retreat_list_0;         // "/position_1" .. "/position_5", consumed
    std::vector<engine::vec3> m_retreat_list_1;         // "/position_6" .. "/position_9", consumed
    std::vector<instancer_base*> m_bite_instancer_0;    // "/blood_bite_0", "/fang_bite_0"
    std::vector<instancer_base*> m_bite_instancer_1;    // "/blood_bite_1", "/fang_bite_1", "/fang_bite_2"; emptied by the second bite

    // ---- state
    float m_timer_start = 0.0f;        // game time of the arrival at the attack point
    float m_wait_time = 0.0f;          // 5 from that arrival
    float m_bite_clip_length = 0.0f;   // length of "funny_anim_roar"
    float m_anim_start_time = 0.0f;    // game time when the roar-and-bite clip started

    // Share of the roar clip after which the roar is heard, and how long before its end the
    // jaws close.
    static constexpr float c_roar_at = 0.222f;
    static constexpr float c_bite_before_end = 0.366f;

    void start() override;
    void fixed_update() override;

private:
    void cross_fade(int _clip, float _fade);
    bool clip_playing(int _clip) const;
};

}  // namespace game
