#include "shell/badge_type_check.h"

#include "data/abzeichentyp.h"
#include "data/lock_retry.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "platform/dbserver/record_write.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/strings.h"

#include <array>
#include <map>
#include <string>
#include <utility>

namespace velm::shell {

namespace {

// A mark sequence as the exams carry it: its identifier as stored and its nine labels, each
// by the rule the exam dialog stores it with (a text of "Note" alone hides its position).
struct Sequence {
    std::string id;
    std::array<std::string, 9> labels;
    // Where the labels were read: they go into an exam as copies from there, another
    // program's letter Windows-1252 lacks with its bytes.
    dbs::TextSource from;
};

std::string labelField(int position)
{
    return "FELD" + std::to_string(position);
}

// The visible mark sequences by trimmed identifier; the first of equal identifiers counts.
std::map<std::string, Sequence> readSequences(data::NOTFOL& sequences)
{
    std::map<std::string, Sequence> byId;
    dbs::DataServer::ReadRun run(sequences);
    for (sequences.GOTOP(); !sequences.eof(); sequences.SKIP(1)) {
        if (sequences.deleted())
            continue;
        Sequence sequence{sequences.ID(), {}, dbs::sourceOf(sequences)};
        for (int position = 1; position <= 9; ++position)
            sequence.labels[position - 1] = data::positionLabel(sequences.label(position));
        byId.emplace(rt::AllTrim(sequence.id), std::move(sequence));
    }
    return byId;
}

// The trimmed mark sequence identifier of each visible badge type that names one, by trimmed
// badge type identifier; the first of equal identifiers counts.
std::map<std::string, std::string> readBadgeTypeSequences(data::ABZEICHENTYP& badgeTypes)
{
    std::map<std::string, std::string> byId;
    dbs::DataServer::ReadRun run(badgeTypes);
    for (badgeTypes.GOTOP(); !badgeTypes.eof(); badgeTypes.SKIP(1)) {
        const std::string sequence = rt::AllTrim(badgeTypes.NOFOL());
        if (!badgeTypes.deleted() && !sequence.empty())
            byId.emplace(rt::AllTrim(badgeTypes.ID()), sequence);
    }
    return byId;
}

const Sequence* sequenceOf(const data::PRSTAMM& exam, const std::map<std::string, std::string>& badgeTypes,
                           const std::map<std::string, Sequence>& sequences)
{
    const auto badgeType = badgeTypes.find(rt::AllTrim(exam.ID()));
    if (badgeType == badgeTypes.end())
        return nullptr;
    const auto sequence = sequences.find(badgeType->second);
    return sequence == sequences.end() ? nullptr : &sequence->second;
}

bool differs(const data::PRSTAMM& exam, const Sequence& sequence)
{
    if (rt::RTrim(exam.NOFOL()) != rt::RTrim(sequence.id))
        return true;
    for (int position = 1; position <= 9; ++position)
        if (rt::RTrim(dbs::asText(exam.FIELDGET(labelField(position)))) != rt::RTrim(sequence.labels[position - 1]))
            return true;
    return false;
}

}  // namespace

BadgeTypeCheckOutcome CHECKABZTYP(const data::DataHost& host)
{
    BadgeTypeCheckOutcome outcome;
    // The mark sequences and badge types are only read: tables that take no writes serve.
    std::map<std::string, Sequence> sequences;
    {
        data::NOTFOL table(host, data::OpenArgs::forReading());
        sequences = readSequences(table);
        table.CLOSE();
    }
    std::map<std::string, std::string> badgeTypes;
    {
        data::ABZEICHENTYP table(host, data::OpenArgs::forReading());
        badgeTypes = readBadgeTypeSequences(table);
        table.CLOSE();
    }

    // Every exam is compared in one run of reads; only an exam that differs is locked and
    // written, so a start with nothing to bring into line writes nothing.
    data::PRSTAMM exams(host);
    // A table found damaged, its repair declined, takes no writes until it is repaired: the
    // start has named it already, and the first start after the repair does this work.
    if (exams.isDamaged())
        return outcome;
    dbs::DataServer::ReadRun run(exams);
    data::SavePatience patience;  // exams another station holds are waited for once, not each
    for (exams.GOTOP(); !exams.eof(); exams.SKIP(1)) {
        if (exams.deleted())
            continue;
        const Sequence* sequence = sequenceOf(exams, badgeTypes, sequences);
        if (!sequence || !differs(exams, *sequence))
            continue;
        if (!patience.lockRecord(exams)) {
            if (!exams.recordDeleted())  // one deleted at another station since the walk read it is gone
                ++outcome.locked;
            continue;
        }
        bool written = exams.NOFOL(sequence->id);
        for (int position = 1; written && position <= 9; ++position)
            written = exams.putCopiedField(exams.FIELDPOS(labelField(position)),
                                           dbs::FieldValue(sequence->labels[position - 1]), sequence->from);
        if (!written || !exams.COMMIT() || !exams.UNLOCK()) {
            // The exam stays as stored: what was written into it is thrown away.
            outcome.failure = dbs::abandonRecord(exams, exams.failure(), 0, false).message;
            return outcome;
        }
        ++outcome.updated;
    }
    return outcome;
}

}  // namespace velm::shell
