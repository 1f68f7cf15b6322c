#include "tournament/results/kept_settings.h"

#include "data/lock_retry.h"
#include "platform/runtime/strings.h"

#include <string>
#include <utility>
#include <vector>

namespace velm::tournament::results {
namespace {

// Whether the record already holds what the run used.
bool holds(const dbs::DbServer& table, const KeptSetting& setting)
{
    const std::string stored = rt::AllTrim(dbs::asText(table.FIELDGET(setting.field)));
    const std::string value = rt::AllTrim(setting.value);
    if (stored == value)
        return true;
    // A number says the same in another form ("03", "3.0"); a blank is no number.
    return setting.number && !stored.empty() && !value.empty() && rt::Val(stored) == rt::Val(value);
}

// The fields that say which competition a record of PR or PR1 belongs to.
constexpr const char* kCompetitionKey[] = {"VNR", "PRNR", "ABTLG"};

}  // namespace

int keptFieldWidth(const dbs::DbServer& table, const char* field)
{
    const int position = table.FIELDPOS(field);
    return position > 0 ? table.fieldInfo(position).length : 0;
}

KeptSettings::KeptSettings(std::vector<Record> records)
{
    for (Record& record : records) {
        Held held{record.table, {record.table->RECNO(), {}}, {}, false, {}};
        for (KeptSetting& setting : record.settings)
            if (record.table->FIELDPOS(setting.field) > 0)
                held.settings.push_back(std::move(setting));
        if (held.settings.empty())
            continue;
        // The competition the record belongs to, as read now: another station may renumber
        // or delete it before the lock.
        for (const char* key : kCompetitionKey)
            if (record.table->FIELDPOS(key) > 0)
                held.row.fields.push_back({key, dbs::asText(record.table->FIELDGET(key))});
        records_.push_back(std::move(held));
    }
}

KeptSettings::~KeptSettings()
{
    release();
}

void KeptSettings::release()
{
    for (Held& held : records_)
        if (held.locked) {
            (void)held.table->UNLOCK(held.row.record);  // committed and read back in store(), or nothing was written
            held.locked = false;
        }
}

rt::Status KeptSettings::hold()
{
    // One save's patience for all records together.
    data::SavePatience patience;
    for (Held& held : records_) {
        if (held.locked)
            continue;
        const data::RowFound found = data::lockAgain(*held.table, held.row, patience);
        if (found.same()) {
            held.locked = true;
            continue;
        }
        rt::Status refused = notHeld(held, found);
        release();
        return refused;
    }
    return {};
}

rt::Status KeptSettings::notHeld(const Held& held, const data::RowFound& found) const
{
    const std::string record =
        held.table->filePath().filename().string() + ", Satz " + std::to_string(held.row.record);
    switch (found.found) {
    case data::RowAgain::Changed:
        return rt::fail(rt::ErrorKind::Invalid, "Die Pr\xFC" "fung wurde an einer anderen Station ge\xE4ndert: " +
                                                    found.field + " in " + record + " h\xE4lt jetzt \x84" + found.now +
                                                    "\x93. Bitte w\xE4hlen Sie die Pr\xFC" "fung neu.");
    case data::RowAgain::Deleted:
        return rt::fail(rt::ErrorKind::NotFound, "Die Pr\xFC" "fung wurde an einer anderen Station gel\xF6scht (" +
                                                     record + ").");
    default: return held.table->failure();
    }
}

rt::Status KeptSettings::store()
{
    // The records are kept together: when a later one refuses, the earlier ones get back what
    // they held, so that no record keeps settings of a run whose settings were not kept.
    for (std::size_t index = 0; index < records_.size(); ++index) {
        rt::Status status = storeInto(records_[index]);
        if (status)
            continue;
        std::string notPutBack;
        for (std::size_t earlier = 0; earlier < index; ++earlier)
            if (!putBack(records_[earlier]))
                notPutBack += (notPutBack.empty() ? "" : ", ") +
                              records_[earlier].table->filePath().filename().string();
        release();
        if (notPutBack.empty())
            return status;
        return rt::failAs(status.failure(), status.error() + "\n" + notPutBack +
                                                " h\xE4lt schon die neuen Einstellungen und konnte nicht "
                                                "zur\xFC" "ckgesetzt werden. Berechnen Sie die Pr\xFC" "fung erneut.");
    }
    release();
    return {};
}

bool KeptSettings::putBack(Held& held)
{
    if (held.before.empty())
        return true;
    dbs::DbServer& table = *held.table;
    bool written = table.GOTO(held.row.record);
    for (const KeptSetting& setting : held.before)
        written = written && table.FIELDPUT(setting.field, dbs::FieldValue(setting.value));
    written = written && table.COMMIT();
    if (!written)
        (void)table.discardPending();  // the refusal is answered by the caller's message
    return written;
}

rt::Status KeptSettings::storeInto(Held& held)
{
    dbs::DbServer& table = *held.table;
    // The lock read the record fresh, and nobody else has written it since.
    if (!held.locked || !table.GOTO(held.row.record))
        return table.failure();
    std::vector<const KeptSetting*> changed;
    for (const KeptSetting& setting : held.settings)
        if (!holds(table, setting))
            changed.push_back(&setting);
    if (changed.empty())
        return {};
    held.before.clear();
    for (const KeptSetting* setting : changed)
        held.before.push_back({setting->field, dbs::asText(table.FIELDGET(setting->field))});
    bool written = true;
    for (const KeptSetting* setting : changed)
        written = written && table.FIELDPUT(setting->field, dbs::FieldValue(setting->value));
    written = written && table.COMMIT();
    if (!written) {
        rt::Status refused = table.failure();
        (void)table.discardPending();  // the refusal is answered; the record stays as stored
        return refused;
    }
    // What was written is read back: the record keeps the run's settings, or the field is named.
    if (!table.GOTO(held.row.record))
        return table.failure();
    for (const KeptSetting* setting : changed)
        if (!holds(table, *setting))
            return rt::fail(rt::ErrorKind::IO, setting->field + std::string(" in ") +
                                                   table.filePath().filename().string() + " h\xE4lt \x84" +
                                                   rt::AllTrim(dbs::asText(table.FIELDGET(setting->field))) +
                                                   "\x93 statt \x84" + setting->value + "\x93.");
    return {};
}

}  // namespace velm::tournament::results
