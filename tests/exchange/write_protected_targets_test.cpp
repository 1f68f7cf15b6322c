// Every file the exchange writes over an existing one, onto a write-protected file (mode 444):
// the report file for the regional federation ("Landesverband" -> "Rückmeldung") and the
// converter's document, schema and table. Each is refused naming the file and the reason,
// and the file keeps its bytes and its mode. The tests run as root without its overrides of
// file modes, so that the kernel answers by the mode as for an office's user.

#include "exchange/velm_xml.h"
#include "exchange/xml_convert.h"
#include "exchange_fixture.h"

#include "platform/dbserver/table_files.h"
#include "support/without_file_overrides.h"

#include <functional>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

class WriteProtectedExchangeTargets : public ExchangeTest {};

TEST_F(WriteProtectedExchangeTargets, AreRefusedNamingTheFileAndTheReasonAndLeftAsTheyWere)
{
    writeReportFixture();
    const fs::path out = root() / "out";
    fs::create_directories(out);
    // The converter's source: a table of one row, and a document made from it.
    const dbs::TableLayout layout{"KEEP.DBF", {{"A", 'C', 3, 0}}, {}, dbs::TableCodePage::Ansi};
    ASSERT_TRUE(dbs::recreateTable(out / "KEEP.DBF", layout));
    {
        exchange::XMLBASE engine(out.string() + "/", "KEEP.DBF", "SOURCE.XML");
        ASSERT_TRUE(engine.OPENDBF());
        ASSERT_TRUE(engine.CREATEPAGE());
    }
    struct Case {
        const char* what;
        fs::path target;
        std::function<rt::Status()> write;
        std::string says;  // how the refusal names the file and the reason
    };
    const std::string denied = "keine Berechtigung (Zugriff verweigert)";
    const std::vector<Case> cases{
        {"the report file", out / "AEXS000000001.XML",
         [&] {
             exchange::VELMXML writer(*host);
             rt::FileSpec file;
             file.setPath(out.string());
             file.setFileName("AEXS000000001.XML");
             return writer.WRITEXML(file);
         },
         "\xDC" "berschreiben von \"" + (out / "AEXS000000001.XML").string() + "\" nicht m\xF6glich: " + denied},
        {"the converter's document", out / "KEEP.XML",
         [&] {
             exchange::XMLBASE engine(out.string() + "/", "KEEP.DBF", "KEEP.XML");
             if (auto opened = engine.OPENDBF(); !opened)
                 return opened;
             return engine.CREATEPAGE();
         },
         "The file " + (out / "KEEP.XML").string() + " cannot be replaced: permission denied."},
        {"the converter's schema", out / "KEEP.XSD",
         [&] {
             exchange::XMLBASE engine(out.string() + "/", "KEEP.DBF", "KEEP.XSD");
             rt::Status done = engine.OPENPAGEXSD();
             if (done)
                 done = engine.OPENDBF();
             if (done)
                 done = engine.WRITESCHEMAXSD();
             engine.CLOSE();
             if (done)
                 done = engine.CLOSEPAGEXSD();
             return done;
         },
         "The file " + (out / "KEEP.XSD").string() + " cannot be replaced: permission denied."},
        {"the converter's table", out / "KEEPxx.DBF",
         [&] {
             exchange::XMLBASE engine(out.string() + "/", "", "SOURCE.XML");
             engine.setReplaceQuestion([](const fs::path&) { return true; });
             return engine.READPAGE();
         },
         "The table " + (out / "KEEPxx.DBF").string() + " cannot be replaced: permission denied."},
    };
    using P = fs::perms;
    const P readOnly = P::owner_read | P::group_read | P::others_read;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(c.target);
        {
            // Written once where nothing was: the writer works.
            const rt::Status first = c.write();
            ASSERT_TRUE(first) << first.error();
            ASSERT_TRUE(fs::exists(c.target));
        }
        const std::string before = fileBytes(c.target);
        fs::permissions(c.target, readOnly, fs::perm_options::replace);
        const auto inFolder = std::distance(fs::directory_iterator(out), fs::directory_iterator());
        rt::Status again;
        {
            WithoutFileOverrides asUser;
            again = c.write();
        }
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error(), c.says);
        EXPECT_EQ(fileBytes(c.target), before);
        EXPECT_EQ(fs::status(c.target).permissions(), readOnly);
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), inFolder)
            << "nothing is left beside it";
    }
}

}  // namespace
}  // namespace velm::test
