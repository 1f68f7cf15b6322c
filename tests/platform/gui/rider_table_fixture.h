/*
 * Builds a table of six fields and four records on disk before each test and describes a form
 * whose control names match the fields without regard to case, such as "Score" for SCORE. SEARCH
 * and OK have no field behind them. The rows are written through a DbServer that is gone when
 * SetUp() returns, so a test opens its own handle with spec(). After acting on the form, it
 * compares with onDisk(), which opens the file again, and with the messages the hook has
 * collected.
 */
#pragma once
// A small riders table in the test's own data folder, four records in record order, and
// the data form that shows its fields: the fixture of the data-dialog tests.

#include <QFocusEvent>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/control_table.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/message_box.h"
#include "support/temp_folders.h"

namespace velm::test {

// clang-format off
inline const gui::ControlSpec kRiderControls[] = {
    {.id = 1, .kind = gui::ControlKind::Edit, .name = "NAME", .x = 50, .y = 5, .width = 80, .height = 12,
     .style = gui::style::HyperLabelTip},
    {.id = 2, .kind = gui::ControlKind::Edit, .name = "Score", .x = 50, .y = 20, .width = 40, .height = 12},
    {.id = 3, .kind = gui::ControlKind::CheckBox, .name = "paid", .caption = "Bezahlt", .x = 50, .y = 35,
     .width = 60, .height = 12},
    {.id = 4, .kind = gui::ControlKind::DatePicker, .name = "BORN", .x = 50, .y = 50, .width = 60, .height = 12},
    {.id = 5, .kind = gui::ControlKind::FixedText, .name = "CLUB", .x = 50, .y = 65, .width = 80, .height = 10},
    {.id = 6, .kind = gui::ControlKind::Custom, .name = "REMARK", .x = 50, .y = 80, .width = 120, .height = 30},
    {.id = 7, .kind = gui::ControlKind::Edit, .name = "SEARCH", .x = 50, .y = 115, .width = 80, .height = 12},
    {.id = 8, .kind = gui::ControlKind::PushButton, .name = "OK", .caption = "OK", .x = 140, .y = 115,
     .width = 40, .height = 14},
};
// clang-format on

inline const gui::DialogSpec kRiderForm{
    .name = "RIDERDATA", .caption = "Reiter", .width = 200, .height = 140, .controls = kRiderControls};

// A derived fixture that overrides SetUp() has to call this one first, otherwise the table isn't
// there to open.
class RiderTableTest : public IsolatedFolders {
protected:
    void SetUp() override
    {
        // The base goes first because table() lies under the data folder of IsolatedFolders.
        IsolatedFolders::SetUp();
        guiApplication();
        static const dbs::TableLayout layout{"RIDER.DBF",
                                             {{"NAME", 'C', 10, 0},
                                              {"SCORE", 'N', 6, 2},
                                              {"PAID", 'L', 1, 0},
                                              {"BORN", 'D', 8, 0},
                                              {"CLUB", 'C', 8, 0},
                                              {"REMARK", 'C', 20, 0}},
                                             {}};
        // A fatal failure here ends SetUp(), and GoogleTest then skips the test body instead of
        // running it without a table.
        ASSERT_TRUE(dbs::ensureTable(table(), layout));
        dbs::DbServer riders(spec());
        struct Row {
            const char* name;
            double score;
            bool paid;
            int year;
            const char* club;
        };
        // The append order gives the record numbers: Carl 1, Anna 2, Berta 3, Dora 4. It differs
        // from the order by name, so a test can tell the two apart. Berta has no club and Dora no
        // birth date, which covers blank fields.
        for (const Row& row :
             {Row{"Carl", 7.5, true, 2001, "RV Au"}, Row{"Anna", 9.25, false, 1999, "RC Nord"},
              Row{"Berta", 5.0, true, 2004, ""}, Row{"Dora", 6.0, false, 0, "RV Au"}}) {
            ASSERT_TRUE(riders.APPEND()) << riders.STATUS();
            EXPECT_TRUE(riders.FIELDPUT("NAME", std::string(row.name)));
            EXPECT_TRUE(riders.FIELDPUT("SCORE", row.score));
            EXPECT_TRUE(riders.FIELDPUT("PAID", row.paid));
            // Year 0 marks a blank date; the other years become 17 May, so Anna's is 17.05.1999.
            // The dereference relies on day and month being valid in each year listed.
            EXPECT_TRUE(riders.FIELDPUT("BORN", row.year ? *rt::Date::fromYmd(row.year, 5, 17) : rt::Date()));
            EXPECT_TRUE(riders.FIELDPUT("CLUB", std::string(row.club)));
            ASSERT_TRUE(riders.COMMIT());
        }
    }

    std::filesystem::path table() const { return dataFolder() / "RIDER.DBF"; }
    dbs::OpenSpec spec() const { return {table(), true, false}; }

    // What a fresh handle reads from the file.
    dbs::FieldValue onDisk(std::uint32_t record, const char* field) const
    {
        // Opens its own handle for each call, so the position of a server under test is neither
        // used nor moved. Records count from 1: onDisk(2, "NAME") reads Anna's name.
        dbs::DbServer reader(spec());
        reader.GOTO(record);
        return reader.FIELDGET(field);
    }

    // The control loses the focus to the next control, as the Tab key moves it.
    static void leave(QWidget* control)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // sendEvent() delivers at once, so the control has handled the event when leave() returns,
        // and the event can live on the stack. Only the event is sent; Qt's focus widget stays the
        // same.
        QApplication::sendEvent(control, &out);
    }

    // Message boxes answer OK at once and are recorded.
    std::vector<std::string> messages;
    // The lambda writes to `messages` through `this`. Declared after the vector, the hook is
    // destroyed before it.
    gui::ScopedMessageBoxHook boxes{[this](const gui::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return gui::MsgAnswer::Ok;
    }};
};

}  // namespace velm::test
