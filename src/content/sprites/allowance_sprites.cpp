// The pictures of the tool allowances: the watch-a-video badge laid over a touch tool button
// whose uses ran out (a worn amber play sign in a ring), and the advert panel's picture of each
// of the four counted tools (grabber, cutter, laser, flusher) on the panels' dark ground.
#include <cmath>
#include <memory>
#include <string>

#include "content/sprites/pixel_picture.h"
#include "engine/resources.h"

namespace content::sprites {

namespace {

using namespace pixel;

std::shared_ptr<engine::sprite> video_badge() {
    picture p(24, 24);
    p.disc(12.0f, 12.0f, 11.5f, {0.12f, 0.02f, 0.02f, 0.92f});
    p.ring(12.0f, 12.0f, 11.5f, 1.6f, c_amber);
    // A play sign pointing right.
    for (int y = 6; y <= 17; ++y) {
        const int half = 6 - std::abs(y - 12) / 1;
        for (int x = 9; x <= 9 + std::max(0, half); ++x) p.put(x, y, c_amber);
    }
    return p.to_sprite("sprites/video_badge");
}

// The four tools as the advert panel shows them, drawn large and simple on dark flesh.
std::shared_ptr<engine::sprite> tool_picture(int _slot) {
    picture p(64, 48);
    p.fill(0, 0, 63, 47, {0.1f, 0.02f, 0.02f, 1.0f});
    p.frame(0, 0, 63, 47, {0.45f, 0.16f, 0.13f, 1.0f});
    switch (_slot) {
        case 0:  // the grabber: an arm with two jaws
            p.fill(4, 22, 34, 25, c_bone_dark);
            p.line(34, 23, 50, 12, c_bone);
            p.line(34, 24, 50, 35, c_bone);
            p.line(35, 23, 51, 13, c_bone);
            p.line(35, 24, 51, 34, c_bone);
            p.fill(48, 10, 53, 14, c_amber);
            p.fill(48, 33, 53, 37, c_amber);
            break;
        case 1:  // the cutter: a shaft and a fluted drill head
            p.fill(4, 21, 30, 26, c_bone_dark);
            p.fill(30, 17, 50, 30, c_bone);
            for (int x = 32; x < 50; x += 5) p.line(x, 17, x + 4, 30, c_bone_dark);
            p.line(50, 17, 60, 23, c_amber);
            p.line(50, 30, 60, 24, c_amber);
            break;
        case 2:  // the laser: an emitter and its beam
            p.fill(4, 18, 24, 29, c_bone_dark);
            p.fill(24, 20, 28, 27, c_bone);
            p.fill(28, 22, 60, 25, c_amber);
            p.fill(28, 23, 60, 24, {1.0f, 0.97f, 0.8f, 1.0f});
            break;
        default:  // the flusher: a nozzle and its jet
            p.fill(4, 20, 26, 27, c_bone_dark);
            p.fill(26, 21, 32, 26, c_bone);
            for (int i = 0; i < 5; ++i) p.disc(38.0f + 5.0f * float(i), 23.5f + (i % 2 ? 2.0f : -2.0f), 2.2f, {0.55f, 0.75f, 0.9f, 1.0f});
            break;
    }
    static const char* const c_names[4] = {"grabber", "cutter", "laser", "flusher"};
    return p.to_sprite(std::string("sprites/allowance_") + c_names[_slot]);
}

const engine::resources::registrar s_allowance_sprites{[] {
    engine::resources::register_generator<engine::sprite>("sprites/video_badge", [] { return video_badge(); });
    static const char* const c_names[4] = {"grabber", "cutter", "laser", "flusher"};
    for (int i = 0; i < 4; ++i)
        engine::resources::register_generator<engine::sprite>(std::string("sprites/allowance_") + c_names[i],
                                                              [i] { return tool_picture(i); });
}};

}  // namespace

}  // namespace content::sprites
