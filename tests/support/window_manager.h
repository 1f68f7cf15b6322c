#pragma once
// A window manager on the test's own X server, for the cases whose fault shows only where one
// stacks and raises the windows (openbox, as an office's desktop has one), and a look at what
// the screen really shows of a window: mapped and exposed is not yet seen, when another
// window lies over it.

#include "support/real_keys.h"

#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace velm::test {

// openbox, run on the test's X server until the object goes; it manages the windows already
// shown too. running() is false when openbox is not installed or did not take the screen.
class OpenboxRunning {
public:
    OpenboxRunning()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (program.isEmpty() || !folder_.isValid())
            return;
        // openbox runs its start-up command once it manages the screen.
        const QString started = folder_.filePath(QStringLiteral("started"));
        openbox_.start(program, {QStringLiteral("--startup"), QStringLiteral("touch ") + started});
        running_ = openbox_.waitForStarted(kRealKeyPatienceMs) &&
                   QTest::qWaitFor([&started] { return QFileInfo::exists(started); }, kRealKeyPatienceMs);
    }
    ~OpenboxRunning()
    {
        if (openbox_.state() == QProcess::NotRunning)
            return;
        openbox_.terminate();
        if (!openbox_.waitForFinished(kRealKeyPatienceMs))
            openbox_.kill();
        openbox_.waitForFinished(kRealKeyPatienceMs);
    }
    OpenboxRunning(const OpenboxRunning&) = delete;
    OpenboxRunning& operator=(const OpenboxRunning&) = delete;

    bool running() const { return running_ && openbox_.state() == QProcess::Running; }

private:
    QTemporaryDir folder_;
    QProcess openbox_;
    bool running_ = false;
};

// True when the screen shows `window` itself where it lies: nine in ten of its pixels on the
// screen are the ones it draws (no other window over it, mapped and painted).
inline bool seenOnTheScreen(QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen || !window.isVisible())
        return false;
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = screen->grabWindow(0, origin.x(), origin.y(), window.width(), window.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (drawn.size() != shown.size() || drawn.isNull())
        return false;
    qint64 same = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            same += drawn.pixel(x, y) == shown.pixel(x, y);
    return same * 10 >= static_cast<qint64>(drawn.width()) * drawn.height() * 9;
}

}  // namespace velm::test
