#pragma once
// A fault injector for tests of write orders: counts the OS gateway's calls, makes a
// chosen one fail, and can undo every write that was not synced, as a crash would.

#include "platform/runtime/os_faults.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace velm::test {

class FaultPlan : public rt::FaultInjector {
public:
    // The operations that change files: a failure in any of them must not be lost.
    static bool changesFiles(rt::FileOp op);

    // Makes the `n`-th (1-based) operation that changes files fail with an IO error.
    void failChangeNumber(int n) { failAt_ = n; }
    // Makes every operation `op` on a file whose name ends with `suffix` fail: with an IO
    // error, or as the operating system fails with `systemError` (EACCES, ENOSPC, ...).
    void failEvery(rt::FileOp op, std::string suffix, int systemError = 0)
    {
        failing_[op] = {std::move(suffix), systemError};
    }
    // Makes the `n`-th (1-based) write to a file whose name ends with `suffix` fail with an IO
    // error; the writes before and after it go through (a write refused part-way).
    void failWriteNumber(std::string suffix, int n)
    {
        writeSuffix_ = std::move(suffix);
        failWriteAt_ = n;
    }
    // Makes the `n`-th (1-based) write to a file whose name ends with `suffix` fail with an IO
    // error, and every write to it after that (a medium that stops taking writes part-way).
    void failWritesFrom(std::string suffix, int n)
    {
        failWriteNumber(std::move(suffix), n);
        failLaterWrites_ = true;
    }
    // Spoils every file whose name ends with `suffix` right after a sync of it (one byte is
    // changed), as a medium that does not keep what it was given.
    void spoilAfterSync(std::string suffix) { spoiling_ = std::move(suffix); }
    bool spoiled() const { return spoiledOnce_; }
    bool failed() const { return failedOnce_; }
    // The operation and file of the last injected failure ("write PEOPLE.CDX").
    const std::string& failedOn() const { return failedOn_; }
    int changes() const { return changes_; }

    // Puts back every file written since its last sync as it was at that sync (a file
    // created since is removed), as if the machine had stopped.
    void dropUnsyncedData();

    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override;
    void synced(const std::filesystem::path& path) override;

private:
    void remember(const std::filesystem::path& path);

    int failAt_ = 0;
    int changes_ = 0;
    std::string writeSuffix_;
    int failWriteAt_ = 0;
    bool failLaterWrites_ = false;
    int writes_ = 0;
    bool failedOnce_ = false;
    std::optional<std::string> spoiling_;
    bool spoiledOnce_ = false;
    std::string failedOn_;
    struct Failing {
        std::string suffix;
        int systemError = 0;
    };
    std::map<rt::FileOp, Failing> failing_;
    // Content at the last sync of every file written since; nullopt: it did not exist.
    std::map<std::filesystem::path, std::optional<std::string>> snapshots_;
};

// Runs `action` while every write to a file whose name ends with `suffix` fails; whether a
// write was refused.
template <class Action>
bool failingWrites(std::string suffix, Action&& action)
{
    FaultPlan plan;
    plan.failEvery(rt::FileOp::Write, std::move(suffix));
    rt::ScopedFaultInjector faults(plan);
    action();
    return plan.failed();
}

}  // namespace velm::test
