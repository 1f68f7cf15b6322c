// Interoperation with other dBase readers and writers (Debian's python3-dbf and
// python3-dbfread), and an index re-read by a process other than the one that built it.

#include "table_fixture.h"

#include "platform/runtime/codepage.h"

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <fstream>

namespace velm::xbase::test {
namespace {

// The Python interpreter that has both modules, or empty.
std::string pythonWithModules()
{
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        // The import is the test itself: the shell returns nonzero both when the interpreter is
        // missing and when either module fails to import. The first candidate that passes is used.
        const std::string command = std::string(candidate) + " -c 'import dbf, dbfread' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0)
            return candidate;
    }
    return {};
}

// Runs a Python script and returns what it printed (UTF-8), or nullopt when it failed.
std::optional<std::string> runPython(const std::string& python, const std::filesystem::path& folder,
                                     const std::string& script)
{
    const auto scriptPath = folder / "script.py";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the interpreter reads it.
    std::ofstream(scriptPath) << script;
    // Standard error joins the captured text, so a Python traceback ends up in the failure message
    // below.
    const std::string command = python + " " + scriptPath.string() + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string output;
    std::array<char, 4096> buffer{};
    // A read of 0 bytes ends the loop. The pipe is drained before pclose, because a child blocked
    // on a full pipe would never exit.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    if (status != 0) {
        // ADD_FAILURE records the failure without returning, so it works in a function that
        // returns a value; the caller's ASSERT_TRUE on the result then ends the test.
        ADD_FAILURE() << output;
        return std::nullopt;
    }
    return output;
}

class TableInteropTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        python_ = pythonWithModules();
        // A skip raised in SetUp keeps the test body from running, so the tests can rely on
        // python_ naming a working interpreter.
        if (python_.empty())
            GTEST_SKIP() << "python3 with the dbf and dbfread modules is not installed";
    }
    std::string python_;
};

const std::string kGerman = "\xC4\xD6\xDC\xE4\xF6\xFC\xDF";  // ÄÖÜäöüß, Windows-1252

TEST_F(TableInteropTest, TablesWrittenHereReadBackInPython)
{
    for (const bool ansi : {true, false}) {
        SCOPED_TRACE(ansi ? "ANSI" : "OEM");
        const std::string name = ansi ? "ANSI.DBF" : "OEM.DBF";
        create(name,
               {{"NAME", 'C', 20, 0},
                {"AMOUNT", 'N', 10, 2},
                {"BORN", 'D', 8, 0},
                {"ACTIVE", 'L', 1, 0},
                {"NOTES", 'M', 10, 0},
                {"LONGTEXT", 'C', 120, 0}},
               ansi);
        {
            // The handle lives only in this block, so the table is closed before Python opens it.
            auto table = open(name);
            appendRows(*table,
                       {
                           {kGerman, 1234.56, *rt::Date::fromYmd(1990, 5, 1), true,
                            std::string("memo ") + kGerman, std::string(110, 'w')},
                           {std::string("Zander"), -0.5, rt::Date(), false, std::string(), std::string()},
                       });
            // Deleting only marks the record. By default dbfread leaves marked records out while
            // dbf still yields them, so Zander is expected once, in a "dbf:" line ending in True.
            ASSERT_TRUE(table->goTo(2));
            ASSERT_TRUE(table->deleteRecord());
        }
        // The script lies in the data folder, so replacing its own file name in argv[0] gives the
        // path of the table.
        const auto output = runPython(python_, dataFolder(), R"(
import dbfread, dbf, sys
path = sys.argv[0].replace('script.py', ')" + name + R"(')
for r in dbfread.DBF(path, load=True):
    print('%s|%.2f|%s|%s|%s|%d' % (r['NAME'], r['AMOUNT'], r['BORN'], r['ACTIVE'], r['NOTES'], len(r['LONGTEXT'])))
t = dbf.Table(path)
t.open(dbf.READ_ONLY)
for r in t:
    print('dbf:%s|%s|%s' % (r.name.rstrip(), r.notes.rstrip(), dbf.is_deleted(r)))
t.close()
)");
        ASSERT_TRUE(output);
        const std::string german = rt::toUtf8(kGerman);
        // Both passes expect the same text, whatever code page the table is stored in. The 110 is
        // the length of LONGTEXT without the padding that fills its 120 bytes.
        EXPECT_EQ(*output, german + "|1234.56|1990-05-01|True|memo " + german + "|110\n" + "dbf:" + german +
                               "|memo " + german + "|False\n" + "dbf:Zander||True\n");
    }
}

TEST_F(TableInteropTest, TablesWrittenByPythonOpenHere)
{
    for (const char* codepage : {"cp1252", "cp850"}) {
        SCOPED_TRACE(codepage);
        const auto output = runPython(python_, dataFolder(),
                                      std::string(R"(
import dbf, datetime, sys
path = sys.argv[0].replace('script.py', 'PY.DBF')
t = dbf.Table(path, 'name C(20); amount N(10,2); born D; active L; notes M', dbf_type='fp', codepage=')") +
                                          codepage + R"(')
t.open(dbf.READ_WRITE)
t.append(('M\u00fcller \u00df', 12.5, datetime.date(1990, 5, 1), True, 'memo \u00e4'))
t.append(('Zo\u00eb', -3.25, None, False, ''))
t.close()
print('ok')
)");
        ASSERT_TRUE(output);
        auto table = open("PY.DBF", true);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->isAnsi(), std::string(codepage) == "cp1252");
        EXPECT_EQ(table->lastRec(), 2u);
        ASSERT_TRUE(table->goTop());
        // Text comes back as Windows-1252 from both tables: cp850 stores ü as 0x81, yet 0xFC is
        // expected here in either pass.
        EXPECT_EQ(trimmed(table->fieldGet("NAME")), "M\xFCller \xDF");
        EXPECT_DOUBLE_EQ(number(table->fieldGet("AMOUNT")), 12.5);
        EXPECT_EQ(std::get<rt::Date>(table->fieldGet("BORN")), *rt::Date::fromYmd(1990, 5, 1));
        EXPECT_TRUE(std::get<bool>(table->fieldGet("ACTIVE")));
        EXPECT_EQ(text(table->fieldGet("NOTES")), "memo \xE4");
        ASSERT_TRUE(table->skip());
        EXPECT_EQ(trimmed(table->fieldGet("NAME")), "Zo\xEB");
        EXPECT_DOUBLE_EQ(number(table->fieldGet("AMOUNT")), -3.25);
        EXPECT_TRUE(std::get<rt::Date>(table->fieldGet("BORN")).empty());
        table.reset();

        // Written here, in a table of theirs, and read there again.
        auto writable = open("PY.DBF", false);
        ASSERT_TRUE(writable);
        appendRows(*writable, {{std::string("Neu"), 7.0, rt::Date(), true, std::string("x")}});
        // Closes the table so that the appended row is in the file before Python reads it.
        writable.reset();
        const auto check = runPython(python_, dataFolder(), R"(
import dbfread, sys
path = sys.argv[0].replace('script.py', 'PY.DBF')
print([r['NAME'] for r in dbfread.DBF(path)])
)");
        ASSERT_TRUE(check);
        EXPECT_EQ(*check, rt::toUtf8("['M\xFCller \xDF', 'Zo\xEB', 'Neu']\n"));
        // Both passes use the same name, so the table and its memo file go before the next pass
        // creates them.
        std::filesystem::remove(file("PY.DBF"));
        std::filesystem::remove(file("PY.FPT"));
    }
}

TEST_F(TableTest, IndexBuiltByOneProcessIsFoundInOrderByAnother)
{
    const auto path = file("BUILT.DBF");
    constexpr int kRecords = 3000;
    // The child reports only through its exit code: 1 for create, 2 for open, 3 for a row, 4 for
    // an index. It leaves by _exit, which runs no destructors or exit handlers, so the inner block
    // has to close the table first.
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        if (!Table::create(path, {{"NAME", 'C', 12, 0}, {"SCORE", 'N', 8, 2}}, false))
            ::_exit(1);
        {
            OpenOptions options;
            options.shared = false;
            auto table = Table::open(path, options);
            if (!table)
                ::_exit(2);
            unsigned seed = 12345;
            for (int i = 0; i < kRecords && code == 0; ++i) {
                // Unsigned arithmetic wraps by definition, so the fixed seed gives the same rows
                // on every run.
                seed = seed * 1103515245u + 12345u;
                char name[16];
                std::snprintf(name, sizeof name, "%c\xE4%08u", 'A' + static_cast<int>(seed % 26),
                              seed % 100000000u);
                // The remainder becomes an int before 10000 is subtracted, so it can go negative:
                // 0 to 19999 gives scores from -100.00 to 99.99, which fit N(8,2).
                if (!(*table)->append() || !(*table)->fieldPut(1, std::string(name)) ||
                    !(*table)->fieldPut(2,
                                        static_cast<double>(static_cast<int>(seed % 20000) - 10000) / 100.0))
                    code = 3;
            }
            if (!(*table)->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}) ||
                !(*table)->orderCreate(OrderSpec{"SCORE", "SCORE", "", false, true, {}}))
                code = 4;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // This process opens the table only after the child has ended, so the order it walks comes
    // from the files alone.
    auto table = open("BUILT.DBF", true);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->setOrder("NAME"));
    std::vector<std::string> names;
    ASSERT_TRUE(table->goTop());
    while (!table->eof()) {
        names.push_back(text(table->fieldGet(1)));
        ASSERT_TRUE(table->skip());
    }
    ASSERT_EQ(names.size(), std::size_t(kRecords));
    // Stored 850 bytes order the keys; every name is found by a seek.
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(rt::convert(names[i - 1], rt::CodePage::Windows1252, rt::CodePage::Oem850),
                  rt::convert(names[i], rt::CodePage::Windows1252, rt::CodePage::Oem850));
    // Every 97th name from 0 to 2910 makes 31 seeks spread over the whole index.
    for (std::size_t i = 0; i < names.size(); i += 97) {
        auto found = table->seek(names[i]);
        ASSERT_TRUE(found);
        EXPECT_TRUE(*found) << names[i];
        EXPECT_EQ(text(table->fieldGet(1)), names[i]);
    }
    ASSERT_TRUE(table->setOrder("SCORE"));  // descending
    // Higher than the largest possible score, 99.99, so the first comparison holds.
    double previous = 1e9;
    ASSERT_TRUE(table->goTop());
    std::size_t seen = 0;
    while (!table->eof()) {
        const double score = number(table->fieldGet(2));
        EXPECT_LE(score, previous);
        previous = score;
        ++seen;
        ASSERT_TRUE(table->skip());
    }
    // The order check alone would pass if records were missing from the index; the count shows
    // that none are.
    EXPECT_EQ(seen, std::size_t(kRecords));
}

}  // namespace
}  // namespace velm::xbase::test
