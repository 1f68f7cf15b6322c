#pragma once
// A small modeless developer dialog listing the aliases of all open work areas, sorted,
// refreshed on request (the main window's timer). Closing it beeps; the main window holds
// it in a QPointer, so it forgets the dialog by itself and no refresh reaches it afterwards.

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/resource_dialog.h"

namespace velm::toolkit {

// The alias of a work area (1..1023), empty when no table is open there.
using AliasOfArea = std::function<std::string(int area)>;

class _DBDEBUG : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit _DBDEBUG(QWidget* owner);
    QWidget* ODCDBWIN() const { return control("DBWIN"); }
};

class DBDEBUG : public _DBDEBUG {
    Q_OBJECT
public:
    DBDEBUG(QWidget* owner, AliasOfArea aliasOf);

    void GETDBHANDLES();
    const std::vector<std::string>& ADB() const { return adb_; }

protected:
    void dialogClosing() override;

private:
    AliasOfArea aliasOf_;
    std::vector<std::string> adb_;
};

}  // namespace velm::toolkit
