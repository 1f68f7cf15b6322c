#pragma once
// A data folder of its own for every person-dialog test: the active event's results table,
// the participant archive, countries, clubs and judges, an offscreen application and a
// recorder of the message boxes the dialogs show.

#include "data/apr.h"
#include "data/data_host.h"
#include "data/landdb.h"
#include "data/richterdb.h"
#include "data/tarchiv.h"
#include "data/text_helpers.h"
#include "data/ve.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/application.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "support/box_recorder.h"
#include "support/temp_folders.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velm::test {

inline QApplication* personsApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "velm-persons-test";
    static char* argv[] = {name, nullptr};
    static auto* application = new gui::Application(argc, argv);
    return application->qt();
}

// Runs the action once the next modal loop has started, on the modal window.
inline void whenModal(std::function<void(QWidget*)> action)
{
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [action, attempt] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible())
            action(modal);
        else
            QTimer::singleShot(5, *attempt);
    };
    QTimer::singleShot(0, *attempt);
}

using Fields = std::map<std::string, std::string>;

// The line a refused lock names the record with, as the other station holds it: the table and
// the record's label and key ("Teilnehmer Anna Meier").
inline std::string heldRecordLine(std::string_view table, std::string_view record)
{
    return "Der Datensatz der Tabelle \"" + std::string(table) + "\" (" + std::string(record) +
           ") wird gerade von einer anderen Station bearbeitet.";
}

class PersonsTest : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        personsApplication();
        rt::settings().deletedHidden = true;
        host.setFolder(dataFolder());
        host.setEventNumber("S000000001");
        std::filesystem::create_directories(dataFolder());
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "VEREIN.DBF", data::VE::LAYOUT()));
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "RICHTER.DBF", data::RICHTERDB::LAYOUT()));
    }

    // Appends a record with the given fields to a server's table; returns its number.
    template <class Server>
    std::uint32_t add(const Fields& fields)
    {
        Server server(host);
        EXPECT_TRUE(server.APPEND()) << server.STATUS();
        for (const auto& [field, value] : fields)
            EXPECT_TRUE(server.FIELDPUT(field, dbs::FieldValue(value))) << field;
        const std::uint32_t record = server.RECNO();
        EXPECT_TRUE(server.UNLOCK()) << server.STATUS();
        return record;
    }

    template <class Server>
    std::string read(std::uint32_t record, std::string_view field)
    {
        Server server(host);
        server.GOTO(record);
        return rt::RTrim(dbs::asText(server.FIELDGET(field)));
    }

    template <class Server>
    std::uint32_t count()
    {
        Server server(host);
        std::uint32_t n = 0;
        for (server.GOTOP(); !server.eof(); server.SKIP())
            ++n;
        return n;
    }

    void addCountries()
    {
        add<data::LANDDB>({{"LAND", "Deutschland"}, {"KURZ", "D"}, {"LANDSUCH", "DEUTSCHLAND"}});
        add<data::LANDDB>({{"LAND", "\xD6sterreich"}, {"KURZ", "A"}, {"LANDSUCH", "OESTERREICH"}});
        add<data::LANDDB>({{"LAND", "Belgien"}, {"KURZ", "B"}, {"LANDSUCH", "BELGIEN"}});
    }

    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes)
            texts.push_back(box.text);
        return texts;
    }

    data::FixedDataHost host{{}};
    BoxRecorder boxes;
};

}  // namespace velm::test
