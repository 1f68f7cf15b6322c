#include "data/natfei.h"

#include "platform/runtime/strings.h"

namespace velm::data {

const dbs::TableLayout& NATFEI::LAYOUT()
{
    // The installation's file may carry further fields and another NAT_TXT width; this
    // layout only describes the two fields read.
    static const dbs::TableLayout layout{
        "NF.DBF",
        {{"NAT_CODE", 'C', 3, 0}, {"NAT_TXT", 'C', 40, 0}},
        {},
    };
    return layout;
}

const ServerDecl& NATFEI::DECL()
{
    static const ServerDecl decl{
        "NATFEI", "NatFei", &LAYOUT, ServerBase::MainServer, FolderSource::StartDataPath, Creation::None};
    return decl;
}

NATFEI::NATFEI(const DataHost& host, const OpenArgs& args) : MAINSERVER(DECL(), &host, args)
{
    // An index file beside the table opens with it; the nations are read in record order.
    if (isOpen() && ORDERNUMBER() != 0)
        SETORDER(0);
}

std::vector<NationItem> nationList(const DataHost& host)
{
    NATFEI nations(host, OpenArgs::forReading());
    return nationList(nations);
}

std::vector<NationItem> nationList(NATFEI& nations)
{
    std::vector<NationItem> items{{"---", "   "}};
    if (!nations.isOpen())
        return items;
    dbs::DataServer::ReadRun run(nations);
    for (nations.GOTOP(); !nations.eof(); nations.SKIP())
        items.push_back({rt::AllTrim(nations.NAT_TXT()), nations.NAT_CODE()});
    nations.CLOSE();
    return items;
}

}  // namespace velm::data
