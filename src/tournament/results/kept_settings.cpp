#include "tournament/results/kept_settings.h"

#include "data/lock_retry.h"
#include "platform/runtime/strings.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::tournament::results {

rt::Status keepJumpingSettings(dbs::DbServer& pr1, const CompetitionSettings& settings)
{
    const bool jumpOffs = yesNoAnswer(settings.CSTECHYN) == YesNoAnswer::Yes;
    const std::pair<const char*, std::string> kept[] = {
        {"ANZUM", rt::AllTrim(settings.CANZUM)},
        {"STECHYN", jumpOffs ? "J" : "N"},
        {"ANZSTECH", rt::AllTrim(settings.CANZSTECH)},
    };
    std::vector<std::pair<const char*, std::string>> changed;
    for (const auto& [field, value] : kept) {
        if (pr1.FIELDPOS(field) == 0)
            continue;
        const std::string stored = dbs::asText(pr1.FIELDGET(field));
        // A blank jump-off setting says "N" already: it stays as another program left it.
        const bool same = std::string_view(field) == "STECHYN" ? yesNoAnswer(stored) == yesNoAnswer(value)
                                                               : rt::AllTrim(stored) == value;
        if (!same)
            changed.emplace_back(field, value);
    }
    if (changed.empty())
        return {};
    const std::uint32_t record = pr1.RECNO();
    if (!data::lockRecordForSave(pr1, record))
        return pr1.failure();
    bool written = true;
    for (const auto& [field, value] : changed)
        written = written && pr1.FIELDPUT(field, dbs::FieldValue(value));
    written = written && pr1.COMMIT();
    rt::Status status;
    if (!written) {
        status = pr1.failure();
        (void)pr1.discardPending();  // the refusal is answered; the record stays as stored
    }
    (void)pr1.UNLOCK(record);  // committed above, or thrown away: only the lock goes
    return status;
}

}  // namespace velm::tournament::results
