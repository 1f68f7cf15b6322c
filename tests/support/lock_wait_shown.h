#pragma once
// What a test of a wait for another station's lock looks at: the progress or waiting
// dialogs that stand, and a lock another station holds in a table (a record's, or the
// header lock of its appends).

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/os_file.h"
#include "support/box_recorder.h"
#include "toolkit/info_dialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velm::test {

// A progress dialog as it stands: its caption and its four lines.
struct ShownProgress {
    std::string caption;
    std::vector<std::string> lines;
};

inline std::vector<ShownProgress> shownProgress()
{
    std::vector<ShownProgress> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<toolkit::INFODIALOG*>(widget); dialog && dialog->isVisible())
            shown.push_back({dialog->windowTitle().toStdString(),
                             {dialog->controlText("INFOTEXT1"), dialog->controlText("INFOTEXT2"),
                              dialog->controlText("INFOTEXT3"), dialog->controlText("INFOTEXT4")}});
    return shown;
}

// A lock another station holds in a table of the data folder, let go at the latest when
// the case ends.
class HeldElsewhere {
public:
    HeldElsewhere(const std::filesystem::path& table, std::uint32_t record) : station_(dbs::OpenSpec{table})
    {
        EXPECT_TRUE(station_.isOpen()) << table;
        EXPECT_TRUE(station_.GOTO(record));
        EXPECT_TRUE(station_.RLOCK());
    }
    ~HeldElsewhere() { release(); }
    HeldElsewhere(const HeldElsewhere&) = delete;
    HeldElsewhere& operator=(const HeldElsewhere&) = delete;

    void release()
    {
        if (station_.isOpen()) {
            EXPECT_TRUE(station_.UNLOCK());
        }
        station_.CLOSE();
    }

private:
    dbs::DbServer station_;
};

// The header (append) lock of a table, held as another station's append batch holds it,
// until release() or the end of the case. Its byte is the one of the lock scheme every engine
// of the data folder shares (design/formats.md).
class HeaderLockElsewhere {
public:
    static constexpr std::uint64_t kHeaderLockByte = 0x7FFFFFFE;

    explicit HeaderLockElsewhere(const std::filesystem::path& table)
    {
        auto opened = rt::OsFile::open(table, rt::OpenMode::ReadWrite);
        EXPECT_TRUE(opened.ok()) << table;
        if (!opened.ok())
            return;
        file_ = std::move(*opened);
        held_ = file_.lock(kHeaderLockByte, 1, true).ok();
        EXPECT_TRUE(held_) << table;
    }
    ~HeaderLockElsewhere() { release(); }
    HeaderLockElsewhere(const HeaderLockElsewhere&) = delete;
    HeaderLockElsewhere& operator=(const HeaderLockElsewhere&) = delete;

    void release()
    {
        if (held_)
            file_.unlock(kHeaderLockByte, 1);
        held_ = false;
    }

private:
    rt::OsFile file_;
    bool held_ = false;
};

// Watches an action that may wait for the lock `station` holds, for its lifetime: every
// second (the timer fires only while the action lets the windows answer) it notes the
// progress dialogs that stand and, with `letGo`, lets the station go; every message box is
// noted with the progress dialogs beside it and answered as BoxRecorder does.
class WaitWatch {
public:
    WaitWatch(HeldElsewhere& station, bool letGo)
        : boxes([this](const gui::MessageBoxRequest& box) {
              besideTheBoxes.push_back(shownProgress());
              return box.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
          })
    {
        snapshot_.setInterval(1000);
        QObject::connect(&snapshot_, &QTimer::timeout, [this, &station, letGo] {
            whileWaiting.push_back(shownProgress());
            if (letGo)
                station.release();
        });
        snapshot_.start();
    }

    std::vector<std::vector<ShownProgress>> whileWaiting;
    std::vector<std::vector<ShownProgress>> besideTheBoxes;
    BoxRecorder boxes;

private:
    QTimer snapshot_;
};

}  // namespace velm::test
