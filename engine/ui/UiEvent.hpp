// A list of callbacks a widget notifies: a button's click, a slider's value change, a pointer trigger.
//
//   const int id = button.onClick.addListener([this] { startGame(); });
//   button.onClick.removeListener(id);
//
// Listeners run in the order they were added. One added while the list is being notified first runs at
// the next notification; one removed meanwhile does not run again.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    int addListener(Listener listener) {
        entries_.push_back({nextId_, std::move(listener), false});
        return nextId_++;
    }

    // False when no listener has that id (never added, or already removed).
    bool removeListener(int id) {
        for (Entry& e : entries_)
            if (e.id == id && !e.removed) {
                e.removed = true;
                compactIfIdle();
                return true;
            }
        return false;
    }

    void removeAllListeners() {
        for (Entry& e : entries_) e.removed = true;
        compactIfIdle();
    }

    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (const Entry& e : entries_) n += e.removed ? 0 : 1;
        return n;
    }

    void invoke(Args... args) {
        struct Depth {
            UiEvent& event;
            explicit Depth(UiEvent& e) : event(e) { ++event.depth_; }
            ~Depth() {
                --event.depth_;
                event.compactIfIdle();
            }
        } depth(*this);
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (entries_[i].removed) continue;
            // A copy: the listener may add listeners, which can move the list.
            Listener call = entries_[i].listener;
            call(args...);
        }
    }

private:
    struct Entry {
        int id;
        Listener listener;
        bool removed;
    };

    void compactIfIdle() {
        if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }

    std::vector<Entry> entries_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
