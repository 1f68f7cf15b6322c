#pragma once
// Whether every label of a window shows its whole text in the place the window gives it,
// drawn in the label's own font: a label that wraps needs no more lines than its height
// holds and no word wider than the label, one that does not wrap needs no more width. The
// text of a check box or radio button needs no more width than the button has, its mark
// included. Labels that hold a picture or no text, and those the window keeps hidden, are
// left out.

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velm::test {

// The labels whose text does not fit, each as "NAME \"text\" needs WxH in WxH" (a button's
// as "needs W in W").
inline std::vector<std::string> labelsCutShort(const QWidget& window)
{
    std::vector<std::string> cut;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(&window))
            continue;
        const int margin = label->margin();
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        int flags = static_cast<int>(label->alignment()) | Qt::TextShowMnemonic;
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
        // Laid out in the label's width and as much height as it may need.
        const QRect needed = label->fontMetrics().boundingRect(QRect(room.topLeft(), QSize(room.width(), 10000)),
                                                               flags, label->text());
        if (needed.width() <= room.width() && needed.height() <= room.height())
            continue;
        cut.push_back(label->objectName().toStdString() + " \"" + label->text().toStdString() + "\" needs " +
                      std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + " in " +
                      std::to_string(room.width()) + "x" + std::to_string(room.height()));
    }
    for (const QAbstractButton* box : window.findChildren<QAbstractButton*>()) {
        if (!qobject_cast<const QCheckBox*>(box) && !qobject_cast<const QRadioButton*>(box))
            continue;
        if (box->text().isEmpty() || !box->isVisibleTo(&window))
            continue;
        if (box->sizeHint().width() > box->width())
            cut.push_back(box->objectName().toStdString() + " \"" + box->text().toStdString() + "\" needs " +
                          std::to_string(box->sizeHint().width()) + " in " + std::to_string(box->width()));
    }
    return cut;
}

inline void expectLabelsFit(const QWidget& window)
{
    EXPECT_EQ(labelsCutShort(window), std::vector<std::string>{}) << window.windowTitle().toStdString();
}

}  // namespace velm::test
