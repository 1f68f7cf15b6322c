// The participant archive dialog in the participant dialog's calling order.

#include "persons/participant_archive.h"

#include "persons_fixture.h"
#include "platform/gui/text.h"

namespace velm::test {
namespace {

using persons::AARCHIV;

class ParticipantArchive : public PersonsTest {
protected:
    void SetUp() override
    {
        PersonsTest::SetUp();
        for (const auto& [last, first] : std::vector<std::pair<std::string, std::string>>{
                 {"Abel", "Anton"}, {"M\xFCller", "Berta"}, {"Mueller", "Anna"}, {"Zander", "Zoe"}})
            add<data::TARCHIV>({{"NNAME", last},
                                {"VNAME", first},
                                {"SUCHNAME", data::MAKESUCHNAME(last) + data::MAKESUCHNAME(first)}});
    }

    std::string currentSurname(const AARCHIV& dialog) const { return rt::RTrim(dialog.ODB->NNAME()); }
};

TEST_F(ParticipantArchive, ListsByNameWithHeadingsFromTheArchivesFieldDescriptions)
{
    AARCHIV dialog(nullptr, host);
    dialog.SETUP();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Teilnehmerarchiv"));
    auto* model = dialog.browser()->model();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nname"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Verein"));
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Mueller"));  // MUELLERANNA first
    EXPECT_EQ(dialog.browser()->columnWidth(0), 150);
}

TEST_F(ParticipantArchive, ASurnameFindsTheFirstMatchAndSurnameWithFirstNameFindsNobody)
{
    AARCHIV dialog(nullptr, host);
    dialog.SETUP();
    dialog.SEARCHTERM("m\xFCller");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(currentSurname(dialog), "Mueller");
    EXPECT_EQ(dialog.browser()->currentIndex().row(), 1);

    dialog.SEARCHTERM("M\xFCller Anna");
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"Suchb egriff nicht gefunden"});
    EXPECT_EQ(currentSurname(dialog), "Abel");

    dialog.AUSWAHL();
    EXPECT_EQ(dialog.dialogResult(), 1);
}

TEST_F(ParticipantArchive, DeletionAsksTwiceAndNoToEitherDeletesNothing)
{
    for (int yesAnswers : {0, 1}) {
        int asked = 0;
        BoxRecorder answers([&asked, yesAnswers](const gui::MessageBoxRequest&) {
            return asked++ < yesAnswers ? gui::MsgAnswer::Yes : gui::MsgAnswer::No;
        });
        AARCHIV dialog(nullptr, host);
        dialog.SETUP();
        dialog.SEARCHTERM("Zander");
        dialog.DELETE();
        EXPECT_EQ(asked, yesAnswers + 1);
        EXPECT_EQ(currentSurname(dialog), "Abel");
    }
    EXPECT_EQ(count<data::TARCHIV>(), 4u);

    AARCHIV dialog(nullptr, host);
    dialog.SETUP();
    dialog.SEARCHTERM("Zander");
    dialog.DELETE();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text,
              "Wenn dieser Teilnehmer noch IN einer Pr\xFC"
              "fung dierser Veranstaltung ist, wird "
              "er wieder hinzu gef\xFCgt werden !");
    EXPECT_EQ(count<data::TARCHIV>(), 3u);
    EXPECT_EQ(dialog.browser()->model()->rowCount(), 3);
}

TEST_F(ParticipantArchive, APersonLockedElsewhereIsNotDeleted)
{
    data::TARCHIV elsewhere(host);
    elsewhere.GOTO(4);
    ASSERT_TRUE(elsewhere.RLOCK());
    AARCHIV dialog(nullptr, host);
    dialog.SETUP();
    dialog.SEARCHTERM("Zander");
    dialog.DELETE();
    EXPECT_EQ(boxTexts().back(), "Nich m\xF6hlich - in Bearbeitung");
    EXPECT_TRUE(elsewhere.UNLOCK());
    EXPECT_EQ(count<data::TARCHIV>(), 4u);
}

}  // namespace
}  // namespace velm::test
