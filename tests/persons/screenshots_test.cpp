// Writes pictures of the person dialogs for the developers' own review. They are not
// compared with anything; the test only checks that each file shows something. Set
// VELM_SCREENSHOT_DIR to keep them; otherwise they go to a temporary folder.

#include "persons/club_archive.h"
#include "persons/judge_archive.h"
#include "persons/judge_dialog.h"
#include "persons/participant_archive.h"
#include "persons/participant_dialog.h"
#include "persons_fixture.h"

#include <QDir>
#include <QImage>

namespace velm::test {
namespace {

// Fills the isolated data tables with one sample person of each kind, opens the dialogs and
// archive windows on them, and saves each window as a PNG. SetUp fixes the target folder, and
// expectPicture then shows, grabs, checks and hides one window at a time. Rows go in before the
// window that lists them is built, so the order of the steps in the test matters.
class PersonScreenshots : public PersonsTest {
protected:
    void SetUp() override
    {
        // Must come first: the base creates the QApplication that the widgets need and the tables
        // that the test fills.
        PersonsTest::SetUp();
        const QByteArray wanted = qgetenv("VELM_SCREENSHOT_DIR");
        folder = wanted.isEmpty() ? QString::fromStdString(pictures.path().string())
                                  : QString::fromLocal8Bit(wanted);
        QDir().mkpath(folder);
    }

    void expectPicture(const QString& name, QWidget& window)
    {
        window.show();
        // Runs the pending show, layout and paint events, so that the grab sees the window as laid
        // out.
        QCoreApplication::processEvents();
        const QString path = folder + u'/' + name;
        // A failed ASSERT leaves only this helper, so the test goes on with the next window.
        ASSERT_TRUE(window.grab().save(path, "PNG")) << path.toStdString();
        // Read back from disk, so the checks cover the written file and not the widget.
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        const QRgb first = image.pixel(0, 0);
        bool varied = false;
        // Samples every third pixel both ways and stops at the first one that differs from the top
        // left corner. A 300 by 200 picture takes at most 100 x 67 = 6700 comparisons; a picture
        // in one flat colour fails.
        for (int y = 0; y < image.height() && !varied; y += 3)
            for (int x = 0; x < image.width() && !varied; x += 3)
                varied = image.pixel(x, y) != first;
        EXPECT_TRUE(varied) << path.toStdString();
        window.hide();
    }

    TempDir pictures;
    QString folder;
};

TEST_F(PersonScreenshots, ParticipantAndJudgeDialogs)
{
    addCountries();
    // The \xFC escape ends before "ller" because l is no hex digit; a following a to f would be
    // read into it.
    const auto record = add<data::APR>({{"PRNUM", "001"},
                                        {"VNAME", "Anna"},
                                        {"NNAME", "M\xFCller"},
                                        {"ARISTO", "von"},
                                        {"PLZ", "12345"},
                                        {"ORT", "Lindenhof"},
                                        {"STRASSE", "Am Reitplatz 3"},
                                        {"GEBURT", "1990-05-17"},
                                        {"LAND", "D"},
                                        {"SEX", "W"},
                                        {"RPNR", "0001234"},
                                        {"VEREIN", "RV Lindenhof"},
                                        {"VNUMMER", "123451001"},
                                        {"PFERD", "Falada"},
                                        {"EMAIL", "anna@example.org"}});
    persons::VAREITER participant(nullptr, host);
    participant.CPRNUMMER = "001";
    participant.SETUP(record);
    expectPicture(QStringLiteral("participant_dialog.png"), participant);

    const auto judge = add<data::RICHTERDB>({{"PNR", "0012345"},
                                             {"NNAME", "Richter"},
                                             {"VNAME", "Rita"},
                                             {"RI", "R"},
                                             {"PC", "P"},
                                             {"SEX", "2"},
                                             {"NF", "GER"},
                                             {"R_QUAL", "S*,M"},
                                             {"PC_QUAL", "SMS"},
                                             {"STATDIS", "FEI 3* Dressage"}});
    data::RICHTERDB archive(host);
    // SETDATA receives the server, not a record number, so the server has to stand on the judge
    // first.
    archive.GOTO(judge);
    persons::RICHTERDATEN judgeDialog(nullptr, host);
    EXPECT_TRUE(judgeDialog.SETDATA(false, archive));
    expectPicture(QStringLiteral("judge_dialog.png"), judgeDialog);

    persons::ARCHIVRICHTER judges(nullptr, host);
    expectPicture(QStringLiteral("judge_archive.png"), judges);
    add<data::VE>({{"VNAME", "RV Lindenhof"}, {"VSCHL", "123451001"}, {"VSUCHNAME", "RV LINDENHOF"}});
    persons::ARCHIVVEREIN clubs(nullptr, host);
    expectPicture(QStringLiteral("club_archive.png"), clubs);
    add<data::TARCHIV>(
        {{"NNAME", "M\xFCller"}, {"VNAME", "Anna"}, {"RPNR", "0001234"}, {"VEREIN", "RV Lindenhof"}});
    persons::AARCHIV people(nullptr, host);
    // Unlike the two archives above, this one is set up by an explicit call before it is shown.
    people.SETUP();
    expectPicture(QStringLiteral("participant_archive.png"), people);
}

}  // namespace
}  // namespace velm::test
