/*
 * Runs a federation's event file through both halves of its import. The new-event dialog reads the
 * file that a hooked open dialog names and ends with a result and an event number; the event list
 * is then given that number and writes the event and its exams into the tables. The first half
 * must have ended with result 2 before the second is tried. Faults are injected around the second
 * half alone, so the tables can afterwards be read undisturbed to see what was written.
 */
#include "events/exchange_file_reader.h"

#include "data/abzeichentyp.h"
#include "event_test_support.h"
#include "events/event_list.h"
#include "events/vanumdlg.h"
#include "data/table_access.h"
#include "data/vastamm.h"
#include "support/fault_plan.h"
#include "support/refused_open.h"
#include "toolkit/message_boxes.h"

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// The main window as the exchange sees it, on the test's folders.
class ReaderHost : public exchange::ExchangeHost {
public:
    // The data host is kept by reference and has to outlive this object; here it is the one inside
    // the fixture's host.
    ReaderHost(const data::DataHost& data, fs::path scratch) : data_(data), scratch_(std::move(scratch)) {}
    const data::DataHost& dataHost() const override { return data_; }
    void MSGSETINFO(std::string_view, double) override {}
    data::DBINTERFACE OPENDBINTERFACE() override { return data::OPENDBINTERFACE(data_, scratch_); }
    // Passed on to the toolkit's box, which is where the recorder of a test picks it up.
    void INFOBOX(std::string_view text, std::string_view caption) override
    {
        toolkit::INFOBOX(text, caption);
    }

private:
    const data::DataHost& data_;
    fs::path scratch_;
};

// One event with one judge and two badge types. The fixture registers 225 and leaves 999 unknown,
// so exactly one exam can come of it: hence one message about 999 and the "0 von 1" of the refused
// write.
const char* const kEventFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ABZIMPORT>\r\n"
    "<Event number=\"S123456789\" name=\"Herbst\" datefrom=\"20260901\" dateto=\"20260902\">\r\n"
    "<RS>\r\n<Ref id=\"11\" firstname=\"Karl\" lastname=\"Kurz\" Lk=\"0\"/>\r\n</RS>\r\n"
    "<Abzs>\r\n<Abz id=\"225\" count=\"0\"/>\r\n<Abz id=\"999\" count=\"0\"/>\r\n</Abzs>\r\n"
    "</Event>\r\n</ABZIMPORT>\r\n";

class FederationFile : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        data::ABZEICHENTYP types(host->dataHost());
        EXPECT_TRUE(types.APPEND());
        // Stored with leading zeros to ten digits, while the file says id="225"; the import has to
        // bring the two forms together.
        EXPECT_TRUE(types.ID("0000000225"));
        EXPECT_TRUE(types.COMMIT());
        types.CLOSE();
    }

    // The new-event dialog reading `content` as the chosen file; the texts of the boxes shown.
    std::vector<std::string> readInDialog(const std::string& content, std::string& number, int& result)
    {
        const fs::path file = root() / "lv.xml";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the dialog opens it. Binary mode leaves the CR LF pairs untouched.
        std::ofstream(file, std::ios::binary) << content;
        gui::ScopedStandardDialogHooks dialogs(openHook([&](const gui::FileDialogRequest&) {
            return gui::FileDialogAnswer{true, file.string()};
        }));
        events::VANUMDLG dialog(nullptr, host->dataHost(), &reader);
        BoxRecorder boxes;
        dialog.LVIMPORT();
        number = dialog.CVANUM;
        result = dialog.dialogResult();
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes)
            texts.push_back(box.text);
        return texts;
    }

    // The host is asked for inside the lambda because this member is constructed before SetUp()
    // runs, when the fixture's host pointer is still empty.
    events::ExchangeFileReader reader{
        [this] { return std::make_unique<ReaderHost>(host->dataHost(), scratchFolder()); }};
};

TEST_F(FederationFile, NewEventAndItsExamsComeFromTheFile)
{
    std::string number;
    int result = 0;
    const auto texts = readInDialog(kEventFile, number, result);
    ASSERT_EQ(texts.size(), 1u);  // the badge type the data folder lacks
    EXPECT_NE(texts[0].find("Abzeichen 999 ist nicht bekannt."), std::string::npos);
    // Result 2 means that the dialog took the file over; the refused files further down are
    // checked for any other result.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(number, "S123456789");

    events::VERANSTALTUNG list(*host, nullptr);
    const std::uint32_t record = list.IMPORTXMLDB(number);
    ASSERT_GT(record, 0u);
    EXPECT_EQ(rt::AllTrim(eventField(record, "VANUM")), "S123456789");
    EXPECT_EQ(rt::AllTrim(eventField(record, "BEGINN")), "2026-09-01");
    data::PRSTAMM exams(host->dataHost());
    std::vector<std::string> imported;
    for (exams.GOTOP(); !exams.eof(); exams.SKIP(1))
        imported.push_back(exams.VANUM() + "/" + exams.PRNUM() + "/" + exams.ID() + "/" + exams.DATISO() +
                           "/" + rt::AllTrim(exams.RICHTER1()));
    // Event, exam number, badge, day and judge in one text. The day is the event's datefrom,
    // 20260901 written as 2026-09-01, and the judge is put together from firstname and lastname of
    // the Ref element. The list has one entry, so badge 999 left no exam behind.
    EXPECT_EQ(imported, std::vector<std::string>{"S123456789/001/0000000225/2026-09-01/Karl Kurz"});
}

// The exam table refuses the write: the event is there, and the message says that none of
// its exams is; the event is not offered for activation.
TEST_F(FederationFile, AnExamThatCannotBeWrittenIsToldWithWhatTheEventHolds)
{
    std::string number;
    int result = 0;
    readInDialog(kEventFile, number, result);
    ASSERT_EQ(result, 2);
    data::PRSTAMM(host->dataHost()).CLOSE();  // the exams table with its index, as the start leaves it
    FaultPlan faults;
    // The fault names the exams table alone, so the event can still be written to its own table,
    // and the message has to tell of an event without exams.
    faults.failEvery(rt::FileOp::Write, "APRSTAMM.DBF");
    events::VERANSTALTUNG list(*host, nullptr);
    BoxRecorder boxes;
    {
        // The block ends the fault before the table is read again below.
        rt::ScopedFaultInjector guard(faults);
        EXPECT_EQ(list.IMPORTXMLDB(number), 0u);
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Die Tabelle APRSTAMM.DBF"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find("Die Veranstaltung S123456789 wurde angelegt; 0 von 1 Pr\xFC"
                                       "fungen \xFC"
                                       "bernommen."),
              std::string::npos)
        << boxes.boxes[0].text;
    data::PRSTAMM exams(host->dataHost());
    for (exams.GOTOP(); !exams.eof(); exams.SKIP(1))
        EXPECT_NE(exams.VANUM(), "S123456789");
}

// An exams table that takes no writes is named before anything is written: no event is left
// without its exams.
TEST_F(FederationFile, AnExamsTableThatTakesNoWritesIsNamedBeforeTheEventIsWritten)
{
    std::string number;
    int result = 0;
    readInDialog(kEventFile, number, result);
    ASSERT_EQ(result, 2);
    data::PRSTAMM(host->dataHost()).CLOSE();  // the exams table with its index, as the start leaves it
    // Refuses the opening for writing, not a later write. That is what lets the import stop before
    // it has added the event, unlike in the test above.
    RefusedOpen readOnly("APRSTAMM.DBF", rt::FileOp::OpenForWrite);
    events::VERANSTALTUNG list(*host, nullptr);
    BoxRecorder boxes;
    {
        rt::ScopedFaultInjector guard(readOnly);
        EXPECT_EQ(list.IMPORTXMLDB(number), 0u);
    }
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].text,
              data::tableReadOnlyText("APRSTAMM.DBF: keine Berechtigung (Zugriff verweigert)"));
    data::VASTAMM events(host->dataHost());
    for (events.GOTOP(); !events.eof(); events.SKIP(1))
        EXPECT_NE(rt::AllTrim(events.VANUM()), "S123456789");
}

TEST_F(FederationFile, ARefusedFileIsToldInOneMessage)
{
    // Makes the unchanged file a duplicate for the first case. The other two cases fail for
    // reasons of their own, with this event still in the table.
    addEvent({{"VANUM", "S123456789"}});
    const auto withNumber = [](const std::string& replacement) {
        std::string content = kEventFile;
        // Ten is the length of S123456789; the number occurs once in the file, as the event's
        // attribute.
        content.replace(content.find("S123456789"), 10, replacement);
        return content;
    };
    const struct {
        const char* what;
        std::string content;
        std::string text;
    } cases[] = {
        {"number present", kEventFile, std::string(events::kNumberExistsText)},
        {"number naming a path", withNumber("..\\\\x"),
         std::string(data::kInvalidEventNumberMessage) +
             "\nDie Veranstaltungsdatei nennt die Veranstaltungsnummer \"..\\\\x\"; die Datei wurde abgewiesen, es "
             "wurde nichts \xFC" "bernommen. Bitte lassen Sie die Datei vom Landesverband berichtigen."},
        {"not an event file", "<HorseSport/>", std::string(events::kNoVelmFileText)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string number;
        int result = 0;
        // The whole list is compared, so a second box would fail the case as well as a wrong text.
        EXPECT_EQ(readInDialog(c.content, number, result), std::vector<std::string>{c.text});
        EXPECT_NE(result, 2);
    }
}

}  // namespace
}  // namespace velm::test
