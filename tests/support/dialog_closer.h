#pragma once
// Closes every modal dialog that opens while it lives, and counts them: a test that expects a
// command to be refused before any dialog opens checks that the count stays zero, without
// hanging in the dialog's own event loop when it does open.

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace velm::test {

class DialogCloser {
public:
    DialogCloser()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++opened;
                dialog->reject();
            }
        });
        timer_.start(20);
    }
    int opened = 0;

private:
    QTimer timer_;
};

}  // namespace velm::test
