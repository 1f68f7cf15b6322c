#include "shell/badge_type_check.h"

#include "data/abzeichentyp.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velm::shell {

namespace {

struct Entry {
    std::string id;
    std::uint32_t record = 0;
};

std::uint32_t recordOf(const std::vector<Entry>& entries, const std::string& id)
{
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry& entry) { return entry.id == id; });
    return found == entries.end() ? 0 : found->record;
}

std::string labelField(int position)
{
    return "FELD" + std::to_string(position);
}

}  // namespace

BadgeTypeCheckOutcome CHECKABZTYP(const data::DataHost& host)
{
    BadgeTypeCheckOutcome outcome;
    data::NOTFOL sequences(host);
    std::vector<Entry> sequenceList;
    for (sequences.GOTOP(); !sequences.eof(); sequences.SKIP(1))
        if (!sequences.deleted())
            sequenceList.push_back({rt::AllTrim(sequences.ID()), sequences.RECNO()});

    data::ABZEICHENTYP badgeTypes(host);
    std::vector<Entry> badgeTypeList;
    for (badgeTypes.GOTOP(); !badgeTypes.eof(); badgeTypes.SKIP(1))
        if (!badgeTypes.deleted() && !rt::AllTrim(badgeTypes.NOFOL()).empty())
            badgeTypeList.push_back({rt::AllTrim(badgeTypes.ID()), badgeTypes.RECNO()});

    data::PRSTAMM exams(host);
    for (exams.GOTOP(); !exams.eof(); exams.SKIP(1)) {
        if (exams.deleted())
            continue;
        const std::uint32_t badgeType = recordOf(badgeTypeList, rt::AllTrim(exams.ID()));
        if (badgeType == 0 || !badgeTypes.GOTO(badgeType))
            continue;
        const std::uint32_t sequence = recordOf(sequenceList, rt::AllTrim(badgeTypes.NOFOL()));
        if (sequence == 0 || !sequences.GOTO(sequence))
            continue;

        std::array<std::string, 9> labels;
        bool changed = rt::RTrim(exams.NOFOL()) != rt::RTrim(sequences.ID());
        for (int position = 1; position <= 9; ++position) {
            labels[position - 1] = rt::AllTrim(sequences.label(position));
            changed = changed
                      || rt::RTrim(dbs::asText(exams.FIELDGET(labelField(position)))) != labels[position - 1];
        }
        if (!changed)
            continue;
        if (!exams.RLOCK()) {
            ++outcome.locked;
            continue;
        }
        exams.NOFOL(sequences.ID());
        for (int position = 1; position <= 9; ++position)
            exams.FIELDPUT(labelField(position), dbs::FieldValue(labels[position - 1]));
        exams.COMMIT();
        exams.UNLOCK();
        ++outcome.updated;
    }
    badgeTypes.CLOSE();
    exams.CLOSE();
    sequences.CLOSE();
    return outcome;
}

}  // namespace velm::shell
