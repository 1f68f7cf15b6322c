#pragma once
// Whether a window shows one of the program's internal names where a user reads its texts:
// a form's code ("CRW02"), a field or resource name ("FEI_ID"), a name of the source
// ("bmbNext") or a placeholder of the form designer: a label's "Fixed Text", a window's
// "Dialog Caption" or "DataWindow Caption". Labels, buttons, group boxes and the window's
// title count when they can be seen; texts of everyday words, abbreviations in capitals
// ("PLZ") and numbers do not look like such a name.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velm::test {

inline bool looksLikeInternalName(const QString& shown)
{
    QString text = shown;
    text.remove(u'&');
    // The form designer's placeholders of a label and of a window's title.
    for (const char* placeholder : {"Fixed Text", "Dialog Caption", "DataWindow Caption"})
        if (text == QLatin1String(placeholder))
            return true;
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("^[A-Z]{2,}[0-9]{2,}$")),                  // CRW02, XRW2000
        QRegularExpression(QStringLiteral("^[A-Za-z0-9]+(_[A-Za-z0-9]+)+$")),        // FEI_ID
        QRegularExpression(QStringLiteral("^[a-z]+[A-Z][A-Za-z0-9]*$")),             // bmbNext
    };
    for (const QRegularExpression& pattern : patterns)
        if (pattern.match(text).hasMatch())
            return true;
    return false;
}

// The internal names the window shows, each as "control: text".
inline std::vector<std::string> internalNamesShown(const QWidget& window)
{
    std::vector<std::string> shown;
    auto check = [&](const QWidget* widget, const QString& text) {
        if (widget != &window && !widget->isVisibleTo(&window))
            return;
        if (looksLikeInternalName(text))
            shown.push_back(widget->objectName().toStdString() + ": " + text.toStdString());
    };
    // A window without a title bar shows no title.
    if (!(window.windowFlags() & Qt::FramelessWindowHint))
        check(&window, window.windowTitle());
    for (const QLabel* label : window.findChildren<QLabel*>())
        check(label, label->text());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        check(button, button->text());
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        check(group, group->title());
    return shown;
}

inline void expectNoInternalNames(const QWidget& window)
{
    EXPECT_EQ(internalNamesShown(window), std::vector<std::string>{}) << window.windowTitle().toStdString();
}

}  // namespace velm::test
