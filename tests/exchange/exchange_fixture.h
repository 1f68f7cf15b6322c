/*
 * Table writing rests on fillTable, which turns lists of field-to-value maps into table files that
 * the code under test opens like real data. The host fake appends each status, box and wait call
 * to plain string lists, so a test compares whole sequences rather than counting calls. The
 * fixture's SetUp prepares empty folders and the host. A test then calls one of the write methods
 * before the step it exercises. Those methods build on each other: the full report data writes the
 * lookup tables and the active event first, then exams, judges and participants.
 */
#pragma once
// Test helpers of the exchange: a host on isolated folders that records what it was asked
// to show, and a data folder with one small event (two exams, three judges, four
// participants) whose report file is written by hand in files/.

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/lvb1.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "data/scrambler.h"
#include "data/vastamm.h"
#include "exchange/exchange_host.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/settings.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace velm::test {

using Record = std::map<std::string, dbs::FieldValue>;

// Makes a std::string out of a literal before it becomes a field value. A bare literal is a const
// char*, which C++ also converts to bool, and these records mix texts with real true/false values
// such as BESTANDEN. The pointer must not be null.
inline std::string text(const char* value)
{
    return value;
}

// Creates the table (with its index) and appends the records.
inline void fillTable(const std::filesystem::path& path, const dbs::TableLayout& layout,
                      const std::vector<Record>& records)
{
    // A failed ASSERT leaves only this function, not the test that called it: the failure is
    // recorded and the caller carries on. The macro also requires the function to return void.
    ASSERT_TRUE(dbs::ensureTable(path, layout).ok());
    dbs::OpenSpec spec{path};
    // Opened exclusively, because nothing else should use the table while it is being filled.
    spec.shared = false;
    dbs::DbServer table(spec);
    ASSERT_TRUE(table.isOpen()) << table.STATUS();
    for (const Record& record : records) {
        // The new record must exist before the FIELDPUT calls, which write into the record just
        // appended. A field missing from the map is never written, so leaving out a key is how the
        // data below expresses a field without a value.
        ASSERT_TRUE(table.APPEND());
        for (const auto& [field, value] : record)
            ASSERT_TRUE(table.FIELDPUT(field, value)) << field;
        ASSERT_TRUE(table.COMMIT()) << table.STATUS();
        ASSERT_TRUE(table.UNLOCK()) << table.STATUS();
    }
    // Ends the exclusive use, so that the code under test can open the same file afterwards.
    table.CLOSE();
}

// Reads a file unchanged, for comparison byte by byte. A file that can't be opened yields an empty
// string, just like an empty file, so check for existence separately where the difference matters.
inline std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content, and binary mode keeps line ends as given. The folder must already
// exist, since the stream creates only the file.
inline void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file of the test sources' files/ folder.
inline std::filesystem::path fixtureFile(const char* name)
{
    // The folder comes from a macro that must be defined when the tests are compiled.
    return std::filesystem::path(VELM_EXCHANGE_FIXTURES) / name;
}

class FakeExchangeHost : public exchange::ExchangeHost {
public:
    // The event number given to the data host is the VANUM of the fixture's active event and the
    // start of its participants file name. Change all of them together.
    FakeExchangeHost(std::filesystem::path dataFolder, std::filesystem::path scratchFolder)
        : data_(std::move(dataFolder), "S000000001"), scratch_(std::move(scratchFolder))
    {}

    const data::DataHost& dataHost() const override { return data_; }
    void MSGSETINFO(std::string_view text, double seconds) override
    {
        // The cast cuts off fractions: a text "Export" shown for 1.5 seconds is recorded as
        // "Export|1".
        statusTexts.push_back(std::string(text) + "|" + std::to_string(static_cast<long long>(seconds)));
    }
    // Goes into the same list as the texts, so the order of showing and ending can be checked.
    void MSGENDINFO() override { statusTexts.push_back("ended"); }
    // The data:: qualifier is needed: the plain name would find this member function instead of
    // the free one.
    data::DBINTERFACE OPENDBINTERFACE() override { return data::OPENDBINTERFACE(data_, scratch_); }
    void INFOBOX(std::string_view text, std::string_view caption) override
    {
        boxes.push_back(std::string(caption) + ": " + std::string(text));
    }
    void beginWait(std::string_view text) override { waits.push_back(std::string(text)); }
    void endWait() override { waits.push_back("closed"); }
    // What another station does whenever the running step lets pending events run.
    void processPendingEvents() override
    {
        // Calling an empty std::function throws, so without a hook this does nothing.
        if (whilePending)
            whilePending();
    }
    // Runs inside the call, before the running step continues, and again on every further call. A
    // hook meant to act once must keep its own flag.
    std::function<void()> whilePending;

    std::vector<std::string> statusTexts;
    std::vector<std::string> boxes;
    std::vector<std::string> waits;

private:
    data::FixedDataHost data_;
    std::filesystem::path scratch_;
};

// Each test gets a fresh object of this class. A derived fixture that overrides SetUp must call
// this one, otherwise host stays null.
class ExchangeTest : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        // A process-wide setting, set anew for each test so that a value left by an earlier one
        // doesn't carry over.
        rt::settings().deletedHidden = true;
        std::filesystem::create_directories(dataFolder());
        std::filesystem::create_directories(scratchFolder());
        host = std::make_unique<FakeExchangeHost>(dataFolder(), scratchFolder());
    }

    std::filesystem::path table(const dbs::TableLayout& layout) const
    {
        return dataFolder() / layout.fileName;
    }

    // The lookup tables of the import: badge types 225 and 193 with their mark
    // sequences, and two regional federations.
    void writeLookupTables()
    {
        // IDs are padded with zeros to ten digits, so type 225 is "0000000225". The third type has
        // no NOFOL and thus covers the case without a mark sequence.
        fillTable(table(data::ABZEICHENTYP::LAYOUT()), data::ABZEICHENTYP::LAYOUT(),
                  {{{"ID", text("0000000225")}, {"BEZEICH", text("Motorsport")}, {"NOFOL", text("N225")}},
                   {{"ID", text("0000000193")}, {"BEZEICH", text("Reitabzeichen")}, {"NOFOL", text("N193")}},
                   {{"ID", text("0000000111")}, {"BEZEICH", text("Ohne Notenfolge")}}});
        // XMLn and FELDn belong together by number: in N225, position 3 pairs THE with Theorie.
        // N193 stops after two positions.
        fillTable(table(data::NOTFOL::LAYOUT()), data::NOTFOL::LAYOUT(),
                  {{{"ID", text("N193")},
                    {"XML1", text("GES")},
                    {"FELD1", text("Gesamt")},
                    {"XML2", text("NSY")},
                    {"FELD2", text("Sitz")}},
                   {{"ID", text("N225")},
                    {"XML1", text("GES")},
                    {"FELD1", text("Gesamt")},
                    {"XML2", text("NSY")},
                    {"FELD2", text("Note")},
                    {"XML3", text("THE")},
                    {"FELD3", text("Theorie")}}});
        fillTable(table(data::LVB1::LAYOUT()), data::LVB1::LAYOUT(),
                  {{{"KVSCHL", text("RH")}, {"VSCHL", text("0000003")}, {"VBNAME", text("Rheinland")}},
                   {{"KVSCHL", text("WE")}, {"VSCHL", text("0000017")}, {"VBNAME", text("Westfalen")}}});
    }

    // An event as its activation leaves it: its record in the events table, and the copy of
    // it in the active-event record (where the course leader's web address WEB is LWEB).
    void writeActiveEvent(Record event)
    {
        // Must come before the renaming below, as this table takes the address under WEB. The
        // record is a by-value copy, so the caller's map stays untouched.
        fillTable(table(data::VASTAMM::LAYOUT()), data::VASTAMM::LAYOUT(), {event});
        // extract gives an empty handle when the event has no WEB, and then no LWEB is added. If
        // the event already holds an LWEB, emplace keeps that value.
        if (auto web = event.extract("WEB"))
            event.emplace("LWEB", std::move(web.mapped()));
        fillTable(table(data::VASTAMMLOC::LAYOUT()), data::VASTAMMLOC::LAYOUT(), {event});
    }

    // The active event S000000001 with exams 001 (type 225, position 2 hidden) and 002 (type
    // 193), an exam of another event, three judges (one with a provisional "#" number, one the judges table
    // lacks) and four participants.
    void writeReportFixture()
    {
        writeLookupTables();
        // Quotes, ampersands, angle brackets and a leading blank are there to exercise escaping
        // and trimming-sensitive output. Umlauts are single bytes, \xFC being ü in Latin-1. A hex
        // escape swallows every hex digit after it, so a following letter from a to f would need a
        // split literal. The country appears as "D-", "D" and "-D" on purpose of variety.
        writeActiveEvent({{"VANUM", text("S000000001")},
                          {"VABEZ", text(" Sommer \"Abzeichen\" & Co")},
                          {"BETRIEB", text("RV \"Gr\xFCn\" <Nord>")},
                          {"BTRNUM", text("1234567")},
                          {"LVBNAME", text("[WE]-Westfalen")},
                          {"BEGINN", text("2026-05-11")},
                          {"APID", text("0000123")},
                          {"AVNAME", text("Anna")},
                          {"ANAME", text("K\xF6hler")},
                          {"ASEX", text("W")},
                          {"ASTRASSE", text("Hauptstr. 1")},
                          {"APLZ", text("48143")},
                          {"AORT", text("M\xFCnster")},
                          {"ALAND", text("D-")},
                          {"AEMAIL", text("anna@rv-nord.de")},
                          {"ATEL1", text("0251 1")},
                          {"LLID", text("0000456")},
                          {"LVNAME", text("Bernd")},
                          {"LNAME", text("Gro\xDF")},
                          {"LSEX", text("M")},
                          {"LSTRASSE", text("Feldweg 3")},
                          {"LPLZ", text("48155")},
                          {"LORT", text("M\xFCnster")},
                          {"LLAND", text("D")},
                          {"WEB", text("www.rv-nord.de")},
                          {"OSTRASSE", text("Reitweg 5")},
                          {"OPLZ", text("48149")},
                          {"OORT", text("M\xFCnster")},
                          {"OLAND", text("D-")},
                          {"RSTRASSE", text("Postfach 7")},
                          {"RPLZ", text("48001")},
                          {"RORT", text("M\xFCnster")},
                          {"RLAND", text("-D")},
                          {"KONTO", text("123")},
                          {"BLZ", text("40050150")},
                          {"BANK", text("Sparkasse")},
                          {"KTONAM", text("RV Nord")},
                          {"BIC", text("WELADED1MST")},
                          {"IBAN", text("DE02400501500000000123")}});
        // The foreign exam comes first and 002 precedes 001, so record order matches neither the
        // event filter nor the exam numbers. Judge 0000077 is named only by the foreign exam;
        // finding that judge in a result means the event was not filtered.
        fillTable(table(data::PRSTAMM::LAYOUT()), data::PRSTAMM::LAYOUT(),
                  {{{"VANUM", text("S000000002")},
                    {"PRNUM", text("001")},
                    {"ID", text("0000000111")},
                    {"RIRPNR1", text("0000077")}},
                   {{"VANUM", text("S000000001")},
                    {"PRNUM", text("002")},
                    {"ID", text("0000000193")},
                    {"NOFOL", text("N193")},
                    {"FELD1", text("Gesamt")},
                    {"FELD2", text("Sitz")},
                    {"RIRPNR1", text("0000002")},
                    {"RIRPNR2", text("12345")}},
                   {{"VANUM", text("S000000001")},
                    {"PRNUM", text("001")},
                    {"ID", text("0000000225")},
                    {"NOFOL", text("N225")},
                    // The labels as the exam dialog stores them from N225: its "Note" alone
                    // leaves position 2 without a label, hidden in the window and the report.
                    {"FELD1", text("Gesamt")},
                    {"FELD3", text("Theorie")},
                    {"DATISO", text("2026-05-11")},
                    {"RIRPNR1", text("#000001")},
                    {"RIRPNR2", text("0000002")},
                    {"RIRPNR3", text("9999999")}}});
        // Phone, fax and address fields go through ENCODESTR, while numbers, names and SEX are
        // stored plain. SEX is "1" or "2" here, but "M" or "W" for participants. Neither 9999999
        // nor 12345, both named by the exams, has a record.
        fillTable(dataFolder() / "RICHTER.DBF", data::RICHTERDB::LAYOUT(),
                  {{{"PNR", text("0000002")},
                    {"VNAME", text("Eva")},
                    {"NNAME", text("Gro\xDF")},
                    {"SEX", text("2")}},
                   {{"PNR", text("0000077")}, {"VNAME", text("Fremd")}, {"NNAME", text("Richter")}},
                   {{"PNR", text("#000001")},
                    {"VNAME", text("Hans")},
                    {"NNAME", text("Huber")},
                    {"SEX", text("1")},
                    {"FAX", data::ENCODESTR("0251 99")},
                    {"TEL1", data::ENCODESTR("0251 98")},
                    {"STRASSE", data::ENCODESTR("Am Hof 2")},
                    {"PLZ", data::ENCODESTR("48000")},
                    {"ORT", data::ENCODESTR("Telgte")}}});
        // Stored in the order DDD, BBB, AAA, CCC, so sorting shows. In exam 002, SUCHNAME puts CCC
        // before DDD, while the surnames would give the reverse. Marks are texts, even "true" and
        // "false"; only BESTANDEN is a real bool. Both participants of exam 001 carry a FELD2
        // value although that position is hidden, so a leaked value would be noticed.
        fillTable(dataFolder() / "S000000001APR.DBF", data::APR::LAYOUT(),
                  {{{"PRNUM", text("002")},
                    {"ID", text("0000000193")},
                    {"SUCHNAME", text("DDD")},
                    {"RPNR", text("1000004")},
                    {"VNAME", text("Ute")},
                    {"NNAME", text("Adler")},
                    {"SEX", text("W")},
                    {"ARISTO", text("Dr.")},
                    {"MOBIL", text("0170 5")},
                    {"KFSA", text("1")},
                    {"BESTANDEN", true},
                    {"FELD2", text("false")}},
                   {{"PRNUM", text("001")},
                    {"ID", text("0000000225")},
                    {"SUCHNAME", text("BBB")},
                    {"RPNR", text("1000002")},
                    {"VNAME", text("Lea")},
                    {"NNAME", text("O\"Brien")},
                    {"SEX", text("W")},
                    {"KFSA", text("1")},
                    {"BESTANDEN", false},
                    {"FELD1", text("6")},
                    {"FELD2", text("5.25")}},
                   {{"PRNUM", text("001")},
                    {"ID", text("0000000225")},
                    {"SUCHNAME", text("AAA")},
                    {"RPNR", text("1000001")},
                    {"VNAME", text("J\xF6rg")},
                    {"NNAME", text("M\xFCller & S\xF6hne")},
                    {"SEX", text("M")},
                    {"GEBURT", text("2000-01-02")},
                    {"STRASSE", text("Weg 1")},
                    {"PLZ", text("48000")},
                    {"ORT", text("Telgte")},
                    {"LAND", text("D-")},
                    {"KFSA", text("1")},
                    {"BESTANDEN", true},
                    {"FELD1", text("7.5")},
                    {"FELD2", text("true")}},
                   {{"PRNUM", text("002")},
                    {"ID", text("0000000193")},
                    {"SUCHNAME", text("CCC")},
                    {"RPNR", text("1000003")},
                    {"VNAME", text("Tom")},
                    {"NNAME", text("<Kurz>")},
                    {"SEX", text("M")},
                    {"BESTANDEN", true},
                    {"FELD1", text("3")},
                    {"FELD2", text("true")}}});
    }

    // Destroyed before the IsolatedFolders base, as members of a derived class go first.
    std::unique_ptr<FakeExchangeHost> host;
};

}  // namespace velm::test
