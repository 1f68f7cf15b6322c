// Every editable drop-down of Velm typed into and saved at once with Alt+S, as the office does:
// the save stores the entry the box shows (typed text as the entry it names, as the box's own
// completion shows it: "h" shows "herr"), refuses text that names no entry with a message
// naming the box, and keeps a stored value the list lacks while the user leaves the box alone.

#include "data/apr.h"
#include "data/vastamm.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "toolkit/choice_boxes.h"
#include "velm_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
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

// The participant dialog on a participant of the sample event's first exam.
class ParticipantSex : public BoxUnderTest {
public:
    ParticipantSex(const data::DataHost& host, std::string_view sex) : host_(host)
    {
        data::APR results(host_);
        EXPECT_TRUE(results.APPEND());
        EXPECT_TRUE(results.VANUM(std::string(kDropDownEvent)) && results.PRNUM("001") && results.VNAME("Anna") &&
                    results.NNAME("Meier") && results.PLZ("12345") && results.ORT("Lindenhof") &&
                    results.GEBURT("1990-05-17") && results.VEREIN("Keine Vereinsmitgliedschaft") &&
                    results.VNUMMER("990001009") && results.SEX(std::string(sex)));
        record_ = results.RECNO();
        EXPECT_TRUE(results.COMMIT() && results.UNLOCK());
        results.CLOSE();
        dialog_ = std::make_unique<persons::VAREITER>(nullptr, host_);
        dialog_->CPRNUMMER = "001";
        dialog_->CID = "0000000101";
        dialog_->SETUP(record_);
    }
    QWidget& window() override { return *dialog_; }
    QComboBox* box() override { return dialog_->sexBox(); }
    std::string stored() override
    {
        data::APR results(host_, data::OpenArgs::forReading());
        results.GOTO(record_);
        return rt::AllTrim(results.SEX());
    }

private:
    const data::DataHost& host_;
    std::uint32_t record_ = 0;
    std::unique_ptr<persons::VAREITER> dialog_;
};

// The event dialog on the sample event, its contact person's or course leader's sex box; the
// event list's opener holds the record's lock and commits after the dialog.
class EventSex : public BoxUnderTest {
public:
    EventSex(const data::DataHost& host, const std::filesystem::path& ini, int page, std::string_view sex)
        : server_(host), page_(page), field_(page == 4 ? "ASEX" : "LSEX")
    {
        for (server_.GOTOP(); !server_.eof() && rt::AllTrim(server_.VANUM()) != kDropDownEvent;)
            server_.SKIP();
        EXPECT_FALSE(server_.eof());
        EXPECT_TRUE(server_.RLOCK());
        EXPECT_TRUE(server_.FIELDPUT(field_, dbs::FieldValue(std::string(sex))) && server_.COMMIT());
        dialog_ = std::make_unique<events::STAMMTAB>(nullptr, host, ini);
        dialog_->SETUP(&server_, true, false);
        // The event's own checks pass: a federation key and a Betriebsnummer.
        dialog_->page(1)->setText("ODCLVBNUM", "2700000");
        dialog_->page(1)->setText("ODCBTRNUM", "12345");
    }
    QWidget& window() override { return *dialog_; }
    QComboBox* box() override { return dialog_->page(page_)->combo("ODCSEX"); }
    std::string stored() override
    {
        EXPECT_TRUE(server_.COMMIT());
        return rt::AllTrim(dbs::asText(server_.FIELDGET(field_)));
    }

private:
    data::VASTAMM server_;
    int page_;
    std::string field_;
    std::unique_ptr<events::STAMMTAB> dialog_;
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
            return std::unique_ptr<BoxUnderTest>(std::make_unique<EventSex>(host, ini, page, stored));
        };
    };
    return {
        {"Teilnehmerdaten", "SEX", "Sex",
         [](DropDownChoices&, const data::DataHost& host, std::string_view stored) {
             return std::unique_ptr<BoxUnderTest>(std::make_unique<ParticipantSex>(host, stored));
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
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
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
                EXPECT_EQ(QApplication::focusWidget(), box);
                EXPECT_EQ(form->stored(), typing.before);
            }
            dialog.close();
        }
    }
}

}  // namespace
}  // namespace velm::shell
