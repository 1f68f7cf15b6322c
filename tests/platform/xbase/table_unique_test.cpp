// UNIQUE tags as the other engines that write these files keep them: one entry per key
// value, none for duplicates; a record without an entry changes nothing there, the holder
// that changes its key loses its entry and no duplicate takes it over before a reindex. In
// shared and exclusive use, through two handles and two processes; and random runs of
// appends, changes, deletes and recalls against a model of every tag.

#include "child_process.h"
#include "table_fixture.h"

#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <optional>
#include <random>
#include <set>

namespace velm::xbase::test {
namespace {

class UniqueTagTest : public TableTest {
protected:
    // CODES.DBF: NAME, CODE; the tags CODEU (CODE UNIQUE), LIVEU (CODE UNIQUE FOR
    // !DELETED()) and NAME. Codes X X Y X Y: the tags hold X by record 1, Y by record 3.
    // `ansi`: Windows-1252, else an OEM table (code page 850).
    void makeCodes(bool ansi = true)
    {
        create("CODES.DBF", {{"NAME", 'C', 8, 0}, {"CODE", 'C', 4, 0}}, ansi);
        auto table = open("CODES.DBF");
        appendRows(*table, {{std::string("A"), std::string("X")},
                            {std::string("B"), std::string("X")},
                            {std::string("C"), std::string("Y")},
                            {std::string("D"), std::string("X")},
                            {std::string("E"), std::string("Y")}});
        ASSERT_TRUE(table->orderCreate(OrderSpec{"CODEU", "CODE", "", true, false, {}}));
        ASSERT_TRUE(table->orderCreate(OrderSpec{"LIVEU", "CODE", "!DELETED()", true, false, {}}));
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
    }

    // The records of an order from the top, deleted ones included.
    static std::vector<std::uint32_t> entries(Table& table, const char* order)
    {
        EXPECT_TRUE(table.setOrder(order));
        return walk(table);
    }
};

TEST_F(UniqueTagTest, DuplicatesAndHoldersChangeAsTheOtherEnginesKeepTheTag)
{
    rt::settings().deletedHidden = false;
    struct Step {
        const char* what;
        std::uint32_t recno;
        const char* code;  // nullptr: no new code
        enum { Keep, Delete, Recall } mark;
        std::vector<std::uint32_t> codeu, liveu;  // the tags afterwards, in key order
    };
    const std::vector<Step> steps = {
        {"a duplicate takes a new code", 2, "Z", Step::Keep, {1, 3, 2}, {1, 3, 2}},
        {"a duplicate is deleted", 4, nullptr, Step::Delete, {1, 3, 2}, {1, 3, 2}},
        {"the duplicate is recalled", 4, nullptr, Step::Recall, {1, 3, 2}, {1, 3, 2}},
        {"the holder of X takes the held code Y", 1, "Y", Step::Keep, {3, 2}, {3, 2}},
        {"the holder of Y is deleted", 3, nullptr, Step::Delete, {3, 2}, {2}},
        {"the holder of Y is recalled", 3, nullptr, Step::Recall, {3, 2}, {3, 2}},
        {"a duplicate takes the code nobody holds", 5, "X", Step::Keep, {5, 3, 2}, {5, 3, 2}},
    };
    const std::pair<bool, bool> modes[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    for (const auto& [shared, ansi] : modes) {
        SCOPED_TRACE(std::string(shared ? "shared" : "exclusive") + (ansi ? ", Windows-1252" : ", code page 850"));
        makeCodes(ansi);
        // In shared use two handles take turns, so each sees the other's changes.
        std::unique_ptr<Table> handles[2] = {open("CODES.DBF", shared), shared ? open("CODES.DBF", true) : nullptr};
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            SCOPED_TRACE(step.what);
            Table& table = *handles[shared ? i % 2 : 0];
            ASSERT_TRUE(table.goTo(step.recno));
            ASSERT_TRUE(table.rlock());
            if (step.code) {
                ASSERT_TRUE(table.fieldPut("CODE", std::string(step.code)));
            }
            if (step.mark == Step::Delete) {
                ASSERT_TRUE(table.deleteRecord());
            }
            if (step.mark == Step::Recall) {
                ASSERT_TRUE(table.recall());
            }
            auto written = table.commit();
            ASSERT_TRUE(written) << written.error();
            table.unlock();
            EXPECT_FALSE(table.damaged()) << table.damage();
            EXPECT_EQ(entries(table, "CODEU"), step.codeu);
            EXPECT_EQ(entries(table, "LIVEU"), step.liveu);
            EXPECT_EQ(entries(table, "NAME"), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
        }
        handles[0].reset();
        handles[1].reset();
        // The full check (in exclusive use it compares every tag with the records) passes.
        auto table = open("CODES.DBF", shared);
        EXPECT_TRUE(table->checkStructure()) << table->damage();
        EXPECT_EQ(entries(*table, "CODEU"), (std::vector<std::uint32_t>{5, 3, 2}));
        // A seek finds the holder; a reindex gives every code its first record again.
        ASSERT_TRUE(table->setOrder("CODEU"));
        auto found = table->seek(std::string("X"));
        ASSERT_TRUE(found && *found);
        EXPECT_EQ(table->recNo(), 5u);
        table.reset();
        table = open("CODES.DBF");
        ASSERT_TRUE(table->reindex());
        EXPECT_EQ(entries(*table, "CODEU"), (std::vector<std::uint32_t>{4, 1, 2}));
        EXPECT_TRUE(table->checkStructure()) << table->damage();
    }
}

TEST_F(UniqueTagTest, AnOldKeyMissingFromAnOrdinaryTagIsStillDamage)
{
    // Record 2's code changed behind the index's back: the NAME tag misses its old key.
    makeCodes();
    {
        auto table = open("CODES.DBF", false, false, false);
        ASSERT_TRUE(table->goTo(2));
        ASSERT_TRUE(table->fieldPut("NAME", std::string("BB")));
        ASSERT_TRUE(table->commit());
    }
    const std::string dbf = readFile(file("CODES.DBF"));
    const std::string cdx = readFile(file("CODES.CDX"));
    const std::string found = "Sortierung NAME: der alte Schl\xFCssel von Datensatz 2 fehlt";
    {
        auto table = open("CODES.DBF", true);
        ASSERT_TRUE(table->goTo(2));
        ASSERT_TRUE(table->rlock());
        ASSERT_TRUE(table->fieldPut("NAME", std::string("BERT")));
        ASSERT_TRUE(table->fieldPut("CODE", std::string("Q")));
        auto written = table->commit();
        EXPECT_TRUE(written.is(rt::ErrorKind::Damaged)) << written.error();
        EXPECT_NE(table->damage().find(found), std::string::npos) << table->damage();
        // Nothing of the change was written, not even the keys of the sound tags.
        EXPECT_EQ(readFile(file("CODES.DBF")), dbf);
        EXPECT_EQ(readFile(file("CODES.CDX")), cdx);
    }
    // A later open, exclusive too, knows it: the write is refused before anything is tried.
    {
        auto table = open("CODES.DBF", false);
        EXPECT_NE(table->damage().find(found), std::string::npos) << table->damage();
        ASSERT_TRUE(table->goTo(2));
        EXPECT_TRUE(table->fieldPut("NAME", std::string("BERT")).is(rt::ErrorKind::Damaged));
    }
    EXPECT_EQ(readFile(file("CODES.DBF")), dbf);
    EXPECT_EQ(readFile(file("CODES.CDX")), cdx);
}

TEST_F(UniqueTagTest, TwoProcessesChangingDuplicatesKeepTheTagsSound)
{
    constexpr int kRecords = 40;
    constexpr int kRounds = 60;
    create("CODES.DBF", {{"NAME", 'C', 8, 0}, {"CODE", 'C', 4, 0}});
    {
        auto table = open("CODES.DBF");
        for (int r = 1; r <= kRecords; ++r)
            appendRows(*table, {{std::string("N") + std::to_string(r), std::string(1, char('A' + r % 3))}});
        ASSERT_TRUE(table->orderCreate(OrderSpec{"CODEU", "CODE", "", true, false, {}}));
        ASSERT_TRUE(table->orderCreate(OrderSpec{"LIVEU", "CODE+NAME", "!DELETED()", true, false, {}}));
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
    }
    const auto path = file("CODES.DBF");
    // Each process changes its own half of the records (odd or even): codes among a few
    // values, so that every change meets duplicates and holders of the other process.
    const auto changer = [&](int parity, unsigned seed) {
        auto opened = Table::open(path, OpenOptions{});
        if (!opened)
            return 2;
        Table& table = **opened;
        std::mt19937 random(seed);
        for (int round = 0; round < kRounds; ++round) {
            const auto recno = static_cast<std::uint32_t>(2 * (random() % (kRecords / 2)) + 1 + parity);
            if (!table.goTo(recno))
                return 3;
            while (!table.rlock())
                ;
            const std::string code(1, char('A' + random() % 4));
            if (!table.fieldPut("CODE", code))
                return 4;
            if (random() % 5 == 0 && !(table.deleted() ? table.recall() : table.deleteRecord()))
                return 5;
            if (auto written = table.commit(); !written) {
                std::fprintf(stderr, "commit: %s\n", written.error().c_str());
                return 6;
            }
            table.unlock();
        }
        return 0;
    };
    const pid_t child = spawn([&] { return changer(1, 7); });
    EXPECT_EQ(changer(0, 11), 0);
    EXPECT_EQ(waitFor(child), 0);

    auto table = open("CODES.DBF");
    EXPECT_FALSE(table->damaged()) << table->damage();
    EXPECT_TRUE(table->checkStructure()) << table->damage();
    EXPECT_EQ(entries(*table, "NAME").size(), static_cast<std::size_t>(kRecords));
}

// ---- random runs against a model ------------------------------------------------------

// The table of the random runs: names (blank ones and common ones among them), cities,
// codes and a number, with ordinary, compound, descending, UNIQUE and FOR tags.
struct ModelTag {
    const char* name;
    const char* key;
    const char* condition;
    bool unique;
};
const ModelTag kModelTags[] = {
    {"NAME", "NAME", "", false},
    {"NAMECITY", "NAME+CITY", "", false},
    {"CODEU", "CODE", "", true},
    {"LIVE", "CITY+NAME", "!DELETED()", false},
    {"LIVEU", "CITY+CODE", "!DELETED()", true},
    {"UPNAME", "UPPER(NAME)", "", false},
};

struct ModelRecord {
    std::string name, city, code;
    double number = 0;
    bool deleted = false;
};

// The tags as the model keeps them: for each tag the (key, record) entries, a UNIQUE tag
// following the rules of the other engines.
class TagModel {
public:
    std::string key(const ModelTag& tag, const ModelRecord& record) const
    {
        const std::string which = tag.key;
        if (which == "NAME")
            return record.name;
        if (which == "NAME+CITY")
            return record.name + record.city;
        if (which == "CODE")
            return record.code;
        if (which == "CITY+NAME")
            return record.city + record.name;
        if (which == "CITY+CODE")
            return record.city + record.code;
        return rt::Upper(record.name);
    }
    static bool included(const ModelTag& tag, const ModelRecord& record)
    {
        return std::string(tag.condition).empty() || !record.deleted;
    }

    void change(std::uint32_t recno, const std::optional<ModelRecord>& before, const ModelRecord& after)
    {
        for (std::size_t t = 0; t < std::size(kModelTags); ++t) {
            const ModelTag& tag = kModelTags[t];
            auto& entries = entries_[t];
            std::optional<std::string> oldKey, newKey;
            if (before && included(tag, *before))
                oldKey = key(tag, *before);
            if (included(tag, after))
                newKey = key(tag, after);
            if (oldKey == newKey)
                continue;
            if (oldKey)
                entries.erase({*oldKey, recno});
            if (newKey) {
                const bool present = std::any_of(entries.begin(), entries.end(),
                                                 [&](const auto& entry) { return entry.first == *newKey; });
                if (!tag.unique || !present)
                    entries.insert({*newKey, recno});
            }
        }
    }

    std::vector<std::uint32_t> order(std::size_t tag) const
    {
        std::vector<std::uint32_t> recnos;
        for (const auto& entry : entries_[tag])
            recnos.push_back(entry.second);
        return recnos;
    }

private:
    std::set<std::pair<std::string, std::uint32_t>> entries_[std::size(kModelTags)];
};

class RandomRunTest : public TableTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RandomRunTest, AppendsChangesDeletesAndRecallsKeepEveryTagAsTheModel)
{
    const bool shared = GetParam();
    rt::settings().deletedHidden = false;
    create("RUN.DBF", {{"NAME", 'C', 8, 0}, {"CITY", 'C', 6, 0}, {"CODE", 'C', 3, 0}, {"N", 'N', 6, 0}});
    {
        auto table = open("RUN.DBF");
        for (const auto& tag : kModelTags)
            ASSERT_TRUE(table->orderCreate(OrderSpec{tag.name, tag.key, tag.condition, tag.unique, false, {}}));
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NUMDESC", "N", "", false, true, {}}));
    }
    // Blank and common names, names that differ only in case, few cities and codes: most
    // keys have duplicates.
    const std::vector<std::string> names = {"", "", "Meier", "Meier", "MEIER", "Schmidt", "M\xFCller", "Abel", "Zorn"};
    const std::vector<std::string> cities = {"", "Bonn", "Essen", "Ulm"};
    const std::vector<std::string> codes = {"", "A", "B", "C"};
    const auto stored = [](const std::string& value, std::size_t width) {
        std::string padded = value;
        padded.resize(width, ' ');
        return padded;
    };

    std::mt19937 random(shared ? 2024 : 1999);
    std::vector<ModelRecord> records(1);  // 1-based
    TagModel model;
    std::unique_ptr<Table> handles[2] = {open("RUN.DBF", shared), shared ? open("RUN.DBF", true) : nullptr};
    constexpr int kOperations = 900;
    for (int operation = 1; operation <= kOperations; ++operation) {
        Table& table = *handles[shared ? random() % 2 : 0];
        const int kind = records.size() < 20 ? 0 : static_cast<int>(random() % 10);
        std::uint32_t recno = 0;
        std::optional<ModelRecord> before;
        if (kind < 3) {  // append
            ASSERT_TRUE(table.append());
            recno = table.recNo();
            ASSERT_EQ(recno, records.size());
            records.push_back({stored("", 8), stored("", 6), stored("", 3), 0, false});
        } else {
            recno = static_cast<std::uint32_t>(1 + random() % (records.size() - 1));
            ASSERT_TRUE(table.goTo(recno));
            ASSERT_TRUE(table.rlock());
            before = records[recno];
        }
        ModelRecord& record = records[recno];
        if (kind < 7) {  // an append or a change of 1 to 4 indexed fields
            const int fields = 1 + static_cast<int>(random() % 4);
            std::vector<int> which = {0, 1, 2, 3};
            std::shuffle(which.begin(), which.end(), random);
            for (int f = 0; f < fields; ++f) {
                switch (which[static_cast<std::size_t>(f)]) {
                case 0:
                    record.name = stored(names[random() % names.size()], 8);
                    ASSERT_TRUE(table.fieldPut("NAME", record.name));
                    break;
                case 1:
                    record.city = stored(cities[random() % cities.size()], 6);
                    ASSERT_TRUE(table.fieldPut("CITY", record.city));
                    break;
                case 2:
                    record.code = stored(codes[random() % codes.size()], 3);
                    ASSERT_TRUE(table.fieldPut("CODE", record.code));
                    break;
                default:
                    record.number = static_cast<double>(random() % 50);
                    ASSERT_TRUE(table.fieldPut("N", record.number));
                    break;
                }
            }
        } else if (kind < 9) {
            record.deleted = true;
            ASSERT_TRUE(table.deleteRecord());
        } else {
            record.deleted = false;
            ASSERT_TRUE(table.recall());
        }
        auto written = table.flush();  // each change to the files, without waiting for the disk
        ASSERT_TRUE(written) << "operation " << operation << ": " << written.error();
        table.unlock();
        model.change(recno, before, record);

        if (operation % 150 == 0 || operation == kOperations) {
            SCOPED_TRACE("after operation " + std::to_string(operation));
            for (std::size_t t = 0; t < std::size(kModelTags); ++t) {
                ASSERT_TRUE(table.setOrder(kModelTags[t].name));
                EXPECT_EQ(walk(table), model.order(t)) << kModelTags[t].name;
            }
            EXPECT_FALSE(table.damaged()) << table.damage();
        }
    }
    handles[0].reset();
    handles[1].reset();
    auto table = open("RUN.DBF", shared);
    EXPECT_TRUE(table->checkStructure()) << table->damage();
    ASSERT_TRUE(table->setOrder("NUMDESC"));
    EXPECT_EQ(walk(*table).size(), records.size() - 1);
    table.reset();
    // In exclusive use the full check also compares every tag with the records.
    table = open("RUN.DBF");
    EXPECT_TRUE(table->checkStructure()) << table->damage();
}

INSTANTIATE_TEST_SUITE_P(BothModes, RandomRunTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Shared" : "Exclusive"; });

}  // namespace
}  // namespace velm::xbase::test
