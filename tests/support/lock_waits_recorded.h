#pragma once
// What a lock wait asked its display to show, in order: the begin with the file and the place
// of the wait, the pauses (noted once in a row) and the end.

#include "platform/runtime/lock_wait.h"

#include <string>
#include <string_view>
#include <vector>

namespace velm::test {

struct ShownWaits {
    std::vector<std::string> calls;

    rt::LockWaitDisplay display()
    {
        return [this](rt::LockWaitPlace place) {
            const std::string where = place == rt::LockWaitPlace::InsideWrite ? "inside a write" : "between writes";
            return rt::LockWait{
                .begins = [this, where](std::string_view file) { calls.push_back("begins " + std::string(file) + " " + where); },
                .pauses = [this] { if (calls.empty() || calls.back() != "pauses") calls.push_back("pauses"); },
                .ends = [this] { calls.push_back("ends"); },
            };
        };
    }
};

}  // namespace velm::test
