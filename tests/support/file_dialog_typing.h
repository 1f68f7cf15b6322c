#pragma once
// Answers the program's real file and folder dialogs from a test as a user does.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

namespace velm::test {

// Answers the next real file dialog as a user does: the folder chosen, the name typed into
// its name field, Return (or a click on the dialog's "Open" or "Save" button). A dialog still
// open after that (it refused the name, or its button was grey) is cancelled, and so is a box
// of Qt's own that it shows (`qtBoxes` counts them).
class FileDialogTyping {
public:
    enum class Confirm { ReturnKey, AcceptButton };

    FileDialogTyping(const std::filesystem::path& folder, QString name, Confirm confirm = Confirm::ReturnKey)
        : folder_(QString::fromStdString(folder.string())), name_(std::move(name)), confirm_(confirm)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
        timer_.start(50);
    }
    bool cancelled = false;
    int qtBoxes = 0;
    bool acceptGrey = false;  // the button was grey when it was to be clicked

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
            if (confirm_ == Confirm::ReturnKey) {
                QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
                return;
            }
            auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(box, nullptr);
            QPushButton* accept = box->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                              : QDialogButtonBox::Open);
            ASSERT_NE(accept, nullptr);
            QTimer::singleShot(0, accept, [this, accept] {
                acceptGrey = !accept->isEnabled();
                QTest::mouseClick(accept, Qt::LeftButton);
            });
            return;
        }
    }

    QString folder_;
    QString name_;
    Confirm confirm_;
    bool typed_ = false;
    QTimer timer_;
};

}  // namespace velm::test
