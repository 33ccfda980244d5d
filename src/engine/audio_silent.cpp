// The silent output: voices that go nowhere. The sources keep their own time, so a game
// without sound plays exactly as one with it.
#include "engine/audio_backend.h"

namespace engine::audio {

namespace {
class silent_backend : public backend {
public:
    const char* name() const override { return "silent"; }
    int voice_count() const override { return 64; }
    void start(int, const std::shared_ptr<audio_clip>&, float, const voice_params&) override {}
    void update(int, const voice_params&) override {}
    void stop(int) override {}
};
}  // namespace

std::unique_ptr<backend> make_silent() { return std::make_unique<silent_backend>(); }

}  // namespace engine::audio
