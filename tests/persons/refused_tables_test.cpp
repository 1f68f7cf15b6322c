// Judges and clubs tables the system refuses (a read-only file or share, a file without
// read rights): the archives show what can be read with a note, or name the table with the
// reason and close; a refused save names the reason, never a lock held elsewhere.

#include "persons/club_archive.h"
#include "persons/judge_archive.h"
#include "persons/judge_dialog.h"
#include "persons/participant_dialog.h"
#include "data/table_access.h"
#include "persons_fixture.h"
#include "support/refused_open.h"

#include <QPushButton>
#include <optional>

namespace velm::test {
namespace {

struct RefusedCase {
    const char* table;
    bool judges;
};

class RefusedArchive : public PersonsTest, public ::testing::WithParamInterface<RefusedCase> {
protected:
    void SetUp() override
    {
        PersonsTest::SetUp();
        add<data::RICHTERDB>({{"PNR", "0000001"}, {"NNAME", "Erster"}, {"VNAME", "Emil"}, {"SUCHNAME", "ERSTER"}});
        add<data::VE>({{"VSCHL", "123451067"}, {"VNAME", "RV Musterhausen"}, {"VSUCHNAME", "RVMUSTERHAUSEN"}});
    }

    std::string refusal() const { return std::string(GetParam().table) + ": keine Berechtigung (Zugriff verweigert)"; }

    // The archive's rows, or none when it closed itself.
    template <typename Archive>
    int shownRows(Archive& archive)
    {
        if (!archive.ODB)
            return -1;
        return archive.browser()->model()->rowCount();
    }

    template <typename Archive>
    void expectClosesItself(Archive& archive)
    {
        QTimer::singleShot(2000, &archive, [&archive] { archive.endDialog(7); });
        EXPECT_EQ(archive.showModal(), 0) << "the archive closes instead of showing an empty list";
    }
};

TEST_P(RefusedArchive, AReadOnlyTableIsListedWithANoteAndASaveNamesTheReason)
{
    RefusedOpen readOnly(GetParam().table, rt::FileOp::OpenForWrite);
    std::optional<rt::ScopedFaultInjector> faults(std::in_place, readOnly);
    if (GetParam().judges) {
        persons::ARCHIVRICHTER archive(nullptr, host);
        EXPECT_EQ(shownRows(archive), 1);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, data::tableReadOnlyText(refusal()));
        persons::RICHTERDATEN judge(nullptr, host);
        EXPECT_TRUE(judge.SETDATA(true, *archive.ODB));
        judge.setControlText("PNR", "0000002");
        judge.setControlText("NNAME", "Zweiter");
        judge.SPEICHERN();
        judge.ABBRUCH();
    } else {
        persons::ARCHIVVEREIN archive(nullptr, host);
        EXPECT_EQ(shownRows(archive), 1);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, data::tableReadOnlyText(refusal()));
        persons::VEREINEDIT club(nullptr, host);
        club.setControlText("VNAME", "RV Zweiter");
        club.setControlText("VSCHL", "223451067");
        club.SPEICHERN();
        club.ABBRUCH();
    }
    // The save names the refusal; closing the dialog says nothing more. (This data folder has
    // no nations table, which the judge dialog says first.)
    std::erase_if(boxes.boxes, [](const auto& box) {
        return box.text.find(persons::kNationsMissingText) != std::string::npos;
    });
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, data::tableReadOnlyText(refusal()));
    EXPECT_EQ(boxes.boxes[1].icon, gui::MsgIcon::Stop);
    faults.reset();
    EXPECT_EQ(count<data::RICHTERDB>() + count<data::VE>(), 2u);
}

TEST_P(RefusedArchive, AnUnreadableTableIsNamedWithItsReasonAndNoEmptyListIsShown)
{
    RefusedOpen unreadable(GetParam().table, rt::FileOp::Open);
    rt::ScopedFaultInjector faults(unreadable);
    if (GetParam().judges) {
        persons::ARCHIVRICHTER archive(nullptr, host);
        EXPECT_EQ(shownRows(archive), -1);
        expectClosesItself(archive);
    } else {
        persons::ARCHIVVEREIN archive(nullptr, host);
        EXPECT_EQ(shownRows(archive), -1);
        expectClosesItself(archive);
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, data::tableUnreadableText(refusal() + "\r\n" + std::string(data::kTableRightsWayText)));
}

// The clubs table as the participant dialog's "Verein" button and the club dialog meet it
// when it can only be read: one note when the archive opens, and "Speichern" says why.
TEST_F(PersonsTest, AReadOnlyClubsTableIsNamedOnceByTheChooserAndAClubsSaveNamesTheReason)
{
    add<data::VE>({{"VSCHL", "123451067"}, {"VNAME", "RV Musterhausen"}, {"VSUCHNAME", "RVMUSTERHAUSEN"}});
    const std::string reason = "VEREIN.DBF: keine Berechtigung (Zugriff verweigert)";
    RefusedOpen readOnly("VEREIN.DBF", rt::FileOp::OpenForWrite);
    rt::ScopedFaultInjector faults(readOnly);
    {
        persons::VAREITER participant(nullptr, host);
        participant.SETUP(0);
        boxes.boxes.clear();
        whenModal([](QWidget* archive) { static_cast<gui::ResourceDialog*>(archive)->endDialog(0); });
        participant.VEREIN();
        ASSERT_EQ(boxes.boxes.size(), 1u) << "one note, not one for each set-up of the archive";
        EXPECT_EQ(boxes.boxes[0].text, data::tableReadOnlyText(reason));
        participant.ABBRUCH();
    }
    boxes.boxes.clear();
    persons::ARCHIVVEREIN archive(nullptr, host);
    persons::VEREINEDIT club(nullptr, host);
    club.READDATA(archive.ODB->RECNO());
    club.setControlText("VNAME", "RV Musterhausen-Nord");
    club.control<QPushButton>("SPEICHERN")->click();
    ASSERT_EQ(boxes.boxes.size(), 2u);  // the archive's note, then the save's refusal
    EXPECT_EQ(boxes.boxes[1].text, data::tableReadOnlyText(reason));
    EXPECT_EQ(boxes.boxes[1].icon, gui::MsgIcon::Stop);
}

INSTANTIATE_TEST_SUITE_P(JudgesAndClubs, RefusedArchive,
                         ::testing::Values(RefusedCase{"RICHTER.DBF", true}, RefusedCase{"VEREIN.DBF", false}),
                         [](const auto& info) { return std::string(info.param.judges ? "Judges" : "Clubs"); });

}  // namespace
}  // namespace velm::test
