/*
 * Sets up, for each test, an isolated data folder with exam tables and reads back the report table
 * that report code leaves in the scratch folder. SetUp has to run first, since it gives the shared
 * host its folder and event number, and the add methods open their tables through that host. Each
 * add method opens a table object of its own, appends one record, fills it, commits and unlocks,
 * so it leaves no record lock behind for the code under test. The reading methods bypass the host
 * and open the scratch file by its path.
 */
#pragma once
// A data folder of its own with the tables of an event's exams: badge types, mark
// sequences, exams and the event's results, filled row by row by the tests.

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/data_host.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "support/temp_folders.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace velm::test {

// Set on the host and written to VANUM of exams and participants alike, so the rows added here
// belong to the event the host is set to.
inline constexpr const char* kEvent = "S000000001";

struct BadgeTypeRow {
    std::string id;
    std::string sequence;
    std::string shortName;
    std::string printName;
    std::string name;
    std::array<double, 3> minimums{5, 6, 6};  // NOTEMIN, NOTESP, NOTEAV
};

struct ExamRow {
    std::string number;
    std::string badgeType;
    std::string sequence;
    // Filled by position from FELD1 on: {"A", "B"} sets FELD1 and FELD2, and the further label
    // fields are not written.
    std::vector<std::string> labels;
    std::array<std::string, 3> judges;
    // Stored as text in DATISO; the default names the same day that addExam puts into DATUM.
    std::string date = "2026-05-09";
    std::string time = "10:00";
};

struct ParticipantRow {
    std::string exam;
    std::string badgeType;
    std::string lastName;
    bool passed = false;
    std::string licence = " ";
    std::string birth = "2001-03-07";
    // The key is the field number itself, not an index from 0: {{2, "7.5"}} writes FELD2 and no
    // other grade.
    std::map<int, std::string> grades = {};
};

class ExamTables : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        host.setFolder(dataFolder());
        host.setEventNumber(kEvent);
    }

    void addBadgeType(const BadgeTypeRow& row)
    {
        data::ABZEICHENTYP table(host);
        // A failed assertion leaves only this method, not the test that called it, so no field is
        // written without a new record.
        ASSERT_TRUE(table.APPEND()) << table.STATUS();
        EXPECT_TRUE(table.ID(row.id));
        EXPECT_TRUE(table.NOFOL(row.sequence));
        EXPECT_TRUE(table.KURZ(row.shortName));
        EXPECT_TRUE(table.DRUBEZ(row.printName));
        EXPECT_TRUE(table.BEZEICH(row.name));
        EXPECT_TRUE(table.NOTEMIN(row.minimums[0]));
        EXPECT_TRUE(table.NOTESP(row.minimums[1]));
        EXPECT_TRUE(table.NOTEAV(row.minimums[2]));
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    }

    void addSequence(const std::string& id, const std::map<int, std::string>& codes)
    {
        data::NOTFOL table(host);
        ASSERT_TRUE(table.APPEND()) << table.STATUS();
        EXPECT_TRUE(table.ID(id));
        // Field names are built from the key, so {3, "X"} goes to XML3; gaps between the keys are
        // allowed.
        for (const auto& [p, code] : codes)
            EXPECT_TRUE(table.FIELDPUT("XML" + std::to_string(p), dbs::FieldValue(code)));
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    }

    void addExam(const ExamRow& row)
    {
        data::PRSTAMM table(host);
        ASSERT_TRUE(table.APPEND()) << table.STATUS();
        EXPECT_TRUE(table.VANUM(kEvent));
        EXPECT_TRUE(table.PRNUM(row.number));
        EXPECT_TRUE(table.ID(row.badgeType));
        EXPECT_TRUE(table.NOFOL(row.sequence));
        for (std::size_t i = 0; i < row.labels.size(); ++i)
            EXPECT_TRUE(table.FIELDPUT("FELD" + std::to_string(i + 1), dbs::FieldValue(row.labels[i])));
        EXPECT_TRUE(table.RICHTER1(row.judges[0]));
        EXPECT_TRUE(table.RICHTER2(row.judges[1]));
        EXPECT_TRUE(table.RICHTER3(row.judges[2]));
        EXPECT_TRUE(table.DATUM(*rt::Date::fromYmd(2026, 5, 9)));
        EXPECT_TRUE(table.DATISO(row.date));
        EXPECT_TRUE(table.ZEIT(row.time));
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    }

    // Returns the participant's record number.
    std::uint32_t addParticipant(const ParticipantRow& row)
    {
        data::APR table(host);
        // ASSERT_TRUE needs a function returning void, so a failed append is only reported here
        // and the lines below still run.
        EXPECT_TRUE(table.APPEND()) << table.STATUS();
        EXPECT_TRUE(table.VANUM(kEvent));
        EXPECT_TRUE(table.PRNUM(row.exam));
        EXPECT_TRUE(table.ID(row.badgeType));
        EXPECT_TRUE(table.NNAME(row.lastName));
        EXPECT_TRUE(table.VNAME("Anna"));
        EXPECT_TRUE(table.BESTANDEN(row.passed));
        EXPECT_TRUE(table.KFSA(row.licence));
        EXPECT_TRUE(table.GEBURT(row.birth));
        for (const auto& [p, grade] : row.grades)
            EXPECT_TRUE(table.FIELDPUT("FELD" + std::to_string(p), dbs::FieldValue(grade)));
        EXPECT_TRUE(table.COMMIT());
        // Read while the new record is still the current one of this table object.
        const std::uint32_t record = table.RECNO();
        EXPECT_TRUE(table.UNLOCK());
        return record;
    }

    // The rows of "TMPAPR.DBF" as the report templates read them: field name -> trimmed
    // text, one map per record. No file: no rows.
    std::vector<std::map<std::string, std::string>> reportRows(const std::vector<std::string>& fields)
    {
        std::vector<std::map<std::string, std::string>> rows;
        const auto path = scratchFolder() / "TMPAPR.DBF";
        // A missing file and an empty table both give an empty result.
        if (!std::filesystem::exists(path))
            return rows;
        dbs::DbServer table(dbs::OpenSpec{path});
        EXPECT_TRUE(table.isOpen()) << table.STATUS();
        for (table.GOTOP(); !table.eof(); table.SKIP(1)) {
            auto& row = rows.emplace_back();
            for (const std::string& field : fields) {
                const dbs::FieldValue value = table.FIELDGET(field);
                // BESTANDEN is a logical field and becomes "T" or "F"; it is recognised by this
                // exact name.
                row[field] = field == "BESTANDEN" ? (dbs::asLogical(value) ? "T" : "F")
                                                  : rt::AllTrim(dbs::asText(value));
            }
        }
        return rows;
    }

    std::vector<std::string> reportNames()
    {
        std::vector<std::string> names;
        // The reference is not const because operator[] of a map may insert.
        for (auto& row : reportRows({"NNAME"}))
            names.push_back(row["NNAME"]);
        return names;
    }

    // Built without a folder; SetUp supplies it before a test body runs.
    data::FixedDataHost host{{}};
};

}  // namespace velm::test
