// Work areas: aliases and selection, DbEval, DbApp between layouts, copy, pack, zap,
// relations.

#include "table_fixture.h"

#include <chrono>
#include <fstream>

namespace velm::xbase::test {
namespace {

class WorkAreaTest : public TableTest {
protected:
    void makeJudges(const std::string& name)
    {
        create(name, {{"PNR", 'C', 7, 0}, {"NAME", 'C', 30, 0}, {"QUAL1", 'C', 20, 0}, {"NOTE", 'M', 10, 0}});
        auto table = open(name);
        appendRows(
            *table,
            {
                {std::string("0000001"), std::string("M\xFCller, Hans"), std::string("Dressur"),
                 std::string("memo 1")},
                {std::string("0000002"), std::string("Deleted Person"), std::string("x"), std::string()},
                {std::string("0000003"), std::string("Schmidt, Eva mit einem sehr langen Namen"),
                 std::string(), std::string("memo 3")},
            });
        ASSERT_TRUE(table->goTo(2));
        ASSERT_TRUE(table->deleteRecord());
        ASSERT_TRUE(table->commit());
    }

    static void use(const std::filesystem::path& path, const std::string& alias, bool shared = false)
    {
        auto status = DbUseArea(true, "DBFCDX", path, alias, shared, false);
        ASSERT_TRUE(status) << status.error();
    }
};

TEST_F(WorkAreaTest, AliasesSelectAndClose)
{
    makeJudges("RICHTER.DBF");
    use(file("RICHTER.DBF"), "RIC");
    EXPECT_EQ(Select("ric"), 1);
    EXPECT_EQ(Select("VER"), 0);
    EXPECT_EQ(Select(), 1);
    EXPECT_EQ(FCount(), 4);
    EXPECT_EQ(FieldName(2), "NAME");
    EXPECT_EQ(DbFieldInfo(2)->length, 30);

    auto again = DbUseArea(true, "DBFCDX", file("RICHTER.DBF"), "RIC", true, false);
    EXPECT_FALSE(again);  // alias in use

    makeJudges("OTHER.DBF");
    use(file("OTHER.DBF"), "");
    EXPECT_EQ(Select("OTHER"), 2);
    EXPECT_EQ(Select(), 2);
    ASSERT_TRUE(DbSelectArea("RIC"));
    EXPECT_EQ(Select(), 1);
    ASSERT_TRUE(DbCloseArea());
    EXPECT_EQ(Select("RIC"), 0);
    EXPECT_FALSE(DbGoTop());  // nothing open in area 1
    EXPECT_FALSE(DbSelectArea("RIC"));

    EXPECT_FALSE(DbUseArea(true, "NOSUCHDRIVER", file("OTHER.DBF"), "X", true, false));
    EXPECT_FALSE(DbUseArea(true, "DBFCDX", file("MISSING.DBF"), "X", true, false));

    // A work area held by its owner is visible to Select() while it lives.
    {
        UseOptions options;
        options.alias = "OWNED";
        auto area = WorkArea::open(file("RICHTER.DBF"), options);
        ASSERT_TRUE(area) << area.error();
        EXPECT_EQ(Select("OWNED"), (*area)->number());
    }
    EXPECT_EQ(Select("OWNED"), 0);
}

TEST_F(WorkAreaTest, DbEvalVisitsRecordsWithCondition)
{
    makeJudges("RICHTER.DBF");
    use(file("RICHTER.DBF"), "RIC", true);
    std::vector<std::uint32_t> seen;
    auto status = DbEval([&] {
        seen.push_back(RecNo());
        return rt::Status();
    });
    ASSERT_TRUE(status);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3}));

    seen.clear();
    rt::settings().deletedHidden = true;
    ASSERT_TRUE(DbEval(
        [&] {
            seen.push_back(RecNo());
            return rt::Status();
        },
        "PNR > '0000001'"));
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{3}));
    EXPECT_FALSE(DbEval([] { return rt::Status(); }, "NOSUCH = 1"));

    // A block that writes fields (under a lock) and a failing block that stops the walk.
    ASSERT_TRUE(DbEval([&] {
        if (!DbRLock())
            return rt::Status(rt::fail("lock"));
        return FieldPut(3, std::string("changed"));
    }));
    ASSERT_TRUE(DbGoto(3));
    EXPECT_EQ(trimmed(FieldGet(3)), "changed");
    int calls = 0;
    EXPECT_FALSE(DbEval([&] {
        ++calls;
        return rt::Status(rt::fail("stop"));
    }));
    EXPECT_EQ(calls, 1);
}

// DbEval keeps the index read lock over its moves but sets it aside while the block
// runs: a block that writes the same table through another work area must not wait for it.
TEST_F(WorkAreaTest, DbEvalBlockMayWriteThroughAnotherAreaOfTheSameTable)
{
    makeJudges("RICHTER.DBF");
    {
        auto table = open("RICHTER.DBF");
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
    }
    use(file("RICHTER.DBF"), "A", true);
    use(file("RICHTER.DBF"), "B", true);
    ASSERT_TRUE(DbSelectArea("A"));
    ASSERT_TRUE(OrdSetFocus("NAME"));
    int visited = 0;
    const auto start = std::chrono::steady_clock::now();
    auto status = DbEval([&] {
        ++visited;
        if (auto selected = DbSelectArea("B"); !selected)
            return selected;
        rt::Status written = DbAppend();
        if (written)  // sorts before every name, so the walk does not meet it
            written = FieldPut(2, "AAA " + std::to_string(visited));
        (void)DbUnlock();
        if (auto back = DbSelectArea("A"); !back)
            return back;
        return written;
    });
    ASSERT_TRUE(status) << status.error();
    EXPECT_EQ(visited, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_TRUE(DbSeek(std::string("AAA 3")));
    EXPECT_TRUE(Found());
    EXPECT_EQ(LastRec(), 6u);
}

TEST_F(WorkAreaTest, DbAppMatchesFieldsByNameBetweenLayouts)
{
    makeJudges("OLD.DBF");
    // The new layout: NAME longer, QUAL1 renamed, a new field, PNR shorter, NOTE kept.
    rt::settings().ansi = false;
    ASSERT_TRUE(DbCreate(file("NEW.DBF"), {{"NAME", 'C', 166, 0},
                                           {"R_QUAL", 'C', 50, 0},
                                           {"PNR", 'C', 5, 0},
                                           {"EMAIL", 'C', 100, 0},
                                           {"NOTE", 'M', 10, 0}}));
    rt::settings().ansi = true;
    use(file("NEW.DBF"), "UUS");
    ASSERT_TRUE(DbApp(file("OLD.DBF")));
    EXPECT_EQ(LastRec(), 2u);  // the deleted source record is skipped
    ASSERT_TRUE(DbGoto(1));
    EXPECT_EQ(trimmed(FieldGet(1)), "M\xFCller, Hans");
    EXPECT_EQ(text(FieldGet(1)).size(), 166u);  // padded
    EXPECT_EQ(trimmed(FieldGet(2)), "");        // no namesake: blank
    EXPECT_EQ(text(FieldGet(3)), "00000");      // cut
    EXPECT_EQ(text(FieldGet(5)), "memo 1");
    ASSERT_TRUE(DbGoto(2));
    EXPECT_EQ(trimmed(FieldGet(1)), "Schmidt, Eva mit einem sehr la");  // as the old width held it
    EXPECT_EQ(text(FieldGet(5)), "memo 3");
    EXPECT_FALSE(Deleted());

    // A field list limits the fields; a missing source is an error.
    ASSERT_TRUE(DbApp(file("OLD.DBF"), {"PNR"}));
    ASSERT_TRUE(DbGoto(3));
    EXPECT_EQ(trimmed(FieldGet(1)), "");
    EXPECT_EQ(text(FieldGet(3)), "00000");
    EXPECT_FALSE(DbApp(file("NOSUCH.DBF")));
}

TEST_F(WorkAreaTest, CopyToWithConditionAndCopyStructure)
{
    makeJudges("RICHTER.DBF");
    use(file("RICHTER.DBF"), "RIC");
    ASSERT_TRUE(DbCopy(rt::settings().scratchFolder / "temp000.dbf", {}, "PNR >= '0000002'"));
    ASSERT_TRUE(DbCopyStruct(rt::settings().scratchFolder / "empty.dbf", {"pnr", "NAME"}));
    use(rt::settings().scratchFolder / "temp000.dbf", "TP");
    EXPECT_EQ(LastRec(), 2u);
    ASSERT_TRUE(DbGoto(1));
    EXPECT_TRUE(Deleted());  // copied with its deletion mark
    ASSERT_TRUE(DbGoto(2));
    EXPECT_EQ(text(FieldGet(4)), "memo 3");
    use(rt::settings().scratchFolder / "empty.dbf", "EM");
    EXPECT_EQ(FCount(), 2);
    EXPECT_EQ(LastRec(), 0u);
}

// A copy into a table of another code page (a Windows-1252, 437 or 852 table copied while
// the run time makes 850 tables) keeps every character, as the byte the target's page holds it
// at, or is refused before anything is written, naming the record, the field and the
// character: never another character in its place without a word.
TEST_F(WorkAreaTest, ACopyIntoAnotherCodePageKeepsEveryCharacterOrIsRefusedBeforeItWrites)
{
    const struct {
        const char* name;
        unsigned char sourceMark;  // 0x03 Windows-1252, 0x01 437, 0x64 852
        std::string second;        // the second record's NAME, as program text
        bool ansiTarget;
        const char* refusal;       // what the refusal names, or none
        const char* read = nullptr;  // the target's text where it holds the letters at other bytes
    } cases[] = {
        {"euro into 850", 0x03, "5 \x80", false, "Das Zeichen \x84\x80\x93 (U+20AC) aus Feld NAME von Datensatz 2 der Tabelle \"SRC.DBF\""},
        {"quotes into 850", 0x03, "\x84Nord\x93", false, "Das Zeichen \x84\x84\x93 (U+201E) aus Feld NAME von Datensatz 2 der Tabelle \"SRC.DBF\""},
        {"euro into 1252", 0x03, "\x84Nord\x93 5 \x80", true, nullptr},
        {"umlauts into 850", 0x03, "\xE4\xF6\xFC\xDF", false, nullptr},
        {"437 alpha into 850", 0x01, rt::convert("A\xE0", rt::CodePage::Oem437, rt::CodePage::Windows1252), false,
         "(U+03B1) aus Feld NAME von Datensatz 2 der Tabelle \"SRC.DBF\""},
        {"437 umlauts into 850", 0x01, "\xE4\xF6\xFC\xDF", false, nullptr},
        // A table marked 852 is read by 850 too, but its bytes stand for that page's letters.
        {"852 into 850", 0x64, rt::convert("\x9D\xA2\x64\xAB", rt::CodePage::Oem850, rt::CodePage::Windows1252),
         false, "(U+0141) aus Feld NAME von Datensatz 2 der Tabelle \"SRC.DBF\""},
        {"852 letters 850 holds alike into 850", 0x64,
         rt::convert("Krak\xA2w", rt::CodePage::Oem850, rt::CodePage::Windows1252), false, nullptr},
        // 1252 holds the "Š" of a table marked 852 at another byte: the copy writes that one.
        {"852 letters 1252 holds elsewhere into 1252", 0x64,
         rt::convert("\xE6umperk", rt::CodePage::Oem850, rt::CodePage::Windows1252), true, nullptr, "\x8Aumperk"},
    };
    const bool ansiBefore = rt::settings().ansi;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DbCloseAll();
        create("SRC.DBF", {{"NAME", 'C', 20, 0}}, c.sourceMark == 0x03);
        if (c.sourceMark != 0x03) {
            std::fstream header(file("SRC.DBF"), std::ios::in | std::ios::out | std::ios::binary);
            header.seekp(29);
            header.put(static_cast<char>(c.sourceMark));  // as another program marks its table
        }
        {
            // As another program stores them: the table's own characters.
            auto table = open("SRC.DBF");
            for (const std::string& name : {std::string("Erster"), c.second}) {
                ASSERT_TRUE(table->append());
                ASSERT_TRUE(table->fieldPutCopied(1, FieldValue(name)));
            }
            ASSERT_TRUE(table->commit());
        }
        // The copy (DbCopy) into a new table of the run time's page.
        rt::settings().ansi = c.ansiTarget;
        use(file("SRC.DBF"), "SRC", true);
        const auto target = rt::settings().scratchFolder / "copy.dbf";
        const rt::Status copied = DbCopy(target);
        // The append (DbApp) into an existing table of that page.
        create("INTO.DBF", {{"NAME", 'C', 20, 0}}, c.ansiTarget);
        use(file("INTO.DBF"), "INTO");
        const rt::Status appended = DbApp(file("SRC.DBF"), {});
        const std::uint32_t appendedRecords = LastRec();
        DbCloseAll();
        rt::settings().ansi = ansiBefore;
        if (c.refusal) {
            for (const rt::Status* refused : {&copied, &appended}) {
                ASSERT_FALSE(refused->ok());
                EXPECT_NE(refused->error().find(c.refusal), std::string::npos) << refused->error();
            }
            EXPECT_FALSE(std::filesystem::exists(target));
            EXPECT_EQ(appendedRecords, 0u);  // nothing of the append was written
            continue;
        }
        ASSERT_TRUE(copied.ok()) << copied.error();
        ASSERT_TRUE(appended.ok()) << appended.error();
        for (const auto& path : {target, file("INTO.DBF")}) {
            auto table = Table::open(path, {});
            ASSERT_TRUE(table) << table.error();
            ASSERT_TRUE((*table)->goTo(2));
            EXPECT_EQ(rt::RTrim(text((*table)->fieldGet(1))), c.read ? std::string(c.read) : c.second);
        }
        std::filesystem::remove(target);
    }
}

TEST_F(WorkAreaTest, PackRemovesDeletedRecordsAndRebuildsOrDropsTheIndex)
{
    makeJudges("RICHTER.DBF");
    {
        auto table = open("RICHTER.DBF");
        OrderSpec spec{"NAME", "UPPER(NAME)", "", false, false, {}};
        ASSERT_TRUE(table->orderCreate(spec));
    }
    // Shared use cannot pack.
    use(file("RICHTER.DBF"), "RIC", true);
    auto refused = DbPack();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("exklusiver Benutzung"), std::string::npos);
    ASSERT_TRUE(DbCloseArea());

    const auto memoBefore = std::filesystem::file_size(file("RICHTER.FPT"));
    use(file("RICHTER.DBF"), "UUS");
    ASSERT_TRUE(DbPack(PackIndex::Rebuild));
    EXPECT_EQ(LastRec(), 2u);
    ASSERT_TRUE(OrdSetFocus("NAME"));
    ASSERT_TRUE(DbGoTop());
    EXPECT_EQ(text(FieldGet(1)), "0000001");
    ASSERT_TRUE(DbSkip());
    EXPECT_EQ(text(FieldGet(1)), "0000003");
    EXPECT_EQ(text(FieldGet(4)), "memo 3");
    EXPECT_LE(std::filesystem::file_size(file("RICHTER.FPT")), memoBefore);
    EXPECT_EQ(std::filesystem::file_size(file("RICHTER.DBF")),
              std::size_t(32 + 4 * 32 + 2) + 2 * (1 + 7 + 30 + 20 + 10) + 1);

    ASSERT_TRUE(DbGoto(1));
    ASSERT_TRUE(DbDelete());
    ASSERT_TRUE(DbPack(PackIndex::Drop));
    EXPECT_EQ(LastRec(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file("RICHTER.CDX")));
    ASSERT_TRUE(DbCloseArea());
    use(file("RICHTER.DBF"), "RIC");  // opens without its (erased) index
    EXPECT_EQ(text(FieldGet(1)), "0000003");
}

TEST_F(WorkAreaTest, ZapEmptiesTableMemoAndIndex)
{
    makeJudges("RICHTER.DBF");
    use(file("RICHTER.DBF"), "UUS");
    ASSERT_TRUE(OrdCreate({}, "PNR", "PNR"));
    ASSERT_TRUE(DbZap());
    EXPECT_EQ(LastRec(), 0u);
    EXPECT_TRUE(Eof());
    EXPECT_EQ(std::filesystem::file_size(file("RICHTER.FPT")), 512u);
    ASSERT_TRUE(DbAppend());
    ASSERT_TRUE(FieldPut(1, std::string("9")));
    ASSERT_TRUE(FieldPut(4, std::string("after zap")));
    ASSERT_TRUE(DbCommit());
    ASSERT_TRUE(OrdSetFocus("PNR"));
    auto found = DbSeek(std::string("9"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(text(FieldGet(4)), "after zap");
}

TEST_F(WorkAreaTest, RelationsPositionTheChild)
{
    create("EXAMS.DBF", {{"ID", 'C', 4, 0}, {"TYPE", 'C', 3, 0}});
    create("TYPES.DBF", {{"TYPE", 'C', 3, 0}, {"NAME", 'C', 10, 0}});
    {
        auto exams = open("EXAMS.DBF");
        appendRows(*exams, {{std::string("E1"), std::string("B")},
                            {std::string("E2"), std::string("A")},
                            {std::string("E3"), std::string("Q")}});
        auto types = open("TYPES.DBF");
        appendRows(*types, {{std::string("A"), std::string("first a")},
                            {std::string("B"), std::string("bee")},
                            {std::string("A"), std::string("second a")}});
        ASSERT_TRUE(types->orderCreate(OrderSpec{"TYPE", "TYPE", "", false, false, {}}));
    }
    use(file("TYPES.DBF"), "TYP", true);
    ASSERT_TRUE(OrdSetFocus("TYPE"));
    use(file("EXAMS.DBF"), "EX", true);
    ASSERT_TRUE(DbSetRelation("TYP", "TYPE"));
    ASSERT_TRUE(DbGoTop());
    WorkArea* child = findArea("TYP");
    EXPECT_EQ(trimmed(child->table().fieldGet("NAME")), "bee");
    ASSERT_TRUE(DbSkip());
    EXPECT_EQ(trimmed(child->table().fieldGet("NAME")), "first a");
    ASSERT_TRUE(DbSkip());  // no matching child record: the child stands at EOF
    EXPECT_TRUE(child->table().eof());
    DbClearRelation();

    // Selective: the child shows only the matching records.
    ASSERT_TRUE(DbSetRelation("TYP", "TYPE", true));
    ASSERT_TRUE(DbGoto(2));
    EXPECT_EQ(walk(child->table()), (std::vector<std::uint32_t>{1, 3}));
    ASSERT_TRUE(DbGoto(1));
    EXPECT_EQ(walk(child->table()), (std::vector<std::uint32_t>{2}));
    EXPECT_FALSE(DbSetRelation("NOSUCH", "TYPE"));
    EXPECT_FALSE(DbSetRelation("TYP", "NOFIELD"));
    // Closing the child removes the relation; the parent moves on safely.
    ASSERT_TRUE(DbSelectArea("TYP"));
    ASSERT_TRUE(DbCloseArea());
    ASSERT_TRUE(DbSelectArea("EX"));
    EXPECT_TRUE(DbSkip());
}

TEST_F(WorkAreaTest, AliasFieldsInExpressions)
{
    create("A.DBF", {{"X", 'C', 3, 0}});
    create("B.DBF", {{"Y", 'C', 3, 0}});
    {
        auto a = open("A.DBF");
        appendRows(*a, {{std::string("abc")}});
        auto b = open("B.DBF");
        appendRows(*b, {{std::string("abc")}, {std::string("xyz")}});
    }
    use(file("A.DBF"), "AA", true);
    ASSERT_TRUE(DbGoTop());
    use(file("B.DBF"), "BB", true);
    std::vector<std::uint32_t> seen;
    ASSERT_TRUE(DbEval(
        [&] {
            seen.push_back(RecNo());
            return rt::Status();
        },
        "Y == AA->X"));
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1}));
}

}  // namespace
}  // namespace velm::xbase::test
