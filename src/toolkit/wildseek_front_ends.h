#pragma once
// Search front ends: a whole free-text search for the user. WILDSEEK asks for the search
// text when none is given (WILDSEEK_DLG), searches the server over the chosen fields,
// shows one list row per hit (the fields' values and the record number) in the result
// list, and moves the server to the record the user takes there.
// WILDSEEKDATAWINDOW never shows a window of its own: it owns the dialogs it opens and
// keeps the last search's results. WILDSEEKDATADIALOG searches its own attached server
// when none is given and limits its columns to 15 characters (the window class to 30).

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/result_list.h"

namespace velm::dbs {
class DbServer;
}

namespace velm::toolkit {

class WildSeekFrontEnd : public QWidget {
    Q_OBJECT
public:
    // The hits of the search; empty when nothing was searched or found.
    std::vector<std::uint32_t> WILDSEEK(const std::optional<std::vector<std::string>>& fields = std::nullopt,
                                        dbs::DbServer* server = nullptr,
                                        std::optional<std::string_view> searchText = std::nullopt);

    void WILDSEEKLASTVIEW();
    std::vector<ListRow> WILDSEEKMAKERECORDLIST(dbs::DbServer& server, const std::vector<std::uint32_t>& hits,
                                                const std::vector<std::string>& fields);
    static ListRow WILDSEEKBUILDRECORDARRAY(const dbs::DbServer& server,
                                            const std::vector<std::string>& fields);

    dbs::DbServer* OSEEKSERVER = nullptr;
    std::vector<std::uint32_t> _ALASTWILDSEEKSRECNO;
    std::vector<std::string> _ABROWSERCOLUMNDEFINITION;
    std::vector<ListColumn> _ABROWSERCOLUMNCAPTION;

    // The result list of the last WILDSEEKLASTVIEW while it is open (for tests and callers
    // that drive it).
    LVDIALOGWINDOW* openList() const { return openList_; }

protected:
    WildSeekFrontEnd(int widthLimit, QWidget* parent);
    std::vector<std::uint32_t> search(const std::optional<std::vector<std::string>>& fields,
                                      dbs::DbServer* server, std::optional<std::string_view> searchText,
                                      bool show);
    virtual dbs::DbServer* defaultServer() const { return nullptr; }

private:
    int widthLimit_;
    LVDIALOGWINDOW* openList_ = nullptr;
};

class WILDSEEKDATAWINDOW : public WildSeekFrontEnd {
    Q_OBJECT
public:
    explicit WILDSEEKDATAWINDOW(QWidget* parent = nullptr);
    std::vector<std::uint32_t> WILDSEEK(const std::optional<std::vector<std::string>>& fields = std::nullopt,
                                        dbs::DbServer* server = nullptr,
                                        std::optional<std::string_view> searchText = std::nullopt,
                                        bool show = true);
};

class WILDSEEKDATADIALOG : public WildSeekFrontEnd {
    Q_OBJECT
public:
    explicit WILDSEEKDATADIALOG(dbs::DbServer* attachedServer = nullptr, QWidget* parent = nullptr);
    dbs::DbServer* SERVER() const { return server_; }

protected:
    dbs::DbServer* defaultServer() const override { return server_; }

private:
    dbs::DbServer* server_;
};

// The column caption of a field: its first letter as it is, the rest in lower case.
std::string fieldCaption(std::string_view fieldName);

}  // namespace velm::toolkit
