// Every editable drop-down of Velm typed into and saved at once with Alt+S, as the office does:
// the save stores the entry the box shows (typed text as the entry it names, as the box's own
// completion shows it: "h" shows "herr"), refuses text that names no entry with a message
// naming the box, and keeps a stored value the list lacks while the user leaves the box alone.

#include "data/apr.h"
#include "data/landdb.h"
#include "data/lvb1.h"
#include "data/natfei.h"
#include "data/richterdb.h"
#include "data/vastamm.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/text.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "support/stored_by_other_program.h"
#include "support/focus_waits.h"
#include "toolkit/choice_boxes.h"
#include "velm_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velm::shell {
namespace {

using velm::test::BoxRecorder;

constexpr std::string_view kDropDownEvent = "S000000001";

// One editable drop-down in its window, opened on a record that stores `stored` in the box's
// field; the record's field is read back after the save.
class BoxUnderTest {
public:
    virtual ~BoxUnderTest() = default;
    virtual QWidget& window() = 0;
    virtual QComboBox* box() = 0;
    virtual std::string stored() = 0;  // the field as the table holds it now, without blanks
};

using Fields = std::vector<std::pair<std::string, std::string>>;

std::string joinedFields(const dbs::DbServer& server, const std::vector<std::string>& fields)
{
    std::string joined;
    for (const std::string& field : fields)
        joined += (&field == &fields.front() ? "" : "|") + rt::AllTrim(dbs::asText(server.FIELDGET(field)));
    return joined;
}

// The event dialog on the sample event, one of its boxes by page and name.
class EventChoice : public BoxUnderTest {
public:
    EventChoice(const data::DataHost& host, const std::filesystem::path& ini, int page, std::string control,
                const Fields& fields)
        : server_(host), page_(page), control_(std::move(control))
    {
        for (server_.GOTOP(); !server_.eof() && rt::AllTrim(server_.VANUM()) != kDropDownEvent;)
            server_.SKIP();
        EXPECT_FALSE(server_.eof());
        EXPECT_TRUE(server_.RLOCK());
        // Stored as another program may have stored them: a letter Windows-1252 lacks as its
        // stand-in.
        for (const auto& [field, value] : fields) {
            EXPECT_TRUE(server_.putCopiedField(server_.FIELDPOS(field), dbs::FieldValue(value)));
            fields_.push_back(field);
        }
        EXPECT_TRUE(server_.COMMIT());
        dialog_ = std::make_unique<events::STAMMTAB>(nullptr, host, ini);
        dialog_->SETUP(&server_, true, false);
        // The page of the box is the one in front, as the user sees it.
        dialog_->findChild<QTabWidget*>()->setCurrentIndex(page - 1);
    }
    QWidget& window() override { return *dialog_; }
    QComboBox* box() override { return dialog_->page(page_)->combo(control_); }
    std::string stored() override
    {
        EXPECT_TRUE(server_.COMMIT());
        return joinedFields(server_, {fields_.back()});
    }

private:
    data::VASTAMM server_;
    int page_;
    std::string control_;
    std::vector<std::string> fields_;
    std::unique_ptr<events::STAMMTAB> dialog_;
};

// The participant dialog on a participant of the sample event's first exam.
class ParticipantChoice : public BoxUnderTest {
public:
    ParticipantChoice(const data::DataHost& host, std::string control, const Fields& fields,
                      std::vector<std::string> readBack)
        : host_(host), control_(std::move(control)), readBack_(std::move(readBack))
    {
        data::APR results(host_);
        EXPECT_TRUE(results.APPEND());
        EXPECT_TRUE(results.VANUM(std::string(kDropDownEvent)) && results.PRNUM("001") && results.VNAME("Anna") &&
                    results.NNAME("Meier") && results.PLZ("12345") && results.ORT("Lindenhof") &&
                    results.GEBURT("1990-05-17") && results.VEREIN("Keine Vereinsmitgliedschaft") &&
                    results.VNUMMER("990001009") && results.SEX("W") && results.LAND("D-"));
        for (const auto& [field, value] : fields)
            EXPECT_TRUE(results.putCopiedField(results.FIELDPOS(field), dbs::FieldValue(value)));
        record_ = results.RECNO();
        EXPECT_TRUE(results.COMMIT() && results.UNLOCK());
        results.CLOSE();
        dialog_ = std::make_unique<persons::VAREITER>(nullptr, host_);
        dialog_->CPRNUMMER = "001";
        dialog_->CID = "0000000101";
        dialog_->SETUP(record_);
    }
    QWidget& window() override { return *dialog_; }
    QComboBox* box() override { return dialog_->findChild<QComboBox*>(gui::toQt(control_)); }
    std::string stored() override
    {
        data::APR results(host_, data::OpenArgs::forReading());
        results.GOTO(record_);
        return joinedFields(results, readBack_);
    }

private:
    const data::DataHost& host_;
    std::string control_;
    std::vector<std::string> readBack_;
    std::uint32_t record_ = 0;
    std::unique_ptr<persons::VAREITER> dialog_;
};

class DropDownChoices : public VelmWindows {};

struct BoxRow {
    const char* window;  // as forEachDialog names it
    const char* control;
    const char* name;  // as the refusal names the box
    std::function<std::unique_ptr<BoxUnderTest>(DropDownChoices&, const data::DataHost&, std::string_view)> open;
};

struct Typing {
    const char* what;
    const char* before;  // the field as stored when the window opens
    const char* typed;   // over the whole text of the box; "" empties it, nullptr leaves it alone
    std::optional<const char*> saved;  // none: the save is refused
};

// clang-format off
const Typing kTypings[] = {
    {"a first letter, completed by the box",   "W", "h",       "M"},
    {"a first letter in capitals",             "M", "D",       "W"},
    {"the whole entry in small letters",       "W", "herr",    "M"},
    {"an entry between blanks",                "M", " Dame ",  "W"},
    {"a text of no entry",                     "M", "Xyz",     std::nullopt},
    {"a letter no entry begins with",          "W", "q",       std::nullopt},
    {"the box emptied",                        "M", "",        ""},
    {"a stored value the list lacks, untouched", "X", nullptr, "X"},
    {"a blank stored, untouched",              "",  nullptr,   ""},
    {"a listed value, untouched",              "M", nullptr,   "M"},
};
// clang-format on

std::vector<BoxRow> boxRows(const std::filesystem::path& ini)
{
    const auto eventPage = [ini](int page) {
        return [ini, page](DropDownChoices&, const data::DataHost& host, std::string_view stored) {
            const Fields sex{{page == 4 ? "ASEX" : "LSEX", std::string(stored)}};
            return std::unique_ptr<BoxUnderTest>(std::make_unique<EventChoice>(host, ini, page, "ODCSEX", sex));
        };
    };
    return {
        {"Teilnehmerdaten", "SEX", "Sex",
         [](DropDownChoices&, const data::DataHost& host, std::string_view stored) {
             const Fields sex{{"SEX", std::string(stored)}};
             return std::unique_ptr<BoxUnderTest>(std::make_unique<ParticipantChoice>(host, "SEX", sex,
                                                                                       std::vector<std::string>{"SEX"}));
         }},
        {"Veranstaltung Stammdaten", "ODCSEX", "Sex (Ansprechpartner)", eventPage(4)},
        {"Veranstaltung Stammdaten", "ODCSEX", "Sex (Lehrgangsleiter)", eventPage(5)},
    };
}

// The rows above are every editable drop-down the program builds, and none lets typing add an
// entry to its list.
TEST_F(DropDownChoices, TheSweepHoldsEveryEditableDropDown)
{
    std::vector<std::string> editable;
    const auto collect = [&](std::string_view window, QWidget& widget) {
        for (QComboBox* box : widget.findChildren<QComboBox*>()) {
            if (!box->isEditable())
                continue;
            editable.push_back(std::string(window) + "/" + box->objectName().toStdString());
            EXPECT_EQ(box->insertPolicy(), QComboBox::NoInsert) << editable.back();
        }
    };
    forEachDialog(collect);
    forEachResultWindow(collect);
    collect("Hauptfenster", *window);
    std::vector<std::string> swept;
    for (const BoxRow& row : boxRows(programFolder() / "Velm.ini"))
        swept.push_back(std::string(row.window) + "/" + row.control);
    std::ranges::sort(editable);
    std::ranges::sort(swept);
    EXPECT_EQ(editable, swept);
}

TEST_F(DropDownChoices, AltSStoresTheEntryTheBoxShowsOrRefusesTextOfNoEntry)
{
    const data::FixedDataHost host(dataFolder(), std::string(kDropDownEvent));
    for (const BoxRow& row : boxRows(programFolder() / "Velm.ini")) {
        for (const Typing& typing : kTypings) {
            SCOPED_TRACE(std::string(row.name) + ": " + typing.what);
            BoxRecorder boxes;
            std::unique_ptr<BoxUnderTest> form = row.open(*this, host, typing.before);
            QWidget& dialog = form->window();
            QComboBox* box = form->box();
            dialog.show();
            dialog.activateWindow();
            ASSERT_TRUE(test::becomesActive(&dialog));
            gui::focusControl(box);
            gui::processPendingEvents();
            if (typing.typed) {
                box->lineEdit()->selectAll();
                if (*typing.typed)
                    QTest::keyClicks(box, QString::fromLatin1(typing.typed));
                else
                    QTest::keyClick(box, Qt::Key_Delete);
            }
            // The button's letter presses it a moment later, as a click on it would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible() || !boxes.boxes.empty(); }));
            if (typing.saved) {
                EXPECT_FALSE(dialog.isVisible());
                EXPECT_EQ(boxes.captionsAndTexts(), "");
                EXPECT_EQ(form->stored(), *typing.saved);
            } else {
                const std::string refusal = toolkit::unlistedChoiceText(row.name, rt::AllTrim(typing.typed));
                EXPECT_EQ(boxes.captionsAndTexts(), "Stop !: " + refusal + "\n");
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_TRUE(test::focusComesTo(box));
                EXPECT_EQ(form->stored(), typing.before);
            }
            dialog.close();
        }
    }
}

// --- Every drop-down that loads a stored value shows that value, and a save that leaves the
// box alone stores it again: an entry of the list, a value the list lacks, a blank. ---

// The text a box shows: an editable box its text, a drop-down list its entry or, without
// one, the greyed text in its place.
std::string shownText(const QComboBox* box)
{
    const QString shown = box->isEditable()         ? box->currentText()
                          : box->currentIndex() >= 0 ? box->itemText(box->currentIndex())
                                                     : box->placeholderText();
    return rt::RTrim(gui::fromQt(shown));
}

// "Yıldız" as the table layer reads it from a code-page-850 table another program wrote:
// with stand-ins for the dotless i.
std::string heldYildiz()
{
    return rt::convert(test::kYildizOem850, rt::CodePage::Oem850, rt::CodePage::Windows1252);
}

// Appends a row to a reference table, its texts stored as another program may have stored
// them (a letter Windows-1252 lacks as its stand-in).
void appendReference(dbs::DbServer& table, const Fields& fields)
{
    EXPECT_EQ(table.codePage(), rt::CodePage::Oem850);
    EXPECT_TRUE(table.APPEND());
    for (const auto& [field, value] : fields)
        EXPECT_TRUE(table.putCopiedField(table.FIELDPOS(field), dbs::FieldValue(value))) << field;
    EXPECT_TRUE(table.COMMIT() && table.UNLOCK());
}

// The listed values the boxes choose from: countries, federations and nations, each with one
// that another program named "Yıldız".
void fillReferenceTables(const data::DataHost& host, const std::filesystem::path& folder)
{
    data::LANDDB countries(host);
    appendReference(countries, {{"LAND", "Deutschland"}, {"KURZ", "D-"}});
    appendReference(countries, {{"LAND", "\xD6sterreich"}, {"KURZ", "A-"}});
    appendReference(countries, {{"LAND", heldYildiz()}, {"KURZ", "TR"}});
    data::LVB1 federations(host);
    appendReference(federations, {{"KVSCHL", "27"}, {"VSCHL", "2700000"}, {"VBNAME", "Hannover"}});
    appendReference(federations, {{"KVSCHL", "28"}, {"VSCHL", "2800000"}, {"VBNAME", heldYildiz()}});
    static const dbs::TableLayout nations{"NF.DBF", {{"NAT_CODE", 'C', 3, 0}, {"NAT_TXT", 'C', 30, 0}}, {}};
    EXPECT_TRUE(dbs::ensureTable(folder / "NF.DBF", nations));
    data::NATFEI nationTable(host);
    appendReference(nationTable, {{"NAT_CODE", "AUT"}, {"NAT_TXT", "\xD6sterreich"}});
    appendReference(nationTable, {{"NAT_CODE", "TUR"}, {"NAT_TXT", heldYildiz()}});
}

// The judge dialog on a judge of the archive.
class JudgeNation : public BoxUnderTest {
public:
    JudgeNation(const data::DataHost& host, std::string_view nation) : host_(host)
    {
        data::RICHTERDB judges(host_);
        EXPECT_TRUE(judges.APPEND());
        const std::string number = "000000" + std::to_string(judges.RECNO() % 10);
        EXPECT_TRUE(judges.PNR(number) && judges.NNAME("Richter") && judges.VNAME("Rita") &&
                    judges.FIELDPUT("NF", dbs::FieldValue(std::string(nation))));
        record_ = judges.RECNO();
        EXPECT_TRUE(judges.COMMIT() && judges.UNLOCK());
        judges.CLOSE();
        data::RICHTERDB archive(host_, data::OpenArgs::forReading());
        archive.GOTO(record_);
        dialog_ = std::make_unique<persons::RICHTERDATEN>(nullptr, host_);
        EXPECT_TRUE(dialog_->SETDATA(false, archive));
    }
    QWidget& window() override { return *dialog_; }
    QComboBox* box() override { return dialog_->nationBox(); }
    std::string stored() override
    {
        data::RICHTERDB judges(host_, data::OpenArgs::forReading());
        judges.GOTO(record_);
        return joinedFields(judges, {"NF"});
    }

private:
    const data::DataHost& host_;
    std::uint32_t record_ = 0;
    std::unique_ptr<persons::RICHTERDATEN> dialog_;
};

// The exam dialog on the sample event's first exam, one of its judge slots; the event's
// list of judges as the main window read it.
class ExamJudge : public BoxUnderTest {
public:
    ExamJudge(VELMSHELLWINDOW& window, const data::DataHost& host, int slot, std::string_view name,
              std::string_view number, std::vector<JudgeEntry> listed)
        : host_(host), slot_(std::to_string(slot)), examHost_(window)
    {
        data::PRSTAMM exams(host_);
        for (exams.GOTOP(); !exams.eof() && rt::AllTrim(exams.PRNUM()) != "001";)
            exams.SKIP();
        EXPECT_FALSE(exams.eof());
        record_ = exams.RECNO();
        EXPECT_TRUE(exams.RLOCK());
        EXPECT_TRUE(exams.DATUM(rt::today()) &&
                    exams.putCopiedField(exams.FIELDPOS("RICHTER" + slot_), dbs::FieldValue(std::string(name))) &&
                    exams.FIELDPUT("RIRPNR" + slot_, dbs::FieldValue(std::string(number))) && exams.COMMIT() &&
                    exams.UNLOCK());
        // The event has its LK (exam 002 names him): the save asks nothing.
        for (exams.GOTOP(); !exams.eof() && rt::AllTrim(exams.PRNUM()) != "002";)
            exams.SKIP();
        EXPECT_TRUE(!exams.eof() && exams.RLOCK());
        EXPECT_TRUE(exams.RICHTER2("Lars Lk") && exams.RIRPNR2("7000001") && exams.COMMIT() &&
                    exams.UNLOCK());
        exams.CLOSE();
        window._ARICHTERVA = std::move(listed);
        dialog_ = std::make_unique<exams::PRSTAMMDAT>(nullptr, examHost_);
        EXPECT_TRUE(dialog_->SETDATAEDIT(record_));
    }
    QWidget& window() override { return *dialog_; }
    QComboBox* box() override { return dialog_->findChild<QComboBox*>(gui::toQt("RICHTER" + slot_)); }
    std::string stored() override
    {
        data::PRSTAMM exams(host_, data::OpenArgs::forReading());
        exams.GOTO(record_);
        return joinedFields(exams, {"RICHTER" + slot_, "RIRPNR" + slot_});
    }

private:
    const data::DataHost& host_;
    std::string slot_;
    ShellExamHost examHost_;
    std::uint32_t record_ = 0;
    std::unique_ptr<exams::PRSTAMMDAT> dialog_;
};

using Opener = std::function<std::unique_ptr<BoxUnderTest>(VELMSHELLWINDOW&, const data::DataHost&,
                                                           const std::filesystem::path& ini)>;

Opener eventBox(int page, const char* control, Fields fields)
{
    return [=](VELMSHELLWINDOW&, const data::DataHost& host, const std::filesystem::path& ini) {
        return std::unique_ptr<BoxUnderTest>(std::make_unique<EventChoice>(host, ini, page, control, fields));
    };
}
Opener participantBox(const char* control, Fields fields, std::vector<std::string> readBack)
{
    return [=](VELMSHELLWINDOW&, const data::DataHost& host, const std::filesystem::path&) {
        return std::unique_ptr<BoxUnderTest>(std::make_unique<ParticipantChoice>(host, control, fields, readBack));
    };
}
Opener judgeNation(const char* nation)
{
    return [=](VELMSHELLWINDOW&, const data::DataHost& host, const std::filesystem::path&) {
        return std::unique_ptr<BoxUnderTest>(std::make_unique<JudgeNation>(host, nation));
    };
}
Opener examJudge(int slot, std::string name, std::string number, std::vector<JudgeEntry> listed)
{
    return [=](VELMSHELLWINDOW& window, const data::DataHost& host, const std::filesystem::path&) {
        return std::unique_ptr<BoxUnderTest>(std::make_unique<ExamJudge>(window, host, slot, name, number, listed));
    };
}

struct LoadedBox {
    const char* what;  // window, box and the stored case
    Opener open;
    const char* shown;                 // the text the box shows after loading
    std::optional<const char*> saved;  // the fields after Alt+S; none: the save is refused
};

const std::vector<JudgeEntry> kEventJudges{{"Anna Richter", "1234567"}, {"Lars Lk", "7000001"}};

const std::vector<LoadedBox>& loadedBoxes()
{
    // clang-format off
    static const std::vector<LoadedBox> rows{
        {"Landesverband, key listed (the name as the list writes it)",
         eventBox(1, "ODCLVBOX", {{"LVBNUM", "2700000"}, {"LVBNAME", "[27]-Alt"}}), "[27]-Hannover", "[27]-Hannover"},
        {"Landesverband, key not listed (the sample event's)",
         eventBox(1, "ODCLVBOX", {{"LVBNUM", "2799999"}, {"LVBNAME", "TestVB - Bitte neu w\xE4hlen"}}),
         "TestVB - Bitte neu w\xE4hlen", "TestVB - Bitte neu w\xE4hlen"},
        {"Landesverband, key not listed, name blank",
         eventBox(1, "ODCLVBOX", {{"LVBNUM", "2799999"}, {"LVBNAME", ""}}), "", ""},
        {"Land (venue), listed", eventBox(1, "ODCOLAND", {{"OLAND", "A-"}}), "\xD6sterreich", "A-"},
        {"Land (venue), not listed", eventBox(1, "ODCOLAND", {{"OLAND", "ZZ"}}), "ZZ", "ZZ"},
        {"Land (venue), blank", eventBox(1, "ODCOLAND", {{"OLAND", ""}}), "", ""},
        {"Land (invoice), listed", eventBox(3, "ODCRLAND", {{"RLAND", "D-"}}), "Deutschland", "D-"},
        {"Land (invoice), not listed", eventBox(3, "ODCRLAND", {{"RLAND", "CH"}}), "CH", "CH"},
        {"Land (invoice), blank", eventBox(3, "ODCRLAND", {{"RLAND", ""}}), "", ""},
        {"Sex (contact person), listed", eventBox(4, "ODCSEX", {{"ASEX", "M"}}), "Herr", "M"},
        {"Sex (contact person), not listed", eventBox(4, "ODCSEX", {{"ASEX", "X"}}), "X", "X"},
        {"Sex (course leader), blank", eventBox(5, "ODCSEX", {{"LSEX", ""}}), "", ""},
        {"participant's Land, listed", participantBox("LAND", {{"LAND", "A-"}}, {"LAND"}), "\xD6sterreich", "A-"},
        {"participant's Land, not listed", participantBox("LAND", {{"LAND", "ZZ"}}, {"LAND"}), "ZZ", "ZZ"},
        {"participant's Land, blank", participantBox("LAND", {{"LAND", ""}}, {"LAND"}), "", ""},
        {"participant's Sex, listed", participantBox("SEX", {{"SEX", "W"}}, {"SEX"}), "Dame", "W"},
        {"participant's club, by its key",
         participantBox("VEREINNAME", {{"VEREIN", "RV Lindenhof"}, {"VNUMMER", "123456789"}}, {"VEREIN", "VNUMMER"}),
         "RV Lindenhof", "RV Lindenhof|123456789"},
        {"participant's club, without a key and not listed",
         participantBox("VEREINNAME", {{"VEREIN", "RV Ohne Nummer"}, {"VNUMMER", ""}}, {"VEREIN", "VNUMMER"}),
         "RV Ohne Nummer", "RV Ohne Nummer|"},
        {"participant's club, blank (a club must be chosen)",
         participantBox("VEREINNAME", {{"VEREIN", ""}, {"VNUMMER", ""}}, {"VEREIN", "VNUMMER"}),
         " Bitte einen Verein ausw\xE4hlen--->", std::nullopt},
        {"judge's NF, listed", judgeNation("AUT"), "\xD6sterreich", "AUT"},
        {"judge's NF, not listed", judgeNation("XYZ"), "XYZ", "XYZ"},
        {"judge's NF, blank", judgeNation(""), "---", ""},
        {"exam's Richter1, listed", examJudge(1, "Anna Richter", "1234567", kEventJudges), "Anna Richter",
         "Anna Richter|1234567"},
        {"exam's Richter1, not in the event's list (another station's)",
         examJudge(1, "Bert Neu", "7654321", kEventJudges), "Bert Neu", "Bert Neu|7654321"},
        {"exam's Richter1, without a number", examJudge(1, "Carla Ohne", "", kEventJudges), "Carla Ohne",
         "Carla Ohne|"},
        {"exam's Richter3, blank", examJudge(3, "", "", kEventJudges), "", "|"},
    };
    // clang-format on
    return rows;
}

TEST_F(DropDownChoices, EveryBoxShowsTheValueItLoadedAndAnUntouchedSaveStoresIt)
{
    const data::FixedDataHost host(dataFolder(), std::string(kDropDownEvent));
    fillReferenceTables(host, dataFolder());
    for (const LoadedBox& row : loadedBoxes()) {
        SCOPED_TRACE(row.what);
        BoxRecorder boxes;
        std::unique_ptr<BoxUnderTest> form = row.open(*window, host, programFolder() / "Velm.ini");
        QWidget& dialog = form->window();
        QComboBox* box = form->box();
        ASSERT_NE(box, nullptr);
        const std::string before = form->stored();
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(test::becomesActive(&dialog));
        EXPECT_EQ(shownText(box), row.shown);
        gui::focusControl(box);
        gui::processPendingEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible() || !boxes.boxes.empty(); }));
        if (row.saved) {
            EXPECT_FALSE(dialog.isVisible()) << boxes.captionsAndTexts();
            EXPECT_EQ(form->stored(), *row.saved);
        } else {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_FALSE(boxes.boxes.empty());
            EXPECT_EQ(form->stored(), before);
        }
        dialog.close();
    }
}

// --- A box whose entry or stored value another program wrote with a letter Windows-1252
// lacks (the dotless i of "Yıldız" in a code-page-850 table) shows that letter, and a save
// that leaves the box alone stores the value as the table held it. ---

// The text a box shows, as UTF-8.
std::string shownUtf8(const QComboBox* box)
{
    const QString shown = box->isEditable()         ? box->currentText()
                          : box->currentIndex() >= 0 ? box->itemText(box->currentIndex())
                                                     : box->placeholderText();
    return rt::RTrim(shown.toStdString());
}

TEST_F(DropDownChoices, EveryBoxShowsTheLettersItsTablesHoldAndAnUntouchedSaveStoresThemAsHeld)
{
    const data::FixedDataHost host(dataFolder(), std::string(kDropDownEvent));
    fillReferenceTables(host, dataFolder());
    const std::string held = heldYildiz();
    const std::string shown(test::kYildizUtf8);
    // The event's judges as the main window read them from the exams table.
    const std::vector<JudgeEntry> listed{{"Anna Richter", "1234567"},
                                         {held, "1234568", dbs::TextSource{rt::CodePage::Oem850, 1}}};
    struct HeldBox {
        const char* what;
        Opener open;
        std::string shown;  // UTF-8
        std::string saved;  // program text
    };
    const HeldBox rows[] = {
        {"Landesverband, listed", eventBox(1, "ODCLVBOX", {{"LVBNUM", "2800000"}, {"LVBNAME", "[28]-" + held}}),
         "[28]-" + shown, "[28]-" + held},
        {"Landesverband, not listed", eventBox(1, "ODCLVBOX", {{"LVBNUM", "2799999"}, {"LVBNAME", held}}), shown,
         held},
        {"Land (venue), listed", eventBox(1, "ODCOLAND", {{"OLAND", "TR"}}), shown, "TR"},
        {"Land (invoice), listed", eventBox(3, "ODCRLAND", {{"RLAND", "TR"}}), shown, "TR"},
        {"participant's Land, listed", participantBox("LAND", {{"LAND", "TR"}}, {"LAND"}), shown, "TR"},
        {"participant's club, by its key",
         participantBox("VEREINNAME", {{"VEREIN", held}, {"VNUMMER", "123456789"}}, {"VEREIN", "VNUMMER"}), shown,
         held + "|123456789"},
        {"participant's club, without a key and not listed",
         participantBox("VEREINNAME", {{"VEREIN", "RV " + held}, {"VNUMMER", ""}}, {"VEREIN", "VNUMMER"}),
         "RV " + shown, "RV " + held + "|"},
        {"judge's NF, listed", judgeNation("TUR"), shown, "TUR"},
        {"exam's Richter1, listed", examJudge(1, held, "1234568", listed), shown, held + "|1234568"},
        {"exam's Richter1, not in the event's list", examJudge(1, held, "7654321", listed), shown,
         held + "|7654321"},
    };
    for (const HeldBox& row : rows) {
        SCOPED_TRACE(row.what);
        BoxRecorder boxes;
        std::unique_ptr<BoxUnderTest> form = row.open(*window, host, programFolder() / "Velm.ini");
        QWidget& dialog = form->window();
        QComboBox* box = form->box();
        ASSERT_NE(box, nullptr);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(test::becomesActive(&dialog));
        EXPECT_EQ(shownUtf8(box), row.shown);
        gui::focusControl(box);
        gui::processPendingEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible() || !boxes.boxes.empty(); }));
        EXPECT_FALSE(dialog.isVisible()) << boxes.captionsAndTexts();
        EXPECT_EQ(form->stored(), row.saved);
        dialog.close();
    }
}

}  // namespace
}  // namespace velm::shell
