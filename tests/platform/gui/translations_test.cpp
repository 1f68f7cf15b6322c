// Qt's own dialogs speak German: the application loads Qt's German translation at start.

#include "gui_test_app.h"
#include "platform/gui/date_field.h"

#include <gtest/gtest.h>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLocale>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace velm::gui {
namespace {

TEST(QtTranslation, StandardDialogButtonsAreGerman)
{
    test::guiApplication();

    QFileDialog open(nullptr, QStringLiteral("Datei"));
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setAcceptMode(QFileDialog::AcceptOpen);
    auto* buttons = open.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Open), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QString::fromUtf8("&\xC3\x96"
                                                                                 "ffnen"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));

    QMessageBox question(QMessageBox::Question, QStringLiteral("Frage"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(question.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
}

}  // namespace
}  // namespace velm::gui

namespace velm::gui {
namespace {

// Calendars name months and weekdays in German and start the week on Monday, also when the
// system's locale is another (C.UTF-8 on a server, English on a laptop).
TEST(QtTranslation, CalendarsSpeakGermanWhateverTheSystemLocale)
{
    test::guiApplication();
    if (QLocale::system().language() == QLocale::German)
        GTEST_SKIP() << "the system's locale is German already";
    QCalendarWidget calendar;
    EXPECT_EQ(calendar.locale().monthName(12), QStringLiteral("Dezember"));
    EXPECT_EQ(calendar.locale().dayName(1), QStringLiteral("Montag"));
    EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Monday);
    DateField field;
    EXPECT_EQ(field.locale().monthName(3), QString::fromUtf8("M\xC3\xA4rz"));
}

}  // namespace
}  // namespace velm::gui
