/*
 * Keeps the one live runtime and drives components through their life: awake and enable on
 * activation, start, the per-frame callbacks, then disable and destroy. step_frame() fixes the
 * order of a frame, and its steps share the clock, flags and queues held in the impl. Work that
 * would upset a walk is put off: new components wait in a side list, removed ones leave null
 * holes, and destructions and scene loads queue until end_of_frame(). A scene is built detached,
 * attached whole and only then activated, so a failed build leaves the loaded scenes alone.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/run_scoped.h"
#include "engine/runtime_impl.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"

namespace engine {

namespace {
// Set by the constructor and cleared as the destructor's last act, so callbacks run while scenes
// unload can still call runtime::get().
runtime* g_runtime = nullptr;
}

// ---------------------------------------------------------------- impl helpers

namespace {
// Lower type order first; within one order, the older component first. Creation indices come from
// a counter that only rises, so the order is total and does not depend on addresses.
bool runs_before(const component* a, const component* b) {
    const int oa = a->type().order, ob = b->type().order;
    return oa != ob ? oa < ob : a->creation_index() < b->creation_index();
}
// The type has its own callback of this kind (the default one does nothing).
bool calls(const component* c, bool component_type::*has) { return c->type().*has; }
}  // namespace

// Folds pending removals and additions into the list and returns the list itself. Call it only
// between walks: both steps move elements and would invalidate the iterators of a walk in
// progress. Callbacks may add or remove components during a walk because those changes only reach
// `added` or leave a null, which is why walkers test each entry for null.
const std::vector<component*>& runtime::impl::sorted_components() {
    if (has_holes) {
        components.erase(std::remove(components.begin(), components.end(), nullptr), components.end());
        has_holes = false;
    }
    // Sorts only the newcomers, then merges them into the already sorted part. With orders 0, 0,
    // 10 in place and 5, 0 added, the tail becomes 0, 5 and the merge gives 0, 0, 0, 5, 10, the
    // new 0 last among its equals.
    if (!added.empty()) {
        // The new ones come later in creation, so they merge in after equals already placed.
        const auto middle = components.insert(components.end(), added.begin(), added.end());
        added.clear();
        std::stable_sort(middle, components.end(), runs_before);
        std::inplace_merge(components.begin(), middle, components.end(), runs_before);
    }
    return components;
}

// A component still in `added` is in no walk yet and can be erased outright. One in the main list
// may be under a running walk, so its slot is nulled and closed up by the next
// sorted_components().
void runtime::impl::remove_component(component* c) {
    if (auto it = std::find(added.begin(), added.end(), c); it != added.end()) {
        added.erase(it);
    } else if (auto jt = std::find(components.begin(), components.end(), c); jt != components.end()) {
        *jt = nullptr;
        has_holes = true;
    }
    stop_routines_of(c);
}

// Only cuts the tie to the owner. The coroutine may be the very one that is running now, and
// destroying it before it suspends is undefined; resume_routines() skips entries without an owner
// and frees them after its walk.
void runtime::impl::stop_routines_of(component* c) {
    for (auto& e : routines)
        if (e.owner == c) e.owner = nullptr;
}

// ---------------------------------------------------------------- life

runtime::runtime(runtime_config cfg) : m_config(cfg), m_impl(std::make_unique<impl>()) {
    assert(!g_runtime && "only one engine::runtime may exist at a time");
    g_runtime = this;
    // A clean slate: every static that belongs to a run goes back to its first value.
    run_scoped::reset_all();
    m_impl->fixed_step = cfg.fixed_step;
    // Comes after the resets, so none of them can undo this run's seed.
    random::seed(cfg.seed);
}

runtime::~runtime() {
    // Unload everything with the usual callbacks, then drop the systems.
    while (!m_scenes.empty()) unload_scene(*m_scenes.back());
    // Unloading only cleared the owners of these routines. No further resume_routines() will come
    // to free the coroutine frames, so it is done here.
    for (auto& e : m_impl->routines)
        if (e.handle) e.handle.destroy();
    m_impl->routines.clear();
    // Systems go in reverse order, so those that came later (the renderer) shut down before
    // those they stand on (the platform that owns the GL context).
    while (!m_systems.empty()) m_systems.pop_back();
    g_runtime = nullptr;
}

runtime& runtime::get() {
    assert(g_runtime && "no engine::runtime exists: create one before using scenes");
    return *g_runtime;
}
runtime* runtime::current() { return g_runtime; }

system& runtime::add_system(std::unique_ptr<system> s) {
    system& added = *s;
    // Keeps the list sorted by slot, with systems of equal slot in the order they were added.
    // each_system() relies on this for the order within a step, and the destructor for its
    // reverse.
    const auto place = std::upper_bound(m_systems.begin(), m_systems.end(), added.slot(),
                                        [](system_slot slot, const auto& other) { return slot < other->slot(); });
    m_systems.insert(place, std::move(s));
    return added;
}

template <class F>
void runtime::each_system(F&& f) {
    // By index: a system may be added during a step (the physics world on first use).
    for (size_t i = 0; i < m_systems.size(); ++i) f(*m_systems[i]);
}

// ---------------------------------------------------------------- components and activation

void runtime::on_component_added(component& c) {
    // Wakes the component at once if its object is active; otherwise activate_roots() does so when
    // the object becomes active. start() is not called here but left to the next run_starts().
    c.m_creation_index = ++m_impl->creation_counter;
    m_impl->added.push_back(&c);
    m_impl->starts_pending = true;
    if (c.object().active_in_hierarchy()) {
        c.m_awoken = true;
        c.awake();
        // Everything is tested again because awake() may have disabled the component, queued its
        // destruction or deactivated its object, or on_enable() may already have been called from
        // inside it.
        if (c.m_enabled && !c.m_destroy_pending && c.object().active_in_hierarchy() && !c.m_enabled_called) {
            c.m_enabled_called = true;
            c.on_enable();
        }
    }
}

void runtime::on_object_attached(game_object& o) {
    // A root has no parent to ask, so it counts as active once it belongs to a scene. Objects
    // still being built outside a scene therefore stay asleep.
    const bool parent_active = o.m_parent ? o.m_parent->m_active_in_hierarchy : (o.m_scene != nullptr);
    if (o.m_active_self && parent_active) activate_hierarchy(o);
}

void runtime::activate_hierarchy(game_object& root) { activate_roots({&root}); }

// Works in two passes: first all the active flags are set, then the callbacks run. An awake() can
// thus look up objects under another root of the same batch and find them active, and execution
// order holds across all the roots rather than within each one.
void runtime::activate_roots(const std::vector<game_object*>& roots) {
    // Collect the components of the objects that become active, then wake them in execution order.
    m_impl->starts_pending = true;
    std::vector<component*> woken;
    std::function<void(game_object&, bool)> walk = [&](game_object& o, bool pa) {
        const bool now = pa && o.m_active_self;
        const bool was = o.m_active_in_hierarchy;
        o.m_active_in_hierarchy = now;
        if (now && !was)
            for (auto& c : o.m_components) woken.push_back(c.get());
        // Goes on below an object that was already active, since a child there may be new. Stops
        // only where the object was inactive and stays so.
        if (now != was || now)
            for (auto& ch : o.m_children) walk(*ch, now);
    };
    for (game_object* root : roots)
        walk(*root, root->m_parent ? root->m_parent->m_active_in_hierarchy : (root->m_scene != nullptr));
    std::stable_sort(woken.begin(), woken.end(), runs_before);
    for (component* c : woken) {
        // An earlier callback in this loop may have queued this component for destruction or
        // deactivated its object, so the state found by the walk is not relied on.
        if (c->m_destroy_pending || !c->object().active_in_hierarchy()) continue;
        if (!c->m_awoken) {
            c->m_awoken = true;
            c->awake();
        }
        if (c->m_enabled && !c->m_enabled_called && c->object().active_in_hierarchy() && !c->m_destroy_pending) {
            c->m_enabled_called = true;
            c->on_enable();
        }
    }
}

// Clears the flags of the whole subtree before the first on_disable(), so callbacks see it
// consistently inactive. An object already inactive ends the walk, as nothing below it can be
// active.
void runtime::deactivate_hierarchy(game_object& root) {
    std::vector<component*> sleeping;
    std::function<void(game_object&)> walk = [&](game_object& o) {
        if (!o.m_active_in_hierarchy) return;
        o.m_active_in_hierarchy = false;
        for (auto& c : o.m_components) sleeping.push_back(c.get());
        for (auto& ch : o.m_children) walk(*ch);
    };
    walk(root);
    for (component* c : sleeping) {
        // Done for disabled components too, since a routine outlives the disabling of its
        // component: component_enabled_changed() does not stop routines, deactivating the object
        // does.
        m_impl->stop_routines_of(c);
        if (c->m_enabled_called) {
            c->m_enabled_called = false;
            c->on_disable();
        }
    }
}

// Expects m_enabled to hold the new value already. m_enabled_called records which callback came
// last, so on_enable() and on_disable() strictly alternate and a repeated call does nothing. On an
// inactive object nothing is called; activate_roots() reads m_enabled later.
void runtime::component_enabled_changed(component& c) {
    m_impl->starts_pending = true;
    if (!c.object().active_in_hierarchy() || c.m_destroy_pending) return;
    if (c.m_enabled && !c.m_enabled_called) {
        if (!c.m_awoken) {
            c.m_awoken = true;
            c.awake();
        }
        c.m_enabled_called = true;
        c.on_enable();
    } else if (!c.m_enabled && c.m_enabled_called) {
        c.m_enabled_called = false;
        c.on_disable();
    }
}

// ---------------------------------------------------------------- destruction

void runtime::queue_destroy(game_object* o) {
    // The whole subtree is marked at once, so lookups skip it for the rest of the frame, but only
    // the top object is queued. Queueing a descendant afterwards does nothing, as its mark is
    // already set.
    if (!o || o->m_destroy_pending) return;
    o->visit_depth_first_mutable([](game_object& x) {
        x.m_destroy_pending = true;
        return true;
    });
    m_impl->destroy_objects.push_back(o);
}

void runtime::queue_destroy(component* c) {
    if (!c || c->m_destroy_pending) return;
    // Callbacks and freeing wait for run_destructions(), so a component may queue itself from its
    // own update().
    c->m_destroy_pending = true;
    m_impl->destroy_components.push_back(c);
}

struct object_internals {
// Leaves the lists first, so no later step calls the component again. on_disable() answers an
// earlier on_enable() and on_destroy() an earlier awake(); a component that never woke gets
// neither.
static void finish_component(runtime::impl& rt, component* c) {
    rt.remove_component(c);
    if (c->m_enabled_called) {
        c->m_enabled_called = false;
        c->on_disable();
    }
    if (c->m_awoken) c->on_destroy();
}

// Runs the destruction callbacks for an object and its descendants (children first).
static void finish_object(runtime::impl& rt, game_object& o) {
    for (auto& ch : o.m_children) finish_object(rt, *ch);
    o.m_active_in_hierarchy = false;
    for (auto& c : o.m_components) {
        // queue_destroy() on an object marks objects, not their components, and unload_scene()
        // marks nothing. Setting the flag here makes a queue_destroy() of this component from its
        // own callbacks a no-op, which would otherwise queue a pointer to memory about to be
        // freed.
        c->m_destroy_pending = true;
        finish_component(rt, c.get());
    }
}

static void erase_owned(std::vector<std::unique_ptr<game_object>>& list, game_object* o) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == o) {
            // Taken out of the list before it is freed, so its destructor runs when the list is
            // already whole again.
            std::unique_ptr<game_object> dying = std::move(*it);
            list.erase(it);
            return;
        }
}
};
using oi = object_internals;

// ---------------------------------------------------------------- frame

// The frame, top to bottom. Each step is one call; system.h says which systems join which step.
void runtime::step_frame(float dt) {
    advance_clock(dt);   // frame time capped at 1/3 s
    latch_input();       // frame hooks, devices polled, this frame's input state
    run_fixed_steps();   // catch up with the clock: starts, fixed_update(), physics and triggers
    run_starts();        // start() of components new since the last step
    run_updates();       // update()
    run_routines();      // each due routine resumed once
    run_animation();     // players sampled: late_update() sees this frame's pose
    run_late_updates();  // late_update()
    run_ui_events();     // button handlers, before their sounds are mixed
    mix_audio();         // voices follow their sources; the frame is mixed
    render();            // cameras, canvases, window
    end_of_frame();      // destructions, scene loads, end-of-frame tools, frame counter
}

void runtime::advance_clock(float dt) {
    impl& rt = *m_impl;
    // A negative dt counts as zero, so game time never runs backwards; a long stall advances it by
    // no more than the cap.
    dt = std::clamp(dt, 0.0f, clock::c_max_frame_time);
    rt.delta_time = dt;
    rt.time += double(dt);
    // From here until end_of_frame(), a routine that begins to wait may resume on the next frame
    // at the earliest, even if its time is up sooner.
    rt.in_frame = true;
}

void runtime::latch_input() {
    for (auto& hook : m_frame_hooks) hook(*this);
    each_system([&](system& s) { s.begin_frame(*this); });
    m_impl->latch_input();
}

void runtime::run_fixed_steps() {
    impl& rt = *m_impl;
    const double step = double(rt.fixed_step);
    // A step of zero or less turns fixed updates off; it would also divide by zero below.
    if (step <= 0.0) return;
    // Catch up with the frame's time; never more than the frame-time cap allows.
    int guard = int(std::ceil(clock::c_max_frame_time / rt.fixed_step)) + 1;
    // Whole steps only; the remainder waits for later frames. With fixed_time 0.10, time 0.15 and
    // step 0.02, two steps run and 0.01 is left. The small tolerance keeps rounding in the sums
    // from delaying a step that is due.
    while (rt.fixed_time + step <= rt.time + 1e-7 && guard-- > 0) {
        rt.fixed_time += step;
        rt.in_fixed = true;
        // Inside the loop, so that a component made during one step has had its start() before the
        // next step's fixed_update().
        run_starts();
        for (component* c : rt.sorted_components())
            if (c && c->m_started && calls(c, &component_type::has_fixed_update) && c->is_active_and_enabled())
                c->fixed_update();
        each_system([&](system& s) { s.fixed_step(*this, rt.fixed_step); });
        rt.in_fixed = false;
    }
    // The allowance is used up: drop what is still owed rather than carry a growing backlog into
    // the next frame.
    if (guard <= 0) rt.fixed_time = rt.time;
}

void runtime::run_starts() {
    if (!m_impl->starts_pending) return;
    // What this walk's starts add or enable sets it again.
    m_impl->starts_pending = false;
    // Components added by a start() go to `added` and are not visited by this walk; the next
    // run_starts() gets them. Those disabled or inactive now are passed over, and enabling or
    // activating them raises the flag again.
    for (component* c : m_impl->sorted_components())
        if (c && !c->m_started && c->is_active_and_enabled()) {
            // Set before the call, so start() cannot run twice even if it leads back here.
            c->m_started = true;
            c->start();
        }
}

void runtime::run_updates() {
    // The m_started test keeps out a component that was enabled during this walk and has not had
    // its start(); its first update() comes on the next frame.
    for (component* c : m_impl->sorted_components())
        if (c && c->m_started && calls(c, &component_type::has_update) && c->is_active_and_enabled()) c->update();
}

void runtime::run_routines() { m_impl->resume_routines(); }

void runtime::run_animation() {
    each_system([&](system& s) { s.animate(*this); });
}

void runtime::run_late_updates() {
    for (component* c : m_impl->sorted_components())
        if (c && c->m_started && calls(c, &component_type::has_late_update) && c->is_active_and_enabled())
            c->late_update();
}

void runtime::run_ui_events() {
    each_system([&](system& s) { s.ui_events(*this); });
}

void runtime::mix_audio() {
    each_system([&](system& s) { s.mix_audio(*this); });
}

void runtime::render() {
    each_system([&](system& s) { s.render(*this); });
}

void runtime::end_of_frame() {
    // Destructions go before loads: their queues hold raw pointers, and a single-mode load frees
    // the objects of the old scenes.
    run_destructions();
    apply_pending_loads();
    each_system([&](system& s) { s.end_frame(*this); });
    // Raised as the frame closes, so next_frame awaited during frame 5 or between it and the next
    // both give frame 6.
    ++m_impl->frame_count;
    m_impl->in_frame = false;
}

void runtime::step_frames(int n) {
    for (int i = 0; i < n && !m_quit; ++i) step_frame(m_config.fixed_frame_dt);
}

// Zero or a negative max_frames means no limit; the loop then ends only when m_quit is set.
void runtime::run(int64_t max_frames) {
    using steady = std::chrono::steady_clock;
    auto last = steady::now();
    for (int64_t i = 0; !m_quit && (max_frames <= 0 || i < max_frames); ++i) {
        float dt = m_config.fixed_frame_dt;
        if (!m_config.simulated_clock) {
            const auto now = steady::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // The first measured interval would cover almost nothing, so the first frame takes the
            // configured length.
            if (i == 0) dt = m_config.fixed_frame_dt;
        }
        step_frame(dt);
    }
}

void runtime::run_destructions() {
    impl& rt = *m_impl;
    // Destructions requested this frame (and by the callbacks they run).
    for (int pass = 0; pass < 8 && (!rt.destroy_objects.empty() || !rt.destroy_components.empty()); ++pass) {
        // Moved out because the callbacks below may queue more. Those are handled in the next
        // pass, up to eight in a frame, and what remains then stays queued for the next frame.
        auto comps = std::move(rt.destroy_components);
        rt.destroy_components.clear();
        for (component* c : comps) {
            game_object& o = c->object();
            if (o.m_destroy_pending) continue;  // goes with its object below
            oi::finish_component(rt, c);
            auto& list = o.m_components;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        auto objs = std::move(rt.destroy_objects);
        rt.destroy_objects.clear();
        for (game_object* o : objs) {
            // Skip objects whose ancestor is also being destroyed: they go with it.
            bool ancestor_dying = false;
            // Happens when a child was queued first and its parent later in the same frame.
            // Finishing both would run the child's teardown twice.
            for (game_object* p = o->m_parent; p; p = p->m_parent)
                if (std::find(objs.begin(), objs.end(), p) != objs.end()) ancestor_dying = true;
            if (ancestor_dying) continue;
            oi::finish_object(rt, *o);
            if (o->m_parent) oi::erase_owned(o->m_parent->m_children, o);
            else if (o->m_scene) oi::erase_owned(o->m_scene->m_roots, o);
        }
    }
}

// ---------------------------------------------------------------- scenes

int runtime::build_index_of(std::string_view name) const {
    for (size_t i = 0; i < m_build_scenes.size(); ++i)
        if (m_build_scenes[i] == name) return int(i);
    return -1;
}

void runtime::load_scene(std::string_view name, load_mode mode) {
    m_impl->loads.push_back({std::string(name), mode});
    // The load waits for the end of the frame; its sounds need not.
    scene_loader::prefetch_scene(name);
}

void runtime::load_scene(int build_index, load_mode mode) {
    if (build_index < 0 || size_t(build_index) >= m_build_scenes.size()) {
        log_error("scene: no scene number " + std::to_string(build_index) + " in the build's scene list");
        return;
    }
    load_scene(m_build_scenes[size_t(build_index)], mode);
}

void runtime::apply_pending_loads() {
    // Moved out, so a load_scene() called from an awake() during these loads is kept for the end
    // of the next frame instead of changing the list being walked.
    auto loads = std::move(m_impl->loads);
    m_impl->loads.clear();
    for (const auto& l : loads) load_scene_now(l.name, l.mode);
}

scene& runtime::create_scene(std::string name) {
    auto s = std::make_unique<scene>();
    s->m_name = std::move(name);
    // Stays -1 for a scene whose name is not in the build's list.
    s->m_build_index = build_index_of(s->m_name);
    m_scenes.push_back(std::move(s));
    return *m_scenes.back();
}

scene* runtime::find_scene(std::string_view name) const {
    for (const auto& s : m_scenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

scene* runtime::active_scene() const {
    // The stored pointer counts only while its scene is still loaded. Otherwise the oldest loaded
    // scene stands in, which is also the case when scenes were only loaded additively.
    if (m_active_scene) {
        for (const auto& s : m_scenes)
            if (s.get() == m_active_scene) return m_active_scene;
    }
    return m_scenes.empty() ? nullptr : m_scenes.front().get();
}

void runtime::unload_scene(scene& s) {
    // Callbacks first (objects may look at each other), then free the memory.
    for (auto& r : s.m_roots) oi::finish_object(*m_impl, *r);
    s.m_roots.clear();
    if (m_active_scene == &s) m_active_scene = nullptr;
    // This frees the scene, so `s` must not be used after it.
    m_scenes.erase(std::remove_if(m_scenes.begin(), m_scenes.end(), [&](const auto& p) { return p.get() == &s; }),
                   m_scenes.end());
}

scene* runtime::load_scene_now(std::string_view name, load_mode mode) {
    std::vector<std::unique_ptr<game_object>> roots;
    std::string error;
    if (!scene_loader::build_scene(name, roots, error)) return refuse_load(error);
    return attach_scene(name, std::move(roots), mode);
}

scene* runtime::load_scene_from_json(std::string name, std::string_view json_text, std::string_view file_label) {
    std::vector<std::unique_ptr<game_object>> roots;
    std::string error;
    if (!scene_loader::build_scene_text(json_text, file_label, roots, error)) return refuse_load(error);
    // Additive, so the scenes already loaded and the choice of active scene are left as they are.
    return attach_scene(name, std::move(roots), load_mode::additive);
}

scene* runtime::refuse_load(const std::string& error) {
    m_last_load_error = error;
    log_error("scene: " + error);
    return nullptr;
}

scene* runtime::attach_scene(std::string_view name, std::vector<std::unique_ptr<game_object>> roots, load_mode mode) {
    // The roots were built detached: a scene with a bad object was refused as a whole and the
    // scenes already loaded stay.
    m_last_load_error.clear();
    // Reached only after a successful build. The new scene is made after the old ones are gone, so
    // their teardown callbacks cannot find it.
    if (mode == load_mode::single)
        while (!m_scenes.empty()) unload_scene(*m_scenes.back());
    scene& s = create_scene(std::string(name));
    ++m_scene_loads;
    std::vector<game_object*> raw;
    for (auto& r : roots) {
        r->m_parent = nullptr;
        r->set_scene_recursive(&s);
        r->m_transform.mark_dirty();
        raw.push_back(r.get());
        s.m_roots.push_back(std::move(r));
    }
    // Set before activation, so an awake() that asks for the active scene gets this one.
    if (mode == load_mode::single) m_active_scene = &s;
    activate_roots(raw);
    return &s;
}

// ---------------------------------------------------------------- lookups

void runtime::for_each_active_object(const std::function<bool(game_object&)>& fn) const {
    // Visits parents before children, scene by scene, until `fn` returns false. An inactive object
    // or one awaiting destruction is skipped with all its descendants, but the walk goes on with
    // its siblings.
    for (const auto& s : m_scenes)
        for (size_t i = 0; i < s->m_roots.size(); ++i) {
            // Looked up by index, so `fn` may add roots without breaking the walk; the children
            // below are handled likewise.
            game_object& r = *s->m_roots[i];
            bool stop = false;
            std::function<bool(game_object&)> walk = [&](game_object& o) -> bool {
                if (!o.active_in_hierarchy() || o.destroy_pending()) return true;
                if (!fn(o)) return false;
                for (size_t k = 0; k < o.m_children.size(); ++k)
                    if (!walk(*o.m_children[k])) return false;
                return true;
            };
            if (!walk(r)) stop = true;
            if (stop) return;
        }
}

// Takes three forms: "bulb" is the first active object of that name at any depth, "/lamp/bulb"
// starts from a root called lamp, and "lamp/bulb" from a lamp at any depth. Returns null when
// nothing matches.
game_object* runtime::find_object(std::string_view name_or_path) const {
    if (name_or_path.empty()) return nullptr;
    if (name_or_path.find('/') == std::string_view::npos) {
        game_object* found = nullptr;
        for_each_active_object([&](game_object& o) {
            if (o.name() == name_or_path) found = &o;
            return found == nullptr;
        });
        return found;
    }
    const bool anchored = name_or_path.front() == '/';
    std::string_view rest = anchored ? name_or_path.substr(1) : name_or_path;
    const size_t slash = rest.find('/');
    const std::string_view first = rest.substr(0, slash);
    const std::string_view tail = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    auto try_from = [&](game_object& start) -> game_object* {
        // With no tail the start object is itself the answer. A target found by path may be
        // inactive though its start is active, hence the test below.
        transform* t = tail.empty() ? &start.get_transform() : start.get_transform().find(tail);
        return (t && t->object().active_in_hierarchy()) ? &t->object() : nullptr;
    };
    game_object* found = nullptr;
    if (anchored) {
        for (const auto& s : m_scenes) {
            for (const auto& r : s->m_roots)
                if (r->name() == first && r->active_in_hierarchy() && !r->destroy_pending())
                    if ((found = try_from(*r))) return found;
        }
        return nullptr;
    }
    // A match on the first name alone does not end the search: if one lamp has no bulb beneath it,
    // the next lamp is tried.
    for_each_active_object([&](game_object& o) {
        if (o.name() == first) found = try_from(o);
        return found == nullptr;
    });
    return found;
}

}  // namespace engine
