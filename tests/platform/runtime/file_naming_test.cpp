#include "platform/runtime/file_naming.h"

#include <gtest/gtest.h>

namespace velm::rt {
namespace {

// A refusal handed up through layers that each name the table names it once.
TEST(FileNaming, TheFileIsNamedInFrontOnceAndTheKindStays)
{
    struct Case {
        const char* message;
        const char* named;
    } cases[] = {
        {"Das Zeichen ist unbekannt.", "TMPAPR.DBF: Das Zeichen ist unbekannt."},
        {"TMPAPR.DBF: Das Zeichen ist unbekannt.", "TMPAPR.DBF: Das Zeichen ist unbekannt."},
        {"Die Tabelle \"TMPAPR.DBF\" ist gesperrt.", "Die Tabelle \"TMPAPR.DBF\" ist gesperrt."},
        // Another file named in front, or this one further on, is no name of this file.
        {"APR.DBF: gesperrt", "TMPAPR.DBF: APR.DBF: gesperrt"},
        {"Das Feld der Tabelle TMPAPR.DBF", "TMPAPR.DBF: Das Feld der Tabelle TMPAPR.DBF"},
    };
    for (const Case& c : cases) {
        Error cause{c.message, ErrorKind::Locked, 32};
        const Error named = namingFile("TMPAPR.DBF", cause);
        EXPECT_EQ(named.message, c.named);
        EXPECT_EQ(named.kind, ErrorKind::Locked);
        EXPECT_EQ(named.systemError, 32);
    }
    EXPECT_EQ(namingFile("", Error{"frei", ErrorKind::Other}).message, "frei");
}

}  // namespace
}  // namespace velm::rt
