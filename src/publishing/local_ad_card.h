#pragma once
// LocalADCard: what this build shows where a phone would play an advert: a full-screen card,
// "a message from the clinic", in the game's colours, drawn by the loaded scene's UI camera. It
// can be skipped after a second (any key, click, touch or face button) and goes by itself after
// five. While it shows it takes every press, and the press that skips it never reaches the game.
// The card of a rewarded video gives its reward (PropertyAD.AddPropertyAward) when it goes,
// skipped or not.
//
// It lives on the "ADManager" object (the template "ADManager"), one at a time. Scene data: the
// children "card" (shown and hidden), "card/frame/header", "card/frame/body", "card/frame/skip"
// and "card/frame/ring" (a filled image: the time until it can be skipped).
#include <string>

#include "publishing/singleton.h"

namespace engine {
class game_object;
class text_label;
class image;
}  // namespace engine

namespace publishing {

class LocalADCard : public ComponentSingleton<LocalADCard> {
public:
    static constexpr float c_skip_after = 1.0f;
    static constexpr float c_show_time = 5.0f;

    engine::game_object* m_card = nullptr;
    engine::text_label* m_header = nullptr;
    engine::text_label* m_body = nullptr;
    engine::text_label* m_skip = nullptr;
    engine::image* m_ring = nullptr;
    std::string m_action;       // the advert action it stands for
    bool m_rewarded = false;    // a rewarded video: dismissing it gives the reward
    float m_start_time = 0.0f;

    void awake() override;
    void start() override;
    void update() override;
    void on_disable() override;
    void on_destroy() override;

    // Shows the card for `_actionName` (a second request while it shows restarts it; a
    // rewarded one stays rewarded).
    void Show(const std::string& _actionName, bool _rewarded);
    // Hides it; a rewarded card gives its reward.
    void Dismiss();
    bool showing() const;

    // The clinic's line for an action.
    static std::string message_for(const std::string& _actionName);

private:
    void follow_ui_camera();
};

}  // namespace publishing
