/*
 * Shows a timed message card, holds the input capture while it is up and settles any reward when
 * it closes. Show sets the texts, restarts the clock and takes the capture; update then fills the
 * ring, enables the skip label and calls Dismiss on a press or at the time limit. Dismiss hides
 * the card, gives the capture back and passes a reward on to PropertyAD. Whether the card is
 * showing is read from m_card's active flag, with no separate state to keep in step.
 */
#include "publishing/local_ad_card.h"

#include "core/help_lib_display.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "publishing/property_ad.h"

namespace publishing {

static engine::component_registrar<LocalADCard> s_local_ad_card_reg{
    "LocalADCard", 0, [](engine::fields<LocalADCard>& f) {
        f.field("m_action", &LocalADCard::m_action);
        f.field("m_rewarded", &LocalADCard::m_rewarded);
    }};

static engine::resources::registrar s_local_ad_card_handlers([] {
    engine::register_ui_handler<LocalADCard>("Dismiss", &LocalADCard::Dismiss);
});

namespace in = engine::input;

namespace {

// Gives null when either the path or the component is missing, which is why the label and image
// pointers are tested before use.
template <class T>
T* at(engine::transform& _root, std::string_view _path) {
    engine::transform* t = _root.find(_path);
    return t ? t->object().get_component<T>() : nullptr;
}

}  // namespace

// Matching is exact, and an action without its own line gets the general reminder at the end.
std::string LocalADCard::message_for(const std::string& _actionName) {
    if (_actionName == "HomePage") return "欢迎光临本诊所。检查之前请放松，深呼吸，一切都会很顺利。";
    if (_actionName == "Show30s") return "温馨提示：请让眼睛休息片刻。定期体检，早发现，早治疗。";
    if (_actionName == "NextLevel") return "本段检查完毕。请患者保持姿势，不要乱动，医生马上回来。";
    if (_actionName == "GetProperty") return "护士正在为器械消毒……请稍候。看完即可补充器械的使用次数。";
    return "诊所提醒您：按时复诊。";
}

void LocalADCard::awake() {
    ComponentSingleton::awake();
    // A duplicate keeps its null pointers, so showing() is false for it and update does nothing.
    if (is_duplicate()) return;
    engine::transform& self = get_transform();
    engine::transform* card = self.find("card");
    m_card = card ? &card->object() : nullptr;
    m_header = at<engine::text_label>(self, "card/frame/header");
    m_body = at<engine::text_label>(self, "card/frame/body");
    m_skip = at<engine::text_label>(self, "card/frame/skip");
    m_ring = at<engine::image>(self, "card/frame/ring");
}

void LocalADCard::start() {
    if (!showing() && m_card) m_card->set_active(false);
}

bool LocalADCard::showing() const { return m_card && m_card->active_self(); }

void LocalADCard::on_disable() { in::release_capture(this); }

void LocalADCard::on_destroy() {
    in::release_capture(this);
    ComponentSingleton::on_destroy();
}

void LocalADCard::follow_ui_camera() {
    // The card outlives scenes: it draws through the UI camera of whichever scene is loaded,
    // at the interface's resolution like the screens it covers.
    engine::canvas* c = object().get_component<engine::canvas>();
    // A canvas that already has a camera is left alone; update repeats this check while the card
    // shows, so a lost camera is replaced.
    if (c && !c->world_camera()) game::help_lib::insert_2d_camera_into_canvas(&object());
}

void LocalADCard::Show(const std::string& _actionName, bool _rewarded) {
    // Read before m_rewarded is overwritten. If a rewarded card is up and Show("Show30s", false)
    // arrives, the text and action change but the reward stays owed, and is given once.
    const bool was_rewarded = showing() && m_rewarded;
    m_action = _actionName;
    m_rewarded = _rewarded || was_rewarded;
    m_start_time = engine::clock::time();
    if (m_header) m_header->set_text("来自诊所的消息");
    if (m_body) m_body->set_text(message_for(_actionName));
    if (m_skip) m_skip->set_enabled(false);
    if (m_ring) {
        m_ring->set_enabled(true);
        m_ring->set_fill_amount(0.0f);
    }
    if (m_card) m_card->set_active(true);
    follow_ui_camera();
    // The card covers the game: every press while it shows is its own.
    in::capture(this);
}

void LocalADCard::Dismiss() {
    // A repeated call stops here, so one showing cannot pay twice.
    if (!showing()) return;
    m_card->set_active(false);
    // A press that is still held stays the card's until it is let go.
    in::release_capture(this);
    // The flag is copied and cleared before the award is given, so the card is already hidden and
    // settled when AddPropertyAward runs.
    const bool reward = m_rewarded;
    m_rewarded = false;
    if (!reward) return;
    engine::log("广告服务 " + m_action + " 完成");
    if (PropertyAD* p = engine::find_object_of_type<PropertyAD>()) p->AddPropertyAward();
}

void LocalADCard::update() {
    if (!showing()) return;
    follow_ui_camera();
    const float t = engine::clock::time() - m_start_time;
    // Reaches 1 after c_skip_after: at 0.25 s the ring is a quarter full.
    const float skip = engine::math::clamp01(t / c_skip_after);
    if (m_ring) m_ring->set_fill_amount(skip);
    if (engine::math::approximately(skip, 1.0f)) {
        if (m_skip && !m_skip->enabled()) {
            m_skip->set_enabled(true);
            if (m_ring) m_ring->set_enabled(false);
        }
        // Presses count only once the ring is full. The five-second limit lies beyond that point,
        // so it is always reached inside this branch.
        if (in::claimed_press() || t >= c_show_time) Dismiss();
    }
}

}  // namespace publishing
