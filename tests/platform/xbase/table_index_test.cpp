// Orders of a table: tag order by key type, seek, scopes, key counts and positions, and
// keys kept current by appends, field writes and deletes.

#include "table_fixture.h"

#include "platform/xbase/cdx_index.h"

#include <algorithm>
#include <map>

namespace velm::xbase::test {
namespace {

class TableIndexTest : public TableTest {
protected:
    std::unique_ptr<Table> makePeople()
    {
        create("PEOPLE.DBF",
               {{"NAME", 'C', 10, 0}, {"SCORE", 'N', 6, 1}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}});
        auto table = open("PEOPLE.DBF");
        appendRows(*table,
                   {
                       {std::string("Meier"), 12.5, *rt::Date::fromYmd(1990, 5, 1), true},         // 1
                       {std::string("Albers"), -3.0, *rt::Date::fromYmd(2001, 1, 9), false},       // 2
                       {std::string("Zander"), 0.0, rt::Date(), true},                             // 3
                       {std::string("Meiners"), -120.5, *rt::Date::fromYmd(1950, 12, 31), false},  // 4
                       {std::string("Brandt"), 7.0, *rt::Date::fromYmd(1990, 5, 1), true},         // 5
                   });
        return table;
    }

    void addOrder(Table& table, const std::string& name, const std::string& key,
                  const std::string& condition = {}, bool unique = false, bool descending = false)
    {
        OrderSpec spec;
        spec.tagName = name;
        spec.keyExpression = key;
        spec.forExpression = condition;
        spec.unique = unique;
        spec.descending = descending;
        auto status = table.orderCreate(spec);
        ASSERT_TRUE(status) << status.error();
    }
};

TEST_F(TableIndexTest, TagsOrderEveryKeyType)
{
    auto table = makePeople();
    struct Case {
        const char* tag;
        const char* key;
        std::vector<std::uint32_t> order;
    };
    const Case cases[] = {
        {"NAME", "NAME", {2, 5, 1, 4, 3}},
        {"SCORE", "SCORE", {4, 2, 3, 5, 1}},  // negatives before positives
        {"BORN", "BORN", {3, 4, 1, 5, 2}},    // the empty date first; equal keys by recno
        {"OK", "OK", {2, 4, 1, 3, 5}},        // .F. before .T.
        {"UPNAME", "UPPER(NAME)+STR(SCORE,6,1)", {2, 5, 1, 4, 3}},
    };
    for (const auto& c : cases)
        addOrder(*table, c.tag, c.key);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(table->setOrder(c.tag));
        EXPECT_EQ(walk(*table), c.order);
        auto reversed = c.order;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(walkBackwards(*table), reversed);
    }
    EXPECT_EQ(table->orderCount(), 5);
    EXPECT_EQ(table->orderNumber("born"), 3);
    ASSERT_TRUE(table->setOrder(0));
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(table->setOrder("NOSUCH"));
}

TEST_F(TableIndexTest, DescendingUniqueAndConditionalTags)
{
    auto table = makePeople();
    addOrder(*table, "DESC", "NAME", {}, false, true);
    addOrder(*table, "UNIQBORN", "BORN", {}, true);
    addOrder(*table, "GOOD", "NAME", "OK");
    ASSERT_TRUE(table->setOrder("DESC"));
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{3, 4, 1, 5, 2}));
    ASSERT_TRUE(table->setOrder("UNIQBORN"));
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{3, 4, 1, 2}));
    ASSERT_TRUE(table->setOrder("GOOD"));
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{5, 1, 3}));
    // From a record the tag leaves out, a skip goes to its neighbours in key order.
    struct Step {
        const char* order;
        std::uint32_t from;
        int by;
        std::uint32_t to;
    };
    const Step steps[] = {{"GOOD", 4, 1, 3},  {"GOOD", 4, -1, 1},    {"GOOD", 2, 1, 5},
                          {"GOOD", 2, -1, 5}, {"UNIQBORN", 5, 1, 2}, {"UNIQBORN", 5, -1, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.order) + " from " + std::to_string(step.from) + " by " +
                     std::to_string(step.by));
        ASSERT_TRUE(table->setOrder(step.order));
        ASSERT_TRUE(table->goTo(step.from));
        ASSERT_TRUE(table->skip(step.by));
        EXPECT_EQ(table->recNo(), step.to);
    }

    // A write that changes the FOR result moves the record in or out of the tag.
    ASSERT_TRUE(table->setOrder("GOOD"));
    ASSERT_TRUE(table->goTo(2));
    ASSERT_TRUE(table->fieldPut("OK", true));
    ASSERT_TRUE(table->goTo(3));
    ASSERT_TRUE(table->fieldPut("OK", false));
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{2, 5, 1}));
}

TEST_F(TableIndexTest, SeekExactPrefixSoftAndLast)
{
    auto table = makePeople();
    addOrder(*table, "NAME", "NAME");
    struct Case {
        std::string key;
        bool soft;
        bool last;
        bool found;
        std::uint32_t recno;  // 6 = EOF
    };
    const Case cases[] = {
        {"Meier", false, false, true, 1},
        {"Mei", false, false, true, 1},  // prefix: first key that begins with it
        {"Mei", false, true, true, 4},   // last one
        {"Meier     ", false, false, true, 1},
        {"Meierx", false, false, false, 6},
        {"N", false, false, false, 6},  // not found, hard: EOF
        {"N", true, false, false, 3},   // soft: the next greater key
        {"Zz", true, false, false, 6},  // soft past the end: EOF
        {"", false, false, true, 2},    // the empty key matches the first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("seek \"" + c.key + "\"");
        auto found = table->seek(c.key, c.soft, c.last);
        ASSERT_TRUE(found) << found.error();
        EXPECT_EQ(*found, c.found);
        EXPECT_EQ(table->found(), c.found);
        EXPECT_EQ(table->recNo(), c.recno);
        EXPECT_EQ(table->eof(), c.recno == 6);
    }
    // Numbers and dates in their own orders; a value of the wrong kind is an error.
    addOrder(*table, "SCORE", "SCORE");
    EXPECT_TRUE(*table->seek(-120.5));
    EXPECT_EQ(table->recNo(), 4u);
    EXPECT_FALSE(*table->seek(1.0, true));
    EXPECT_EQ(table->recNo(), 5u);
    EXPECT_FALSE(table->seek(std::string("x")));
    addOrder(*table, "BORN", "DTOS(BORN)");
    EXPECT_TRUE(*table->seek(std::string("1990")));
    EXPECT_EQ(table->recNo(), 1u);
    ASSERT_TRUE(table->setOrder(0));
    EXPECT_FALSE(table->seek(std::string("x")));
}

TEST_F(TableIndexTest, ScopesKeyCountsAndPositions)
{
    auto table = makePeople();
    addOrder(*table, "NAME", "NAME");
    auto count = table->keyCount();
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, 5u);

    ASSERT_TRUE(table->setScope(std::string("B"), std::string("Mei")));
    EXPECT_EQ(text(table->scope().first), "B");
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{5, 1, 4}));
    EXPECT_EQ(*table->keyCount(), 3u);
    ASSERT_TRUE(table->goTop());
    ASSERT_TRUE(table->skip(1));
    EXPECT_EQ(*table->keyPosition(), 2u);  // within the scope
    EXPECT_EQ(walkBackwards(*table), (std::vector<std::uint32_t>{4, 1, 5}));

    ASSERT_TRUE(table->setScope(std::string("N"), std::string("Y")));  // nothing inside
    ASSERT_TRUE(table->goTop());
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(*table->keyCount(), 0u);

    // The scope of the badge-type chooser: "A   " .. "Zzzz" leaves out blank keys.
    ASSERT_TRUE(table->goTo(3));
    ASSERT_TRUE(table->fieldPut("NAME", std::string()));
    ASSERT_TRUE(table->setScope(std::string("A   "), std::string("Zzzz")));
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{2, 5, 1, 4}));

    table->clearScope();
    EXPECT_EQ(*table->keyCount(), 5u);
    ASSERT_TRUE(table->goTo(4));
    EXPECT_EQ(*table->keyPosition(), 5u);
    ASSERT_TRUE(table->setOrder(0));
    EXPECT_EQ(*table->keyPosition(), 4u);
}

TEST_F(TableIndexTest, KeysFollowAppendsWritesAndDeletes)
{
    auto table = makePeople();
    addOrder(*table, "NAME", "UPPER(NAME)");
    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->fieldPut("NAME", std::string("Abel")));
    ASSERT_TRUE(table->goTo(3));
    ASSERT_TRUE(table->fieldPut("NAME", std::string("Becker")));
    ASSERT_TRUE(table->commit());
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{6, 2, 3, 5, 1, 4}));

    // After a key change the next skip starts from the record's new place.
    ASSERT_TRUE(table->goTo(6));
    ASSERT_TRUE(table->fieldPut("NAME", std::string("Mz")));
    ASSERT_TRUE(table->skip(1));
    EXPECT_TRUE(table->eof());

    rt::settings().deletedHidden = true;
    ASSERT_TRUE(table->goTo(5));
    ASSERT_TRUE(table->deleteRecord());
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{2, 3, 1, 4, 6}));
    // A seek passes over the deleted record to the next visible one.
    EXPECT_FALSE(*table->seek(std::string("BR"), true));
    EXPECT_EQ(table->recNo(), 1u);
    rt::settings().deletedHidden = false;

    const auto path = table->orderInfo(1)->indexFile;
    table.reset();
    auto index = CdxIndex::open(path, CdxShare::Exclusive);
    ASSERT_TRUE(index) << index.error();
    EXPECT_TRUE((*index)->check(6)) << (*index)->check(6).error();
}

TEST_F(TableIndexTest, StructuralIndexOpensWithTheTableAndNtxDriverLeavesItClosed)
{
    {
        auto table = makePeople();
        addOrder(*table, "NAME", "NAME");
        addOrder(*table, "SCORE", "SCORE");
    }
    auto table = open("PEOPLE.DBF");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->orderCount(), 2);
    EXPECT_EQ(table->orderInfo(2)->keyExpression, "SCORE");
    EXPECT_EQ(table->order(), 0);
    table.reset();

    auto withoutIndex = open("PEOPLE.DBF", false, false, false);
    ASSERT_TRUE(withoutIndex);
    EXPECT_EQ(withoutIndex->orderCount(), 0);
}

TEST_F(TableIndexTest, TagsInASecondIndexFile)
{
    auto table = makePeople();
    addOrder(*table, "NAME", "NAME");
    OrderSpec spec;
    spec.tagName = "EXTRA";
    spec.keyExpression = "SCORE";
    spec.indexFile = file("EXTRA.CDX");
    ASSERT_TRUE(table->orderCreate(spec));
    EXPECT_EQ(table->orderCount(), 2);
    EXPECT_EQ(table->orderNumber("EXTRA"), 2);
    table.reset();

    table = open("PEOPLE.DBF");
    EXPECT_EQ(table->orderCount(), 1);  // only the structural index opens by itself
    ASSERT_TRUE(table->orderListAdd(file("extra.cdx")));
    ASSERT_TRUE(table->setOrder("EXTRA"));
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{4, 2, 3, 5, 1}));
    // Keys of both files are kept current.
    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->fieldPut("SCORE", -500.0));
    ASSERT_TRUE(table->goTop());
    EXPECT_EQ(table->recNo(), 6u);
}

TEST_F(TableIndexTest, OemTableKeysAreStoredBytes)
{
    create("OEM.DBF", {{"NAME", 'C', 8, 0}}, false);
    auto table = open("OEM.DBF");
    // Windows-1252: Ä = 0xC4, Z = 0x5A, ä = 0xE4. In code page 850: Ä = 0x8E, ä = 0x84.
    appendRows(*table, {{std::string("Zebra")}, {std::string("\xC4pfel")}, {std::string("\xE4nder")}});
    addOrder(*table, "NAME", "NAME");
    // Byte order of the stored 850 bytes: Z (0x5A) < ä (0x84) < Ä (0x8E).
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{1, 3, 2}));
    auto found = table->seek(std::string("\xC4p"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(table->recNo(), 2u);
    EXPECT_EQ(trimmed(table->fieldGet(1)), "\xC4pfel");
}

TEST_F(TableIndexTest, FiltersApplyToEveryMoveButGoTo)
{
    auto table = makePeople();
    addOrder(*table, "NAME", "NAME");
    ASSERT_TRUE(table->setFilter("SCORE > 0"));
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{5, 1}));
    ASSERT_TRUE(table->goTo(2));
    EXPECT_EQ(table->recNo(), 2u);
    EXPECT_FALSE(table->setFilter("NOSUCH > 1"));
    EXPECT_FALSE(table->setFilter("NAME"));  // not logical
    table->clearFilter();
    EXPECT_EQ(walk(*table).size(), 5u);
}

TEST_F(TableIndexTest, BadOrderDefinitionsAreRefused)
{
    auto table = makePeople();
    OrderSpec spec;
    spec.tagName = "BAD";
    spec.keyExpression = "NOFIELD";
    EXPECT_FALSE(table->orderCreate(spec));
    spec.keyExpression = "NAME";
    spec.forExpression = "NAME";  // not logical
    EXPECT_FALSE(table->orderCreate(spec));
    spec.forExpression.clear();
    spec.tagName = "WAYTOOLONGNAME";
    EXPECT_FALSE(table->orderCreate(spec));
    spec.tagName = "NAME";
    ASSERT_TRUE(table->orderCreate(spec));
    auto twice = table->orderCreate(spec);  // the name exists
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error(), "Der Index \"PEOPLE.CDX\" hat schon eine Sortierung \"NAME\"");
    table.reset();
    auto shared = open("PEOPLE.DBF", true);
    spec.tagName = "OTHER";
    auto refused = shared->orderCreate(spec);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("exklusiver Benutzung"), std::string::npos);
}

}  // namespace
}  // namespace velm::xbase::test

namespace velm::xbase::test {
namespace {

// A booking table kept by two shared handles the way a data-entry form writes (append, the
// fields, commit, unlock): runs of one participant's keys span several leaves, and the
// last booking of each participant is found by a seek for the last key, also when the
// key is the last of the whole order or lies in a leaf the other handle has split since.
TEST_F(TableIndexTest, SeekLastFindsTheLastEntryOfARunInSharedUse)
{
    create("NGB.DBF", {{"RPNR", 'C', 7, 0}, {"GEBART", 'C', 70, 0}, {"GEBDM", 'N', 10, 2}});
    {
        auto table = open("NGB.DBF");
        addOrder(*table, "GBICODE", "RPNR");
    }
    auto writer = open("NGB.DBF", true);
    auto reader = open("NGB.DBF", true);
    ASSERT_TRUE(writer && reader);
    ASSERT_TRUE(writer->setOrder("GBICODE"));
    ASSERT_TRUE(reader->setOrder("GBICODE"));
    std::map<std::string, std::uint32_t> lastOf;
    const char* participants[] = {"2222222", "1111111", "3333333"};
    for (int i = 0; i < 600; ++i) {
        const std::string who = participants[i % 3 == 2 && i > 300 ? 2 : i % 2];
        Table& table = i % 5 == 0 ? *reader : *writer;
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.fieldPut("RPNR", who));
        ASSERT_TRUE(table.fieldPut("GEBART", "Buchung " + std::to_string(i)));
        ASSERT_TRUE(table.commit());
        table.unlock();
        lastOf[who] = table.recNo();
        if (i % 97 == 0) {  // the other handle seeks in between, so its cached pages go stale
            Table& other = &table == writer.get() ? *reader : *writer;
            auto found = other.seek(who, false, true);
            ASSERT_TRUE(found) << found.error();
            EXPECT_TRUE(*found) << i;
            EXPECT_EQ(other.recNo(), lastOf[who]) << i;
        }
    }
    for (Table* table : {writer.get(), reader.get()})
        for (const auto& [who, recno] : lastOf) {
            SCOPED_TRACE(who);
            auto found = table->seek(who, false, true);
            ASSERT_TRUE(found) << found.error();
            EXPECT_TRUE(*found);
            EXPECT_EQ(table->recNo(), recno);
            EXPECT_EQ(trimmed(table->fieldGet("RPNR")), who);
            // A prefix finds the last key that begins with it.
            found = table->seek(who.substr(0, 3), false, true);
            ASSERT_TRUE(found) << found.error();
            EXPECT_EQ(table->recNo(), recno);
        }
    // The scope stays with its order: a participant outside it is not found, by design.
    ASSERT_TRUE(reader->setScope(std::string("3333333"), std::string("3333333")));
    EXPECT_FALSE(*reader->seek(std::string("1111111"), false, true));
    EXPECT_TRUE(reader->eof());
    reader->clearScope();
    EXPECT_TRUE(*reader->seek(std::string("1111111"), false, true));
    EXPECT_EQ(reader->recNo(), lastOf["1111111"]);
    expectConsistent(*reader);
}


// A numeric tag over negative, zero, blank and decimal values, with long runs of equal
// keys across leaves: built at once over a filled table, and kept by two shared handles
// writing record by record (appends and changed values). The structural check passes and
// the order walks the values ascending, equal values by record number.
TEST_F(TableIndexTest, NumericTagsOrderNegativeZeroBlankAndDecimalValues)
{
    const std::vector<FieldValue> values = {-1234567.125, -0.5, 0.0, FieldValue{}, 0.001, -0.001, 2.5,
                                            999999.999,   -2.5, 0.0, 12.25,        FieldValue{}, -7.0};
    const auto valueOf = [&](int i) { return values[static_cast<std::size_t>(i * 7 % 13)]; };
    const auto expectAscending = [&](Table& table, std::uint32_t count) {
        expectConsistent(table);
        const auto structure = table.checkStructure();
        EXPECT_TRUE(structure) << structure.error();
        ASSERT_TRUE(table.setOrder("AMOUNT"));
        std::vector<std::pair<double, std::uint32_t>> seen;
        ASSERT_TRUE(table.goTop());
        while (!table.eof()) {
            seen.emplace_back(number(table.fieldGet("AMOUNT")), table.recNo());
            ASSERT_TRUE(table.skip(1));
        }
        ASSERT_EQ(seen.size(), count);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    };
    struct Case {
        const char* name;
        bool tagFirst;  // the tag exists before the records: keys go in one by one
    };
    for (const Case c : {Case{"built over the records", false}, Case{"kept record by record", true}}) {
        SCOPED_TRACE(c.name);
        const std::string name = c.tagFirst ? "KEPT.DBF" : "BUILT.DBF";
        create(name, {{"AMOUNT", 'N', 12, 3}, {"NOTE", 'C', 20, 0}});
        constexpr int kRecords = 2000;
        if (c.tagFirst) {
            auto table = open(name);
            addOrder(*table, "AMOUNT", "AMOUNT");
            table.reset();
            auto writer = open(name, true);
            auto other = open(name, true);
            ASSERT_TRUE(writer && other);
            for (int i = 0; i < kRecords; ++i) {
                Table& table = i % 3 == 0 ? *other : *writer;
                ASSERT_TRUE(table.append());
                if (const FieldValue v = valueOf(i); !std::holds_alternative<std::monostate>(v)) {
                    ASSERT_TRUE(table.fieldPut("AMOUNT", v));
                }
                ASSERT_TRUE(table.fieldPut("NOTE", "Satz " + std::to_string(i)));
                ASSERT_TRUE(table.commit());
                table.unlock();
            }
            // Changed values move keys across the runs of equal ones, a blank among them.
            for (std::uint32_t recno = 5; recno <= kRecords; recno += 11) {
                Table& table = recno % 2 ? *other : *writer;
                ASSERT_TRUE(table.goTo(recno));
                ASSERT_TRUE(table.rlock(recno));
                ASSERT_TRUE(table.fieldPut("AMOUNT", recno % 3 ? FieldValue{-0.25 * recno} : FieldValue{0.0}));
                ASSERT_TRUE(table.commit());
                table.unlock();
            }
            expectAscending(*writer, kRecords);
            expectAscending(*other, kRecords);
        } else {
            auto table = open(name);
            for (int i = 0; i < kRecords; ++i) {
                ASSERT_TRUE(table->append());
                if (const FieldValue v = valueOf(i); !std::holds_alternative<std::monostate>(v)) {
                    ASSERT_TRUE(table->fieldPut("AMOUNT", v));
                }
            }
            ASSERT_TRUE(table->commit());
            addOrder(*table, "AMOUNT", "AMOUNT");
            expectAscending(*table, kRecords);
        }
    }
}

}  // namespace
}  // namespace velm::xbase::test
