#pragma once
// Answers the program's real file and folder dialogs from a test as a user does.

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

namespace velm::test {

// Answers the next real file dialog as a user does: the folder chosen, the name typed into
// its name field, Return. A dialog still open after that (it refused the name) is
// cancelled, and so is a box of Qt's own that it shows (`qtBoxes` counts them).
class FileDialogTyping {
public:
    FileDialogTyping(const std::filesystem::path& folder, QString name)
        : folder_(QString::fromStdString(folder.string())), name_(std::move(name))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
        timer_.start(50);
    }
    bool cancelled = false;
    int qtBoxes = 0;

private:
    void step()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                ++qtBoxes;
                box->reject();
                return;
            }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            if (typed_) {
                cancelled = true;
                dialog->reject();
                return;
            }
            typed_ = true;
            dialog->setDirectory(folder_);
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->setText(name_);
            // Pressed after this call: a box the dialog then shows runs its own loop, in which
            // this timer (not while its call runs) closes it.
            QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
            return;
        }
    }

    QString folder_;
    QString name_;
    bool typed_ = false;
    QTimer timer_;
};

}  // namespace velm::test
