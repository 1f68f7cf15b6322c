#pragma once
// What a competition's computation ran with, kept with the run: every setting of its form in
// its details record (PR1) or master record (PR), as setting_fields.h lists them, and the
// number of divisions of a division by performance. The next run's form shows them again, and
// the result file reads the settings the ranking was computed with.
//
// They are kept with the run that used them and with no other: the records' locks are taken
// before the run writes a starter and held through it, so that no other station's run or
// save of the competition comes between; once the run has passed its last refusal, each
// setting is compared with the record as the lock read it, the changed ones are written and
// read back, and the locks go. A run that is refused lets the locks go and writes none of
// them. A record another station renumbered or deleted since it was read is not held.

#include "data/taken_row.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"
#include "tournament/results/competition_settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velm::tournament::results {

// One setting a run keeps: the record's field and the text the run ranked by (the fields of
// the result forms: setting_fields.h). The record is written when its stored text is another
// (a blank STECHYN after a run with "N" is written "N"); a number ("03" for "3") is left as
// another program stored it when it says the same.
struct KeptSetting {
    const char* field;
    std::string value;
    bool number = false;
};

// The width of `field` in `table` (0 when the table has no such field): what a form lets a
// kept setting hold.
int keptFieldWidth(const dbs::DbServer& table, const char* field);

class KeptSettings {
public:
    struct Record {
        dbs::DbServer* table;  // standing on the record the settings belong to
        std::vector<KeptSetting> settings;
    };
    // Notes each table's current record and the competition it belongs to (VNR, PRNR,
    // ABTLG); fields a table lacks are left out.
    explicit KeptSettings(std::vector<Record> records);
    // Lets go of the locks it holds; writes nothing.
    ~KeptSettings();
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

    // Takes the lock of every record that keeps a setting, waiting for one another station
    // holds as a save waits. Nothing is held when one stays held (the table's failure,
    // Locked), or when the record no longer belongs to the competition it was read for
    // (Invalid, naming the field) or was deleted (NotFound).
    [[nodiscard]] rt::Status hold();
    // Under the locks: the settings that differ from the record as the lock read it are
    // written and read back; then the locks go. A refused write is thrown away and answered
    // with the table's reason; a text the record does not read back as written names the
    // field.
    [[nodiscard]] rt::Status store();
    // Lets go of the locks, writing nothing: a run refused after hold() says so only once
    // the competition is free again. hold() may take them again.
    void release();

private:
    struct Held {
        dbs::DbServer* table;
        data::TakenRow row;  // the record, and the competition it belonged to when read
        std::vector<KeptSetting> settings;
        bool locked = false;
        std::vector<KeptSetting> before;  // what storeInto replaced, to put back
    };
    rt::Status storeInto(Held& held);
    // Puts back what storeInto wrote into `held`; false when that write was refused too.
    bool putBack(Held& held);
    rt::Status notHeld(const Held& held, const data::RowFound& found) const;
    std::vector<Held> records_;
};

}  // namespace velm::tournament::results
