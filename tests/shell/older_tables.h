#pragma once
// Tables of an older release, written as that release left them: the layout of its time
// (a field missing, a field narrower) with its compound index built over the rows, so that
// the start-up check and the upgrade meet real old files.

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "data/tarchiv.h"
#include "data/vastamm.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/message_box.h"
#include "platform/runtime/strings.h"
#include "shell/table_upgrade.h"
#include "startup_check_support.h"
#include "support/box_recorder.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::test {

// `current` without the fields `dropped` and with the character fields of `narrowed` at
// their older width; tags whose key names a dropped field go with it.
inline dbs::TableLayout olderLayoutOf(const dbs::TableLayout& current, const std::vector<std::string>& dropped,
                                      const std::vector<std::pair<std::string, int>>& narrowed = {})
{
    dbs::TableLayout layout = current;
    std::erase_if(layout.fields, [&](const dbs::FieldDef& field) {
        return std::find(dropped.begin(), dropped.end(), field.name) != dropped.end();
    });
    std::erase_if(layout.tags, [&](const dbs::TagDef& tag) {
        return std::any_of(dropped.begin(), dropped.end(),
                           [&tag](const std::string& field) { return tag.key.find(field) != std::string::npos; });
    });
    for (auto& field : layout.fields)
        for (const auto& [name, width] : narrowed)
            if (field.name == name)
                field.length = width;
    return layout;
}

// The exams table before FELD12.
inline dbs::TableLayout olderExamsLayout()
{
    return olderLayoutOf(data::PRSTAMM::LAYOUT(), {"FELD12"});
}

// The participant archive with the seven-digit club number.
inline dbs::TableLayout olderArchiveLayout()
{
    return olderLayoutOf(data::TARCHIV::LAYOUT(), {}, {{"VNUMMER", 7}});
}

// The judges table with QUAL1 to QUAL3, a short NAME and no EMAIL.
inline dbs::TableLayout olderJudgesLayout()
{
    dbs::TableLayout layout = olderLayoutOf(data::RICHTERDB::LAYOUT(), {"R_QUAL", "PC_QUAL", "TD_QUAL", "EMAIL"},
                                            {{"NAME", 60}});
    layout.fields.push_back({"QUAL1", 'C', 50, 0});
    layout.fields.push_back({"QUAL2", 'C', 50, 0});
    layout.fields.push_back({"QUAL3", 'C', 50, 0});
    return layout;
}

// Every visible record of the table, field by field.
inline std::vector<std::map<std::string, dbs::FieldValue>> recordsOf(const std::filesystem::path& table)
{
    std::vector<std::map<std::string, dbs::FieldValue>> records;
    dbs::DbServer server(dbs::OpenSpec{.file = table, .readOnly = true});
    for (server.GOTOP(); !server.eof(); server.SKIP(1)) {
        if (server.deleted())
            continue;
        auto& record = records.emplace_back();
        for (int position = 1; position <= server.FCOUNT(); ++position)
            record[rt::Upper(server.fieldInfo(position).name)] = server.FIELDGET(position);
    }
    return records;
}

// The table written anew in its older layout with the records it holds (a text cut to its
// field's older width), and its index built over them as the older release kept it.
inline void rewriteInOlderLayout(const std::filesystem::path& table, const dbs::TableLayout& layout)
{
    const auto records = recordsOf(table);
    if (const auto index = dbs::findFile(dbs::indexPathFor(table)))
        std::filesystem::remove(*index);
    ASSERT_TRUE(dbs::recreateTable(table, layout));
    {
        dbs::DbServer older(dbs::OpenSpec{.file = table, .shared = false});
        ASSERT_TRUE(older.isOpen()) << older.STATUS();
        for (const auto& record : records) {
            ASSERT_TRUE(older.APPEND());
            for (const auto& field : layout.fields) {
                const auto value = record.find(rt::Upper(field.name));
                if (value == record.end())
                    continue;
                dbs::FieldValue put = value->second;
                if (auto* text = std::get_if<std::string>(&put); text && field.type == 'C')
                    text->resize(std::min<std::size_t>(text->size(), field.length));
                ASSERT_TRUE(older.FIELDPUT(field.name, put)) << field.name << ": " << older.STATUS();
            }
            ASSERT_TRUE(older.COMMIT() && older.UNLOCK());
        }
    }
    ASSERT_TRUE(dbs::ensureTable(table, layout));
}

// The table with its rows, then its index built over them as the old release kept it.
inline void writeOlderTable(const std::filesystem::path& path, const dbs::TableLayout& layout,
                            const std::vector<RecordValues>& records)
{
    writeTable(path, layout, records);
    ASSERT_TRUE(dbs::ensureTable(path, layout)) << path;
    ASSERT_EQ(dbs::findFile(dbs::indexPathFor(path)).has_value(), !layout.tags.empty()) << path;
}

inline std::string fileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of every file of `folder`, by file name.
inline std::map<std::string, std::string> folderBytes(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = fileBytes(entry.path());
    return files;
}

// The seven tables the upgrade tests as the older release wrote them, each with its row and a
// second row (a save a crash cut short, in the tests of the start's own writes).
struct OlderTable {
    const char* file;
    dbs::TableLayout (*layout)();
    RecordValues row;
    RecordValues cutRow;  // `label` "Abgebrochen": what the test looks for
    const char* label;    // the field that tells the rows apart
};

inline dbs::TableLayout olderEvents()
{
    return olderLayoutOf(data::VASTAMM::LAYOUT(), {}, {{"BTRNUM", 7}});
}
inline dbs::TableLayout olderActiveEvent()
{
    return olderLayoutOf(data::VASTAMMLOC::LAYOUT(), {}, {{"BTRNUM", 7}});
}
inline dbs::TableLayout olderBadgeTypes()
{
    return olderLayoutOf(data::ABZEICHENTYP::LAYOUT(), {"NOTESP"});
}
inline dbs::TableLayout olderResults()
{
    return olderLayoutOf(data::APR::LAYOUT(), {"FELD12"});
}

inline const RecordValues kEvent{{"VANUM", "S000000001"}, {"VABEZ", "Alte Veranstaltung"}, {"BTRNUM", "1234567"}};

inline const std::vector<OlderTable>& olderTables()
{
    static const std::vector<OlderTable> tables{
        {"RICHTER.DBF", &olderJudgesLayout,
         {{"PNR", "0000009"}, {"NAME", "Meier, Hans"}, {"NNAME", "Meier"}, {"QUAL1", "Dressur"}},
         {{"PNR", "0000010"}, {"NAME", "Abgebrochen, Eva"}, {"NNAME", "Abgebrochen"}}, "NNAME"},
        {"QMSTAMM.DBF", &olderEvents, kEvent, {{"VANUM", "S000000002"}, {"VABEZ", "Abgebrochen"}}, "VABEZ"},
        {"APRSTAMM.DBF", &olderExamsLayout,
         {{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000950"}, {"FELD1", "Schritt"}},
         {{"VANUM", "S000000001"}, {"PRNUM", "002"}, {"ID", "0000000950"}, {"FELD1", "Abgebrochen"}},
         "FELD1"},
        {"Abztyp.dbf", &olderBadgeTypes, {{"ID", "0000000950"}, {"KURZ", "ALT"}, {"BEZEICH", "Altes Abzeichen"}},
         {{"ID", "0000000951"}, {"KURZ", "ABG"}, {"BEZEICH", "Abgebrochen"}}, "BEZEICH"},
        {"QMSTAMMLOC.DBF", &olderActiveEvent, kEvent, {{"VANUM", "S000000003"}, {"VABEZ", "Abgebrochen"}},
         "VABEZ"},
        {"QMARCHIV.DBF", &olderArchiveLayout,
         {{"ID", "A000000000000000001"}, {"NNAME", "Alt"}, {"VNAME", "Anna"}, {"VNUMMER", "1234567"}},
         {{"ID", "A000000000000000002"}, {"NNAME", "Abgebrochen"}, {"VNAME", "Berta"}}, "NNAME"},
        {"S000000001APR.DBF", &olderResults,
         {{"TID", "A000000000000000001"}, {"VANUM", "S000000001"}, {"PRNUM", "001"}, {"NNAME", "Alt"},
          {"VNAME", "Anna"}},
         {{"TID", "A000000000000000003"}, {"VANUM", "S000000001"}, {"PRNUM", "001"}, {"NNAME", "Abgebrochen"},
          {"VNAME", "Clara"}},
         "NNAME"},
    };
    return tables;
}

// Whether the table holds a counted, visible record with `value` in `field`.
inline bool holds(const std::filesystem::path& table, const std::string& field, const std::string& value)
{
    dbs::DbServer server(dbs::OpenSpec{.file = table, .readOnly = true});
    for (server.GOTOP(); !server.eof(); server.SKIP(1))
        if (!server.deleted() && rt::RTrim(dbs::asText(server.FIELDGET(field))) == value)
            return true;
    return false;
}

// Whether the box asks whether a damaged table is to be repaired.
inline bool asksForRepair(const gui::MessageBoxRequest& request)
{
    return request.text.find("repariert werden") != std::string::npos;
}

// Answers "Nein" to the repair and "Ja" to the adaptation and every other question.
inline gui::MsgAnswer declineRepair(const gui::MessageBoxRequest& request)
{
    if (request.buttons != gui::MsgButtons::YesNo)
        return gui::MsgAnswer::Ok;
    return asksForRepair(request) ? gui::MsgAnswer::No : gui::MsgAnswer::Yes;
}

// Answers the adaptation's questions in turn ("Ja" once the answers run out), every other box
// with its usual answer.
class AdaptationAnswers {
public:
    explicit AdaptationAnswers(std::vector<gui::MsgAnswer> answers)
        : recorder_([this, answers](const gui::MessageBoxRequest& request) {
              if (request.text.starts_with(shell::kUpgradeQuestion)) {
                  const std::size_t index = asked_++;
                  return index < answers.size() ? answers[index] : gui::MsgAnswer::Yes;
              }
              return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
          })
    {}
    const std::vector<gui::MessageBoxRequest>& boxes() const { return recorder_.boxes; }
    const gui::MessageBoxRequest& last() const { return recorder_.boxes.back(); }
    std::size_t asked() const { return asked_; }
    std::string captionsAndTexts() const { return recorder_.captionsAndTexts(); }

private:
    std::size_t asked_ = 0;
    BoxRecorder recorder_;
};

}  // namespace velm::test
