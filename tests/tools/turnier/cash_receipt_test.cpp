// The receipt of a cash-book booking in a VelmTurnier session on a folder "VelmTables sample"
// made: "Einnahme" or "Ausgabe" with "Quittungsdruck" ticked books the entry, closes the
// dialog and leaves the receipt open in the preview, one page with the booking on it; the
// booking shows at once in both lists of the window, as a saved payment does.
#include "turnier/turnier_window.h"

#include "platform/gui/data_grid.h"
#include "platform/gui/text.h"
#include "preview_pages.h"
#include "support/box_recorder.h"
#include "tournament/kabueinaus.h"
#include "turnier/turnier_start.h"
#include "turnier_folders.h"
#include "when_modal.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <vector>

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
    // The booking text as the cash journal prints it, without the cash-book mark.
    const Case cases[] = {
        {false, "5,55",
         "Quittung / DATUM / Kasse: / 0001 / Buchung: / 0001KBX0001 / Datum: / DATUM / Buchungstext: / "
         "Bareinnahme / Betrag: / 5.55 EUR / Datum, Unterschrift / Kasse"},
        {true, "20.10",
         "Auszahlungsbeleg / DATUM / Kasse: / 0001 / Buchung: / 0002KBX0001 / Datum: / DATUM / Buchungstext: / "
         "Barauszahlung / Betrag: / 20.10 EUR / Datum, Unterschrift / Kasse"},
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

// The rows a grid shows, as the column "Nenner" or "Starter" (the second) reads them.
std::vector<std::string> namesShown(gui::DataGrid& grid)
{
    std::vector<std::string> names;
    auto* model = grid.gridModel();
    for (int row = 0; row < model->rowCount(); ++row)
        names.push_back(gui::fromQt(model->data(model->index(row, 1), Qt::DisplayRole).toString()));
    return names;
}

// A receipt that fails after its booking (here its template is not in the report folder)
// says, below the failure, that the booking is stored under its key and must not be booked
// again; the booking stands in the payers list.
TEST_F(CashReceipt, AReceiptThatFailsAfterItsBookingSaysTheBookingIsStored)
{
    const std::filesystem::path withoutTemplates = programFolder() / "LeereBerichte";
    std::filesystem::create_directories(withoutTemplates);
    window->state().CREPORTPATH = withoutTemplates.string();
    whenModal<tournament::KABUEINAUS>([&](tournament::KABUEINAUS* dialog) {
        dialog->setControlText("BETRAG", "5,00");
        dialog->control<QCheckBox>("QUITTUNG")->setChecked(true);
        dialog->control<QPushButton>("SPEICHERN")->click();
    });
    window->OGELD()->KABUEINNAHME();
    QApplication::processEvents();
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes.front().text.find("quittung.rpt"), std::string::npos) << boxes.captionsAndTexts();
    const std::string& told = boxes.boxes.back().text;
    EXPECT_NE(told.find("Die Buchung 0001KBX0001 ist gespeichert, ihre Quittung aber nicht"), std::string::npos)
        << told;
    EXPECT_NE(told.find("Buchen Sie den Betrag nicht noch einmal"), std::string::npos) << told;
    EXPECT_EQ(namesShown(*window->OGELD()->payersGrid()), std::vector<std::string>{"Bareinnahme[KASSE]"});
}

TEST_F(CashReceipt, ABookingShowsInBothListsAtOnceWithoutASearch)
{
    tournament::GELDERFASSUNG& fees = *window->OGELD();
    ASSERT_TRUE(namesShown(*fees.payersGrid()).empty()) << "the sample has no payments";
    struct Case {
        bool expense;
        const char* typed;
        const char* name;
        std::vector<std::string> cashBook;  // the split list beside it: the cash book's bookings
    };
    const Case cases[] = {
        {false, "123,45", "Bareinnahme[KASSE]", {"Bareinnahme[KASSE]"}},
        {true, "45,67", "Barauszahlung[KASSE]", {"Bareinnahme[KASSE]", "Barauszahlung[KASSE]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        whenModal<tournament::KABUEINAUS>([&](tournament::KABUEINAUS* dialog) {
            dialog->setControlText("BETRAG", c.typed);
            dialog->control<QCheckBox>("QUITTUNG")->setChecked(true);
            dialog->control<QPushButton>("SPEICHERN")->click();
        });
        if (c.expense)
            fees.KABUAUSGABE();
        else
            fees.KABUEINNAHME();
        QApplication::processEvents();
        window->reports().endPreviews();
        // The booking is the payers list's current row, and the list beside it shows its row.
        const std::vector<std::string> payers = namesShown(*fees.payersGrid());
        EXPECT_NE(std::find(payers.begin(), payers.end(), c.name), payers.end()) << payers.size();
        const int current = fees.payersGrid()->currentIndex().row();
        ASSERT_GE(current, 0);
        EXPECT_EQ(payers[static_cast<std::size_t>(current)], c.name);
        EXPECT_EQ(namesShown(*fees.starterAccountGrid()), c.cashBook);
        EXPECT_TRUE(fees.searchEdit()->text().isEmpty());
    }
    EXPECT_EQ(namesShown(*fees.payersGrid()).size(), 2u);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
}

}  // namespace
}  // namespace velm::turnier
