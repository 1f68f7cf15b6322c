/*
 * Reads and stores one of three numbered free texts in the settings tables. Reading takes it from
 * the first VAA record. Storing opens the scratch copy, VA and VAA, puts each on its record, locks
 * all three, asks each whether it takes the text, and only then writes. Each stage must be done
 * for all three tables before the next begins, so that a refusal before the writes leaves the
 * records as they were.
 */
#include "tournament/fees/free_texts.h"

#include "data/lock_retry.h"
#include "data/taken_text.h"
#include "data/tournament/tournament_server.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/server_steps.h"

#include <array>
#include <memory>

namespace velm::tournament::fees {
namespace {

std::unique_ptr<data::tournament::TournamentServer> openSettings(std::string_view className,
                                                                 const data::DataHost& host,
                                                                 data::OpenArgs args = {})
{
    // Set whatever the caller passed, because the handles are also locked and written; a file path
    // in args is kept.
    args.readOnly = false;
    return std::make_unique<data::tournament::TournamentServer>(*data::tournament::findTable(className), host,
                                                                args);
}

rt::Status failure(const dbs::DbServer& server)
{
    return rt::fail(server.statusKind(), server.STATUS());
}

}  // namespace

std::string_view freeTextField(int number)
{
    switch (number) {
    case 1: return "MAHNTXT1";
    case 2: return "MAHNTXT2";
    // Anything but 1 or 2 ends here, so 3 and 0 alike give FREITXT1.
    default: return "FREITXT1";
    }
}

rt::Result<dbs::SourcedText> readFreeText(const data::DataHost& host, int number)
{
    auto settings = openSettings("VAA", host);
    if (!settings->isOpen())
        return rt::fail(settings->statusKind(), settings->STATUS());
    // An empty table is no error: the empty text still carries the table's source.
    if (!settings->GOTOP() || settings->eof())
        return dbs::SourcedText{{}, dbs::sourceOf(*settings)};
    return dbs::SourcedText{rt::AllTrim(dbs::asText(settings->FIELDGET(freeTextField(number)))),
                            dbs::sourceOf(*settings)};
}

rt::Status storeFreeText(const data::DataHost& host, const std::filesystem::path& settingsCopy, int number,
                         std::string_view freeText, rt::TextPage readBy)
{
    data::OpenArgs copyArgs;
    copyArgs.file = settingsCopy;
    auto copy = openSettings("VAA", host, copyArgs);
    auto events = openSettings("VA", host);
    auto settings = openSettings("VAA", host);
    for (const auto* server : {copy.get(), events.get(), settings.get()})
        if (!server->isOpen())
            return failure(*server);
    copy->GOTOP();
    settings->GOTOP();
    bool found = false;
    // The break leaves events standing on the matching record, which the lock and the write below
    // then use.
    for (events->GOTOP(); !events->eof(); events->SKIP(1))
        if (text(*events, "VNR") == rt::AllTrim(host.CVANUMMER())) {
            found = true;
            break;
        }
    if (!found || copy->eof() || settings->eof())
        return {};
    // All three locks are held before the first write; the first refused one releases
    // those taken, in the reverse order.
    const std::array<dbs::DbServer*, 3> order{copy.get(), events.get(), settings.get()};
    // Counts the locks held and so is also the index of the refused table: when VAA is refused it
    // is 2, and order[1] and then order[0] are released.
    std::size_t locked = 0;
    for (; locked < order.size(); ++locked)
        if (!data::lockRecordForSave(*order[locked]))
            break;
    if (locked < order.size()) {
        while (locked > 0)
            (void)order[--locked]->UNLOCK();  // nothing was written: only locks were taken
        return rt::fail(rt::ErrorKind::Locked, std::string(kFreeTextLockedText));
    }
    const std::string value = rt::Left(freeText, kFreeTextLength);
    // Every table is asked before the first one is written, so that one that would hold a letter
    // as another (or lacks a typed one) leaves all three as they were.
    for (dbs::DbServer* server : order) {
        const int position = server->FIELDPOS(freeTextField(number));
        if (!server->takesText(position, value, dbs::asText(server->FIELDGET(position)), readBy)) {
            // Taken before the unlocks, which are further calls on the same server, so that the
            // answer is the refusal's own status.
            const rt::Status refused = failure(*server);
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                (void)(*it)->UNLOCK();  // nothing was written: only locks were taken
            return refused;
        }
    }
    rt::Status written;
    for (dbs::DbServer* server : order) {
        dbs::RecordWrite row(*server);
        row.take(data::putFormText(*server, server->FIELDPOS(freeTextField(number)), value, {}, readBy));
        written = row.commit();
        // Tables later in the order are not tried; this failure is returned once the locks are
        // released.
        if (!written)
            break;
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        (void)(*it)->UNLOCK();  // each write was committed (and checked) above
    return written;
}

}  // namespace velm::tournament::fees
