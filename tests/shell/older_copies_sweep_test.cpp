// A window writes what it read earlier: the form of a judge, a participant or a club read
// when it opened, the person taken over from the archive, the look for that person in the
// exam before the save waited for the exam. Each case changes the source in
// between (at another station, or in another exam's form) and then lets the window write as
// the user does: typing where its form takes typing, ticking, "Speichern" where shown.
// Afterwards the tables hold the newer values: the older copy never goes back over them, and
// where the later write is refused, a box says why.

#include "data/apr.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "data/scrambler.h"
#include "data/tarchiv.h"
#include "data/ve.h"
#include "persons/club_archive.h"
#include "persons/judge_dialog.h"
#include "persons/participant_dialog.h"
#include "platform/gui/date_field.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "support/case_names.h"
#include "support/table_rows.h"
#include "velm_windows.h"

#include <gmock/gmock.h>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace velm::shell {
namespace {

using ::testing::HasSubstr;
using velm::test::BoxRecorder;

constexpr const char* kEvent = "S000000001";
constexpr const char* kIna = "2025010100000000042";

class OlderCopies;

struct OlderCopyCase {
    const char* source;   // what a window read earlier
    const char* between;  // what changes it before the window writes
    // Opens the windows, changes the source in between and lets the windows write.
    std::function<void(OlderCopies& t)> run;
    // What the tables hold afterwards, and what the boxes said.
    std::function<void(OlderCopies& t, const BoxRecorder& boxes)> stored;
};

void PrintTo(const OlderCopyCase& c, std::ostream* out)
{
    *out << c.source << " / " << c.between;
}

class OlderCopies : public VelmWindows, public ::testing::WithParamInterface<OlderCopyCase> {
public:
    const data::FixedDataHost& tables() const { return tables_; }
    QWidget* owner() const { return window.get(); }
    std::filesystem::path folder() const { return dataFolder(); }
    std::uint32_t examRecord(std::string_view number) { return test::examRecordOf(tables_, number); }

    template <class Server>
    std::uint32_t add(const std::map<std::string, std::string>& fields)
    {
        return test::appendRow<Server>(tables_, fields);
    }

    template <class Server>
    std::string stored(std::uint32_t record, std::string_view field)
    {
        return test::storedText<Server>(tables_, record, field);
    }

    // The judge dialog as a station's judge archive opens it on `record`.
    std::unique_ptr<persons::RICHTERDATEN> judgeDialog(std::uint32_t record)
    {
        data::RICHTERDB archive(tables_, data::OpenArgs::forReading());
        EXPECT_TRUE(archive.GOTO(record));
        auto dialog = std::make_unique<persons::RICHTERDATEN>(window.get(), tables_);
        EXPECT_TRUE(dialog->SETDATA(false, archive));
        return dialog;
    }

    // The participant dialog as a result window opens it: on a stored participant of `exam`,
    // or with 0 on a new one.
    std::unique_ptr<persons::VAREITER> participantDialog(std::uint32_t record, const char* exam)
    {
        auto dialog = std::make_unique<persons::VAREITER>(window.get(), tables_);
        dialog->CPRNUMMER = exam;
        dialog->CID = exam == std::string("001") ? "0000000101" : "0000000225";
        dialog->SETUP(record);
        return dialog;
    }

    // Ina Probe in the archive and as a participant of exam 001 (and 002), with her old address.
    void inaInExams(bool alsoInExam2 = true)
    {
        ina_ = add<data::TARCHIV>(inaFields());
        auto row = inaFields();
        row.erase("ID");
        row["TID"] = kIna;
        row["VANUM"] = kEvent;
        row["PRNUM"] = "001";
        inExam1_ = add<data::APR>(row);
        row["PRNUM"] = "002";
        if (alsoInExam2)
            inExam2_ = add<data::APR>(row);
    }
    std::uint32_t ina() const { return ina_; }
    std::uint32_t inExam1() const { return inExam1_; }
    std::uint32_t inExam2() const { return inExam2_; }

    // Ina's address, and her birth date mistyped before, as the office changes them in exam
    // 001's form.
    static void newAddress(QWidget& form)
    {
        type(form, "STRA", "Neue Str. 5");
        type(form, "TELEFON1", "0221 777");
        auto* birth = form.findChild<gui::DateField*>("GEBURTSTAG");
        ASSERT_NE(birth, nullptr);
        birth->setDate(QDate(1990, 2, 2));
    }
    void expectNewAddress()
    {
        EXPECT_EQ(stored<data::TARCHIV>(ina_, "STRASSE"), "Neue Str. 5");
        EXPECT_EQ(stored<data::TARCHIV>(ina_, "TELEFON"), "0221 777");
        EXPECT_EQ(stored<data::TARCHIV>(ina_, "GEBURT"), "1990-02-02");
        EXPECT_EQ(stored<data::TARCHIV>(ina_, "ORT"), "Lindenhof");
    }

    // What the user can do in a form: type into an edit that takes typing, tick a box that
    // takes a tick, press "Speichern" while the form offers it.
    static void type(QWidget& form, const char* name, const char* text)
    {
        auto* edit = form.findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        if (!edit->isReadOnly() && edit->isEnabled())
            edit->setText(gui::toQt(text));
    }
    static void tick(QWidget& form, const char* name)
    {
        auto* box = form.findChild<QCheckBox*>(name);
        ASSERT_NE(box, nullptr) << name;
        if (box->isEnabled())
            box->setChecked(true);
    }
    static void save(QWidget& form)
    {
        auto* button = form.findChild<QPushButton*>("SPEICHERN");
        ASSERT_NE(button, nullptr);
        if (!button->isHidden() && button->isEnabled())
            button->click();
    }
    // The archive person changed at the other station since the form was filled: the save asks
    // whose values count, "Ja" shows the archive's in the form and stores nothing, and the next
    // save stores the form on top of what the archive holds now.
    static void saveAfterTheArchiveChanged(QWidget& form, const std::function<void()>& thenType = {})
    {
        {
            BoxRecorder yes([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::Yes; });
            save(form);
            EXPECT_EQ(yes.boxes.size(), 1u) << "the save asks once";
        }
        if (thenType)
            thenType();
        save(form);
    }

private:
    static std::map<std::string, std::string> inaFields()
    {
        return {{"ID", kIna},
                {"VNAME", "Ina"},
                {"NNAME", "Probe"},
                {"SUCHNAME", "PROBEINA"},
                {"SEX", "W"},
                {"STRASSE", "Alte Str. 1"},
                {"PLZ", "12345"},
                {"ORT", "Lindenhof"},
                {"LAND", "D"},
                {"GEBURT", "1990-02-01"},
                {"VEREIN", "Keine Vereinsmitgliedschaft"},
                {"VNUMMER", "990001009"}};
    }

    data::FixedDataHost tables_{dataFolder(), kEvent};
    std::uint32_t ina_ = 0;
    std::uint32_t inExam1_ = 0;
    std::uint32_t inExam2_ = 0;
};

const OlderCopyCase kCases[] = {
    {"Richter", "zwei Stationen, die zweite speichert FEI-ID, Rolle und Qualifikation, dann die erste ein Telefon",
     [](OlderCopies& t) {
         const std::uint32_t bert = t.add<data::RICHTERDB>(
             {{"PNR", "0000007"}, {"NNAME", "Richterb"}, {"VNAME", "Bert"}, {"SUCHNAME", "RICHTERB"}, {"SEX", "1"}});
         auto first = t.judgeDialog(bert);
         auto second = t.judgeDialog(bert);
         OlderCopies::type(*second, "FEI_ID", "10012345");
         OlderCopies::tick(*second, "RI");
         OlderCopies::type(*second, "QUAL1", "Dressur S");
         OlderCopies::save(*second);
         OlderCopies::type(*first, "TEL1", "0221 555");
         OlderCopies::save(*first);
         EXPECT_EQ(first->dialogResult(), 1);
         second.reset();
         first.reset();
         // Once the first station has saved, the second opens him again and saves its values.
         auto again = t.judgeDialog(bert);
         OlderCopies::type(*again, "FEI_ID", "10012345");
         OlderCopies::tick(*again, "RI");
         OlderCopies::type(*again, "QUAL1", "Dressur S");
         OlderCopies::save(*again);
         EXPECT_EQ(again->dialogResult(), 1);
     },
     [](OlderCopies& t, const BoxRecorder& boxes) {
         EXPECT_THAT(boxes.captionsAndTexts(), HasSubstr(std::string(persons::kJudgeHeldText)));
         EXPECT_EQ(data::DECODESTR(t.stored<data::RICHTERDB>(1, "TEL1")), "0221 555");
         EXPECT_EQ(t.stored<data::RICHTERDB>(1, "FEI_ID"), "10012345");
         EXPECT_EQ(t.stored<data::RICHTERDB>(1, "RI"), "R");
         EXPECT_EQ(t.stored<data::RICHTERDB>(1, "R_QUAL"), "Dressur S");
         EXPECT_EQ(t.stored<data::RICHTERDB>(1, "NNAME"), "Richterb");
     }},
    {"Teilnehmer", "zwei Stationen, die zweite tippt ein Telefon, dann speichert die erste die Anschrift",
     [](OlderCopies& t) {
         t.inaInExams(false);
         auto first = t.participantDialog(t.inExam1(), "001");
         auto second = t.participantDialog(t.inExam1(), "001");
         OlderCopies::type(*second, "TELEFON1", "0171 999");
         OlderCopies::save(*second);
         EXPECT_EQ(second->dialogResult(), 0);
         OlderCopies::type(*first, "STRA", "Neue Str. 5");
         OlderCopies::save(*first);
         EXPECT_EQ(first->dialogResult(), static_cast<int>(t.inExam1()));
     },
     [](OlderCopies& t, const BoxRecorder& boxes) {
         EXPECT_THAT(boxes.captionsAndTexts(), HasSubstr("Der Datensatz ist in Bearbeitung"));
         EXPECT_EQ(t.stored<data::APR>(t.inExam1(), "STRASSE"), "Neue Str. 5");
         EXPECT_EQ(t.stored<data::APR>(t.inExam1(), "TELEFON"), "");
         EXPECT_EQ(t.stored<data::TARCHIV>(t.ina(), "STRASSE"), "Neue Str. 5");
     }},
    {"Archivperson", "Anschrift in Pr\xFC" "fung 001 gespeichert, danach nur das Pferd in 002",
     [](OlderCopies& t) {
         t.inaInExams();
         auto exam1 = t.participantDialog(t.inExam1(), "001");
         OlderCopies::newAddress(*exam1);
         OlderCopies::save(*exam1);
         EXPECT_EQ(exam1->dialogResult(), static_cast<int>(t.inExam1()));
         auto exam2 = t.participantDialog(t.inExam2(), "002");
         OlderCopies::type(*exam2, "PFERD", "Sternchen");
         OlderCopies::save(*exam2);
         EXPECT_EQ(exam2->dialogResult(), static_cast<int>(t.inExam2()));
     },
     [](OlderCopies& t, const BoxRecorder& boxes) {
         t.expectNewAddress();
         // Exam 002's form said that the archive holds another address and, with "Ja", showed
         // it: the exam saves the new address with the horse.
         ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
         EXPECT_EQ(boxes.boxes[0].caption, persons::kArchiveDiffersCaption);
         EXPECT_THAT(boxes.boxes[0].text, HasSubstr("Strasse: Archiv \x84Neue Str. 5\x93, hier \x84" "Alte Str. 1\x93"));
         EXPECT_THAT(boxes.boxes[0].text, HasSubstr("Geb.Datum: Archiv \x84" "02.02.1990\x93, hier \x84" "01.02.1990\x93"));
         EXPECT_EQ(t.stored<data::APR>(t.inExam2(), "PFERD"), "Sternchen");
         EXPECT_EQ(t.stored<data::APR>(t.inExam2(), "STRASSE"), "Neue Str. 5");
         EXPECT_EQ(t.stored<data::APR>(t.inExam2(), "TELEFON"), "0221 777");
     }},
    {"Archivperson", "Anschrift in Pr\xFC" "fung 001 gespeichert, danach in 002 die Angaben der Pr\xFC" "fung gew\xE4hlt",
     [](OlderCopies& t) {
         t.inaInExams();
         auto exam1 = t.participantDialog(t.inExam1(), "001");
         OlderCopies::newAddress(*exam1);
         OlderCopies::save(*exam1);
         // "Nein": exam 002's own address counts, and the save gives it the archive.
         BoxRecorder no([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
         auto exam2 = t.participantDialog(t.inExam2(), "002");
         EXPECT_EQ(no.boxes.size(), 1u);
         EXPECT_EQ(exam2->controlText("STRA"), "Alte Str. 1");
         OlderCopies::save(*exam2);
         EXPECT_EQ(exam2->dialogResult(), static_cast<int>(t.inExam2()));
     },
     [](OlderCopies& t, const BoxRecorder&) {
         EXPECT_EQ(t.stored<data::TARCHIV>(t.ina(), "STRASSE"), "Alte Str. 1");
         EXPECT_EQ(t.stored<data::TARCHIV>(t.ina(), "TELEFON"), "");
     }},
    {"Archivperson", "Pr\xFC" "fung 002 an der anderen Station offen, w\xE4hrend 001 die Anschrift speichert",
     [](OlderCopies& t) {
         t.inaInExams();
         auto exam2 = t.participantDialog(t.inExam2(), "002");
         auto exam1 = t.participantDialog(t.inExam1(), "001");
         OlderCopies::newAddress(*exam1);
         OlderCopies::save(*exam1);
         EXPECT_EQ(exam1->dialogResult(), static_cast<int>(t.inExam1()));
         OlderCopies::type(*exam2, "PFERD", "Sternchen");
         OlderCopies::type(*exam2, "TELEFON2", "0171 1234");
         // "Ja" shows every archive field in the form as the archive holds it now, the mobile
         // number typed here among them: typed again, it is saved with the new address.
         OlderCopies::saveAfterTheArchiveChanged(*exam2, [&] { OlderCopies::type(*exam2, "TELEFON2", "0171 1234"); });
         EXPECT_EQ(exam2->dialogResult(), static_cast<int>(t.inExam2()));
     },
     [](OlderCopies& t, const BoxRecorder&) {
         t.expectNewAddress();
         EXPECT_EQ(t.stored<data::TARCHIV>(t.ina(), "MOBIL"), "0171 1234");
     }},
    {"Archivperson", "aus dem Archiv \xFC" "bernommen, dann in Pr\xFC" "fung 001 ge\xE4ndert",
     [](OlderCopies& t) {
         t.inaInExams(false);
         auto taken = t.participantDialog(0, "002");
         taken->READARCHIV({t.ina(), {}});
         auto exam1 = t.participantDialog(t.inExam1(), "001");
         OlderCopies::newAddress(*exam1);
         OlderCopies::save(*exam1);
         OlderCopies::type(*taken, "PFERD", "Sternchen");
         OlderCopies::saveAfterTheArchiveChanged(*taken);
         EXPECT_GT(taken->dialogResult(), 0);
     },
     [](OlderCopies& t, const BoxRecorder&) { t.expectNewAddress(); }},
    {"Archivperson", "an der anderen Station in dieselbe Pr\xFC" "fung aufgenommen, w\xE4hrend das Speichern wartet",
     [](OlderCopies& t) {
         t.inaInExams(false);
         auto taken = t.participantDialog(0, "002");
         taken->READARCHIV({t.ina(), {}});
         // The other station holds exam 002 while it adds Ina there, and lets it go while this
         // save waits for the exam.
         dbs::DbServer otherStation(dbs::OpenSpec{t.folder() / "APRSTAMM.DBF"});
         EXPECT_TRUE(otherStation.GOTO(t.examRecord("002")) && otherStation.RLOCK());
         QTimer::singleShot(300, [&t, &otherStation] {
             data::APR results(t.tables());
             EXPECT_TRUE(results.APPEND() && results.TID(kIna) && results.VANUM(kEvent) && results.PRNUM("002") &&
                         results.NNAME("Probe") && results.VNAME("Ina") && results.COMMIT() && results.UNLOCK());
             EXPECT_TRUE(otherStation.UNLOCK());
         });
         OlderCopies::save(*taken);
         EXPECT_EQ(taken->dialogResult(), 0);
     },
     [](OlderCopies& t, const BoxRecorder& boxes) {
         EXPECT_THAT(boxes.captionsAndTexts(), HasSubstr("Der Teilnehmer ist bereits in dieser Pr\xFC" "fung erfasst"));
         data::APR results(t.tables(), data::OpenArgs::forReading());
         int inExam2 = 0;
         for (results.GOTOP(); !results.eof(); results.SKIP())
             inExam2 += rt::AllTrim(results.PRNUM()) == "002" && rt::AllTrim(results.TID()) == kIna;
         EXPECT_EQ(inExam2, 1);
     }},
    {"Verein", "zwei Stationen, die zweite \xE4ndert den Namen, dann die erste den Schl\xFCssel",
     [](OlderCopies& t) {
         const std::uint32_t club =
             t.add<data::VE>({{"VNAME", "RV Aachen"}, {"VSCHL", "123451001"}, {"VSUCHNAME", "RV AACHEN"}});
         persons::VEREINEDIT first(t.owner(), t.tables());
         first.READDATA(club);
         persons::VEREINEDIT second(t.owner(), t.tables());
         second.READDATA(club);
         OlderCopies::type(second, "VNAME", "RV Aachen-Laurensberg");
         OlderCopies::save(second);
         OlderCopies::type(first, "VSCHL", "123451002");
         OlderCopies::save(first);
         EXPECT_EQ(first.dialogResult(), 1);
     },
     [](OlderCopies& t, const BoxRecorder& boxes) {
         EXPECT_FALSE(boxes.boxes.empty()) << "the second station is told why it cannot save";
         EXPECT_EQ(t.stored<data::VE>(1, "VSCHL"), "123451002");
         EXPECT_EQ(t.stored<data::VE>(1, "VNAME"), "RV Aachen");
     }},
};

TEST_P(OlderCopies, AnOlderCopyNeverGoesBackOverANewerValueWithoutAWord)
{
    const OlderCopyCase& c = GetParam();
    BoxRecorder boxes;
    c.run(*this);
    gui::processPendingEvents();
    c.stored(*this, boxes);
}

INSTANTIATE_TEST_SUITE_P(Sweep, OlderCopies, ::testing::ValuesIn(kCases), [](const auto& info) {
    return test::caseName({info.param.source}, info.index);
});

}  // namespace
}  // namespace velm::shell
