#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/PhysicsBody.h"
#include "platform/PhysicsListener.h"
#include "platform/PhysicsWorld.h"

// Records every event of a physics world and checks, as it records, the rules the world
// promises its listeners: a pair enters once and then exits once before it may enter again,
// an exit names the pair as its enter did, a trigger event has the trigger zone as `other`
// and a collision event names no trigger, and no event names a body the world no longer
// holds. Each broken rule is kept as a line in Violations().
class CheckingContactListener : public PhysicsListener {
public:
    enum class Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
    struct Event {
        Kind kind;
        int bodyId;
        int otherId;
        btVector3 relativeVelocity;
        btVector3 normal;
    };

    explicit CheckingContactListener(PhysicsWorld& observed) : world(observed) {
        world.AddListener(this);
    }
    ~CheckingContactListener() override { world.RemoveListener(this); }
    CheckingContactListener(const CheckingContactListener&) = delete;
    CheckingContactListener& operator=(const CheckingContactListener&) = delete;

    void OnCollisionEnter(const PhysicsContact& c) override { Record(Kind::CollisionEnter, c); }
    void OnCollisionExit(const PhysicsContact& c) override { Record(Kind::CollisionExit, c); }
    void OnTriggerEnter(const PhysicsContact& c) override { Record(Kind::TriggerEnter, c); }
    void OnTriggerExit(const PhysicsContact& c) override { Record(Kind::TriggerExit, c); }

    const std::vector<Event>& Events() const { return events; }
    // Forgets the events seen so far; what touches still touches.
    void ClearEvents() { events.clear(); }
    std::vector<Event> EventsOf(Kind kind) const {
        std::vector<Event> found;
        std::copy_if(events.begin(), events.end(), std::back_inserter(found),
                     [kind](const Event& e) { return e.kind == kind; });
        return found;
    }
    // Events of this kind between the two bodies, in either order.
    int Count(Kind kind, const PhysicsBody* a, const PhysicsBody* b) const {
        const auto pair = Pair(a->Id(), b->Id());
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
            return e.kind == kind && Pair(e.bodyId, e.otherId) == pair;
        }));
    }
    bool Touching(const PhysicsBody* a, const PhysicsBody* b) const {
        return touching.contains(Pair(a->Id(), b->Id()));
    }
    const std::vector<std::string>& Violations() const { return violations; }

private:
    static std::pair<int, int> Pair(int a, int b) { return std::minmax(a, b); }
    static bool IsEnter(Kind kind) {
        return kind == Kind::CollisionEnter || kind == Kind::TriggerEnter;
    }
    static bool IsTrigger(Kind kind) {
        return kind == Kind::TriggerEnter || kind == Kind::TriggerExit;
    }
    void Broken(const std::string& rule, int a, int b) {
        violations.push_back(rule + " (bodies " + std::to_string(a) + " and " + std::to_string(b) +
                             ")");
    }

    void Record(Kind kind, const PhysicsContact& c) {
        // Checked before anything reads through the pointers.
        if (!world.Contains(c.body) || !world.Contains(c.other)) {
            violations.push_back("an event names a body the world no longer holds");
            return;
        }
        const int a = c.body->Id();
        const int b = c.other->Id();
        events.push_back({kind, a, b, c.relativeVelocity, c.normal});
        if (a == b) {
            Broken("a body touched itself", a, b);
        }
        if (IsTrigger(kind) ? (c.body->IsTrigger() || !c.other->IsTrigger())
                            : (c.body->IsTrigger() || c.other->IsTrigger())) {
            Broken("the event's kind does not match its bodies", a, b);
        }
        const auto pair = Pair(a, b);
        const auto found = touching.find(pair);
        if (IsEnter(kind)) {
            if (found != touching.end()) {
                Broken("a pair entered again before it separated", a, b);
            } else {
                touching.emplace(pair, Event{kind, a, b, c.relativeVelocity, c.normal});
            }
            return;
        }
        if (found == touching.end()) {
            Broken("a pair separated that had not entered", a, b);
            return;
        }
        const Event& entered = found->second;
        if (entered.bodyId != a || entered.otherId != b ||
            IsTrigger(entered.kind) != IsTrigger(kind)) {
            Broken("an exit does not name the pair as its enter did", a, b);
        }
        touching.erase(found);
    }

    PhysicsWorld& world;
    std::vector<Event> events;
    std::map<std::pair<int, int>, Event> touching;  // entered and not yet separated
    std::vector<std::string> violations;
};
