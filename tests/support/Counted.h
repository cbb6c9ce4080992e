#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Support {

// What happened to the Counted objects that share one tally. Tests keep a tally per case, so
// nothing leaks between cases.
struct Tally {
    int Constructed = 0;  // made with a name, copied or moved
    int Copied = 0;
    int Moved = 0;
    int Destroyed = 0;
    // Names of destroyed objects, in the order they went (moved-from objects are not listed).
    std::vector<std::string> DestructionOrder;

    int Alive() const { return Constructed - Destroyed; }
};

// A value whose constructions, copies, moves and destructions are counted in a Tally that
// must outlive it. Put one inside a type (or capture it in a lambda) to see when it dies.
class Counted {
public:
    explicit Counted(Tally& tally, std::string name = {}) : _tally(&tally), _name(std::move(name)) {
        ++_tally->Constructed;
    }
    Counted(const Counted& other) : _tally(other._tally), _name(other._name) {
        ++_tally->Constructed;
        ++_tally->Copied;
    }
    Counted(Counted&& other) noexcept : _tally(other._tally), _name(std::move(other._name)) {
        ++_tally->Constructed;
        ++_tally->Moved;
        other._movedFrom = true;
    }
    Counted& operator=(const Counted&) = delete;
    Counted& operator=(Counted&&) = delete;
    ~Counted() {
        ++_tally->Destroyed;
        if (!_movedFrom) _tally->DestructionOrder.push_back(_name);
    }

    const std::string& Name() const { return _name; }

private:
    Tally* _tally;
    std::string _name;
    bool _movedFrom = false;
};

}  // namespace Support
