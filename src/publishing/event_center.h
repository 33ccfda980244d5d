#pragma once
// The publishing layer's string-keyed event bus. The layer and the game signal each other
// through it: the level controller raises "使用道具" with a tool's allowance slot when a d-pad
// tool request comes in, and the next-level panel raises "下一关" to end the stage.
//
// Handlers take no, one or two arguments; each name keeps one holder of one arity. Adding a
// handler returns a listener id, and the id removes it again (C++ functions cannot be compared,
// so the id stands for the handler). Raising a name nobody listens to does nothing.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "publishing/singleton.h"

namespace publishing {

// What every handler holder implements: removal by listener id whatever the arity.
class IEventInfo {
public:
    virtual ~IEventInfo() = default;
    virtual void remove_listener(uint64_t _id) = 0;
    virtual size_t listener_count() const = 0;
};

// Handlers of one event name, all of the same arity.
template <class... Args>
class EventInfo final : public IEventInfo {
public:
    std::vector<std::pair<uint64_t, std::function<void(Args...)>>> action;

    void remove_listener(uint64_t _id) override {
        std::erase_if(action, [_id](const auto& _e) { return _e.first == _id; });
    }
    size_t listener_count() const override { return action.size(); }
};

class EventCenter : public Singleton<EventCenter> {
public:
    using listener_id = uint64_t;

    std::map<std::string, std::unique_ptr<IEventInfo>> actionDic;
    std::map<std::string, std::any> argDic;

    // ---- handlers: added under a name (creating its holder), removed by the id they got
    listener_id AddEventListener(const std::string& _actionName, std::function<void()> _action) {
        return add<>(_actionName, std::move(_action));
    }
    template <class T>
    listener_id AddEventListener(const std::string& _actionName, std::function<void(T)> _action) {
        return add<T>(_actionName, std::move(_action));
    }
    template <class T, class K>
    listener_id AddEventListener(const std::string& _actionName, std::function<void(T, K)> _action) {
        return add<T, K>(_actionName, std::move(_action));
    }
    // Removes the handler with this id from the name's list (whatever its arity).
    void RemoveEventListener(const std::string& _actionName, listener_id _id) {
        auto it = actionDic.find(_actionName);
        if (it != actionDic.end()) it->second->remove_listener(_id);
    }

    // ---- raising: every handler of the name, in the order they were added
    void TriggerEventListener(const std::string& _actionName) { trigger<>(_actionName); }
    template <class T>
    void TriggerEventListener(const std::string& _actionName, T _t) {
        trigger<T>(_actionName, std::move(_t));
    }
    template <class T, class K>
    void TriggerEventListener(const std::string& _actionName, T _t, K _k) {
        trigger<T, K>(_actionName, std::move(_t), std::move(_k));
    }

    // ---- the rest of the bus
    void ClearEventListener(const std::string& _actionName) { actionDic.erase(_actionName); }
    bool EventExist(const std::string& _actionName) const { return actionDic.count(_actionName) != 0; }
    void DeleteEventListener() { actionDic.clear(); }
    // Named values; the game stores none, the layer's own scripts may.
    void SetStructValue(const std::string& _argName, std::any _Variables) { argDic[_argName] = std::move(_Variables); }
    std::any GetStructValue(const std::string& _argName) const {
        auto it = argDic.find(_argName);
        return it == argDic.end() ? std::any() : it->second;
    }
    void SetClassValue(const std::string& _argName, std::any _Variables) { SetStructValue(_argName, std::move(_Variables)); }
    std::any GetClassValue(const std::string& _argName) const { return GetStructValue(_argName); }

    // Handlers registered under a name (0 when none).
    size_t listener_count(const std::string& _actionName) const {
        auto it = actionDic.find(_actionName);
        return it == actionDic.end() ? 0 : it->second->listener_count();
    }

private:
    template <class... Args>
    listener_id add(const std::string& _name, std::function<void(Args...)> _fn) {
        auto& slot = actionDic[_name];
        if (!slot) slot = std::make_unique<EventInfo<Args...>>();
        auto* info = dynamic_cast<EventInfo<Args...>*>(slot.get());
        if (!info) {
            engine::log_error("EventCenter: \"" + _name + "\" already has handlers with other arguments; handler ignored");
            return 0;
        }
        const listener_id id = ++m_next_id;
        info->action.emplace_back(id, std::move(_fn));
        return id;
    }
    template <class... Args, class... Values>
    void trigger(const std::string& _name, Values&&... _values) {
        auto it = actionDic.find(_name);
        if (it == actionDic.end()) return;
        auto* info = dynamic_cast<EventInfo<Args...>*>(it->second.get());
        if (!info) {
            engine::log_error("EventCenter: \"" + _name + "\" raised with arguments its handlers do not take");
            return;
        }
        // A handler may add or remove handlers (a panel that destroys itself): call a copy.
        auto handlers = info->action;
        for (auto& [id, fn] : handlers)
            if (fn) fn(_values...);
    }

    listener_id m_next_id = 0;
};

// Event names shared by the layer and the game.
inline constexpr const char* c_event_use_property = "使用道具";
inline constexpr const char* c_event_next_level = "下一关";

}  // namespace publishing
