#include "platform/runtime/os_faults.h"

#include <atomic>
#include <cassert>

namespace velm::rt {
namespace {

// The one piece of process state of the gateway: null unless a test installed an
// injector. Read on every call, so a relaxed atomic load keeps it cheap.
std::atomic<FaultInjector*> installed{nullptr};

}  // namespace

ScopedFaultInjector::ScopedFaultInjector(FaultInjector& injector)
{
    [[maybe_unused]] FaultInjector* previous = installed.exchange(&injector);
    assert(previous == nullptr && "fault injectors do not nest");
}

ScopedFaultInjector::~ScopedFaultInjector()
{
    installed.store(nullptr);
}

namespace faults {

FaultInjector* current()
{
    return installed.load(std::memory_order_relaxed);
}

std::optional<Error> check(FileOp op, const std::filesystem::path& path)
{
    if (FaultInjector* injector = current())
        return injector->before(op, path);
    return std::nullopt;
}

void noteWritten(const std::filesystem::path& path)
{
    if (FaultInjector* injector = current())
        injector->written(path);
}

void noteSynced(const std::filesystem::path& path)
{
    if (FaultInjector* injector = current())
        injector->synced(path);
}

}  // namespace faults
}  // namespace velm::rt
