#pragma once
// The range of every stored value (keys in Name), given to the store before
// it is first read, so a value another program (or a damaged write) left out
// of range reads as its default instead of, say, a next life 68 years away.

namespace engine {
class UserStore;
}

class StoredRanges {
public:
    static void applyTo(engine::UserStore& store);
};
