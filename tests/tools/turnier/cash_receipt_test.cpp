// The receipt of a cash-book booking in a VelmTurnier session on a folder "VelmTables sample"
// made: "Einnahme" or "Ausgabe" with "Quittungsdruck" ticked books the entry, closes the
// dialog and leaves the receipt open in the preview, one page with the booking on it.
#include "turnier/turnier_window.h"

#include "support/box_recorder.h"
#include "tournament/kabueinaus.h"
#include "turnier/turnier_start.h"
#include "preview_pages.h"
#include "turnier_folders.h"
#include "when_modal.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

namespace velm::turnier {
namespace {

class CashReceipt : public TurnierFolders {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        ASSERT_NO_FATAL_FAILURE(withSampleFolder());
        window = std::make_unique<VELMTURNIERWINDOW>();
        ASSERT_TRUE(startTurnier(*window));
        window->state().CREPORTPATH = builtReportFolder().string();
        window->show();
        window->GELDERFASSUNG();
        ASSERT_NE(window->OGELD(), nullptr);
        QApplication::processEvents();
        boxes.boxes.clear();  // the sample event's announcement
    }

    void TearDown() override
    {
        if (window)
            window->reports().endPreviews();
        window.reset();
        TurnierFolders::TearDown();
    }

    test::BoxRecorder boxes;
    std::unique_ptr<VELMTURNIERWINDOW> window;
};

TEST_F(CashReceipt, ATickedReceiptIsPreviewedAfterTheDialogHasClosed)
{
    struct Case {
        bool expense;
        const char* typed;
        std::string page;
    };
    const Case cases[] = {
        {false, "5,55",
         "Quittung / DATUM / Kasse: / 0001 / Buchung: / 0001KBX0001 / Datum: / DATUM / Buchungstext: / "
         "Bareinnahme[KASSE] / Betrag: / 5.55 EUR / Datum, Unterschrift / Kasse"},
        {true, "20.10",
         "Auszahlungsbeleg / DATUM / Kasse: / 0001 / Buchung: / 0002KBX0001 / Datum: / DATUM / Buchungstext: / "
         "Barauszahlung[KASSE] / Betrag: / 20.10 EUR / Datum, Unterschrift / Kasse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        bool offered = false;
        whenModal<tournament::KABUEINAUS>([&](tournament::KABUEINAUS* dialog) {
            offered = true;
            dialog->setControlText("BETRAG", c.typed);
            dialog->control<QCheckBox>("QUITTUNG")->setChecked(true);
            dialog->control<QPushButton>("SPEICHERN")->click();
        });
        if (c.expense)
            window->OGELD()->KABUAUSGABE();
        else
            window->OGELD()->KABUEINNAHME();
        ASSERT_TRUE(offered);
        QApplication::processEvents();
        EXPECT_EQ(previewPages(window->reports()), std::vector<std::string>{c.page});
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    }
}

}  // namespace
}  // namespace velm::turnier
