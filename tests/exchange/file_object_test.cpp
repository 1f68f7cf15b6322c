/*
 * Checks the file wrapper FILEOBJECT against real files in the test's folder: a failed open,
 * positioned reads and writes, and line counting. An object starts from a path with no handle, and
 * OPEN or CREATE has to succeed before the other calls can work on the file. Reads, writes and
 * seeks share one position, and a failure stays readable through the object's error state.
 */
#include "exchange/file_object.h"
#include "exchange_fixture.h"

#include <cerrno>

namespace velm::test {
namespace {

using exchange::FILEOBJECT;

class FileObject : public ExchangeTest {
protected:
    FILEOBJECT file(const char* name) { return FILEOBJECT(root() / name); }
};

TEST_F(FileObject, OpenOfAMissingFileRecordsTheOsError)
{
    FILEOBJECT missing = file("fehlt.xml");
    EXPECT_EQ(missing.FILEHANDLE(), FILEOBJECT::Handle::None);
    EXPECT_EQ(missing.OPEN(), FILEOBJECT::Handle::Invalid);
    EXPECT_TRUE(missing.ERROR());
    EXPECT_EQ(missing.ERRORCODE(), static_cast<std::uint32_t>(ENOENT));
    EXPECT_FALSE(missing.ERRSTRING().empty());
    EXPECT_FALSE(missing.EXISTS());
    // These calls run on a file that never opened; by their end EBADF has replaced ENOENT, so the
    // open's code is checked before them.
    EXPECT_EQ(missing.LINECOUNT(), 0u);
    EXPECT_EQ(missing.READSTR(10), "");
    EXPECT_EQ(missing.ERRORCODE(), static_cast<std::uint32_t>(EBADF));
}

TEST_F(FileObject, PositionsReadsAndWrites)
{
    writeBytes(root() / "daten.bin", std::string(1000, 'x'));
    FILEOBJECT data = file("daten.bin");
    ASSERT_EQ(data.OPEN(), FILEOBJECT::Handle::Open);
    EXPECT_FALSE(data.ERROR());
    EXPECT_EQ(data.GOBOTTOM(), 1000u);
    EXPECT_TRUE(data.eof());
    EXPECT_EQ(data.GOTOP(), 0u);
    EXPECT_EQ(data.READSTR(1000), std::string(1000, 'x'));
    // The read of all 1000 bytes left the position at the end, where the next READ would find
    // nothing.
    data.GOTOP();
    std::string buffer(10, ' ');
    EXPECT_EQ(data.READ(buffer), 10u);  // at most the buffer's length
    EXPECT_EQ(buffer, std::string(10, 'x'));
    // Origin 1 counts from the current position: 10 after the read, less 5, gives 5.
    EXPECT_EQ(data.SEEK(-5, 1), 5u);
    EXPECT_EQ(data.TELL(), 5u);
    data.CLOSE();
    EXPECT_FALSE(data.ERROR());
    data.CLOSE();  // a second close fails and says so
    EXPECT_TRUE(data.ERROR());

    FILEOBJECT created = file("neu.txt");
    ASSERT_EQ(created.CREATE(), FILEOBJECT::Handle::Open);
    // The count includes the line end: three letters plus CR and LF.
    EXPECT_EQ(created.WRITELINE("abc"), 5u);
    // The second argument limits the write, so only "de" of the five letters goes out.
    EXPECT_EQ(created.WRITE("defgh", 2), 2u);
    EXPECT_EQ(created.COMMIT(), 0u);
    created.CLOSE();
    EXPECT_EQ(fileBytes(root() / "neu.txt"), "abc\r\nde");
}

TEST_F(FileObject, LinesAreCountedWithOrWithoutALastLineEnd)
{
    const struct {
        const char* content;
        // A closing CRLF starts no further line, so two lines count as 2 with or without it.
        std::size_t lines;
    } cases[] = {{"", 0}, {"eins\r\nzwei\r\n", 2}, {"eins\r\nzwei", 2}, {"eins", 1}};
    for (const auto& c : cases) {
        writeBytes(root() / "zeilen.txt", c.content);
        FILEOBJECT lines = file("zeilen.txt");
        lines.OPEN();
        EXPECT_EQ(lines.LINECOUNT(), c.lines) << c.content;
        // Counting leaves the position at the end of the file.
        EXPECT_TRUE(lines.eof());
        lines.CLOSE();
    }
    writeBytes(root() / "zeilen.txt", "eins\r\nzwei");
    FILEOBJECT lines = file("zeilen.txt");
    lines.OPEN();
    // GETS drops the CRLF, and returns a last line without one whole.
    EXPECT_EQ(lines.GETS(), "eins");
    EXPECT_EQ(lines.GETS(), "zwei");
    lines.CLOSE();
}

}  // namespace
}  // namespace velm::test
