// The targets over the table's files: the fuzzer's bytes as its DBF, its CDX or its FPT.

#include "fuzz_fixture.h"
#include "fuzz_targets.h"

#include "platform/xbase/index_distrust.h"

namespace velm::fuzz {

int fuzzDbf(const std::uint8_t* data, std::size_t size)
{
    Fixture& fixture = Fixture::get();
    fixture.restore(false);
    fixture.put("T.DBF", data, size);
    for (const bool shared : {true, false}) {
        auto table = openTable(shared, shared, false);
        if (!table)
            continue;
        walk(*table, 64);
        if (table->goTo(3))
            readRecord(*table);
    }
    return 0;
}

int fuzzCdx(const std::uint8_t* data, std::size_t size)
{
    Fixture& fixture = Fixture::get();
    // A second index file added to the order list, in exclusive and in shared use.
    for (const bool shared : {false, true}) {
        fixture.restore(false);
        fixture.put("X.CDX", data, size);
        auto table = openTable(shared, false, false);
        if (!table)
            continue;
        if (auto added = table->orderListAdd(fixture.file("X.CDX")); !added) {
            requireReadableMessage(added.error());
            continue;
        }
        exercise(*table);
    }
    // The table's own index.
    fixture.restore(false);
    fixture.put("T.CDX", data, size);
    if (auto table = openTable(false, false, true))
        exercise(*table);
    // The own index of R, opened shared and read-only and checked against the records as a
    // look at the tables does: an index found damaged or out of step is not trusted, and the
    // orders walked are built from R's records (empty keys, deleted records, UNIQUE tags).
    fixture.restore(false);
    fixture.put("R.CDX", data, size);
    if (auto table = openTable(true, true, true, "R.DBF")) {
        (void)table->checkOrders();
        exercise(*table);
    }
    // What the checks of this input found is not carried over to the next one.
    for (const char* index : {"X.CDX", "T.CDX", "R.CDX"})
        xbase::trustIndex(fixture.file(index));
    return 0;
}

int fuzzFpt(const std::uint8_t* data, std::size_t size)
{
    Fixture& fixture = Fixture::get();
    for (const bool shared : {false, true}) {
        fixture.restore(true);
        fixture.put("T.FPT", data, size);
        auto table = openTable(shared, false, true);
        if (!table)
            continue;
        walk(*table, 16);
        for (const std::uint32_t recno : {1u, 4u}) {
            if (!table->goTo(recno) || !table->rlock())
                continue;
            (void)table->fieldPut("NOTE", std::string(recno * 40, 'm'));
            (void)table->commit();
            table->unlock();
            readRecord(*table);
        }
    }
    return 0;
}

}  // namespace velm::fuzz
