// A small second state machine that an object embeds: its states ("steps") are member
// functions of the owner, each with an Init, an Exec and an Exit, named by a label that
// nothing branches on. A numbered enemy state typically runs one in its Exec.
//
// Two vocabularies call into the same machine; the zako classes use the first, the
// later bosses the second:
//   Request / Start / Run / End / Leave / Ended
//   ReqState / ChangeState / Exec / EndState / IsNone
// They differ in two places, both deliberate:
//   - Start asks like Request (nothing is written while a request above priority 1 is
//     pending) and switches only when the running step holds below 1; a step that holds
//     keeps the request pending for the next Run. ChangeState writes the request
//     whatever is pending, switches when the running step holds below it, and drops it
//     otherwise.
//   - Ended looks at both none flags; IsNone looks only at the running step's flag when
//     that step has no Exec (nothing can have asked for a successor then).
// Everything is inline: no allocation, no lookup.
#pragma once

#include <cstdint>

template <class T>
class StateUtil {
public:
    using Func = void (T::*)();

    struct State {
        const char* name = "None";
        Func init = nullptr;
        Func exec = nullptr;
        Func exit = nullptr;
        int32_t priority = 0;
        int32_t hold = 0;
        uint8_t isNone = 1;

        void Reset() { *this = State(); }
    };

    // A step as every request of the game makes it: priority 1, hold 0. Any of the
    // three functions may be null.
    static constexpr State Step(const char* name, Func init, Func exec, Func exit) {
        State s;
        s.name = name;
        s.init = init;
        s.exec = exec;
        s.exit = exit;
        s.priority = 1;
        s.hold = 0;
        s.isNone = 0;
        return s;
    }

    explicit StateUtil(T* owner) : owner(owner) {}
    StateUtil(const StateUtil&) = delete;
    StateUtil& operator=(const StateUtil&) = delete;

    // Deferred request: taken up by the next Run. A stronger pending request (priority
    // above 1) keeps its place.
    void Request(const State& step) {
        if (next.priority > 1) {
            return;
        }
        next = step;
    }
    void ReqState(const State& step) { Request(step); }

    // The first step of a chain, begun in the same call unless the running step holds.
    void Start(const State& step) {
        Request(step);
        if (cur.hold < 1) {
            Switch();
            next.Reset();
        }
    }

    // Immediate change: the running step's Exit and the new Init run in this call when
    // the running step holds below the new priority; the request is gone either way.
    void ChangeState(const State& step) {
        next = step;
        Switch();
        next.Reset();
    }

    // Once a frame: take up a pending request, then run the current step's Exec.
    void Run() {
        Switch();
        next.Reset();
        Call(cur.exec);
    }
    void Exec() { Run(); }

    // The running step's Exit, then an empty machine; the previous record stays. The
    // step is emptied before its Exit runs, so an Exit that ends up here again (a
    // release that leaves the owner's state) does not run twice; what the Exit asks for
    // is dropped.
    void End() {
        const Func exit = cur.exit;
        cur.Reset();
        Call(exit);
        next.Reset();
    }
    void EndState() { End(); }
    void Leave() { End(); }

    // Nothing runs and nothing is asked for.
    bool Ended() const { return cur.isNone && next.isNone; }
    bool IsNone() const { return cur.exec ? (cur.isNone && next.isNone) : cur.isNone != 0; }

    T* owner;
    State prev;
    State cur;
    State next;

private:
    void Switch() {
        if (!(cur.hold < next.priority)) {
            return;
        }
        // The request is copied first: an Exit or Init that asks for something writes
        // `next`, and must not change which step becomes current here.
        const State incoming = next;
        Call(cur.exit);
        Call(incoming.init);
        prev = cur;
        cur = incoming;
    }
    void Call(Func f) {
        if (f) {
            (owner->*f)();
        }
    }
};
