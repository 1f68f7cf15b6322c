#pragma once
// ABZTYPX: a badge-type import file "Abztypx.dbf" (the badge-type layout less DIS and the
// three minimums). Nothing creates it; without a file argument the server looks in the
// folder the table was laid out in and stays closed when the file is not there.

#include "data/table_server.h"

namespace velm::data {

class ABZTYPX : public TableServer {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit ABZTYPX(const OpenArgs& args = {}) : TableServer(DECL(), nullptr, args) {}

    VELM_TEXT_FIELD(ID)
    VELM_TEXT_FIELD(BEZEICH)
    VELM_TEXT_FIELD(SCHLUESSEL)
    VELM_TEXT_FIELD(XX1)
    VELM_TEXT_FIELD(ANZNOTE)
    VELM_TEXT_FIELD(TXTNOTE)
    VELM_TEXT_FIELD(LK)
    VELM_TEXT_FIELD(NOFOL)
    VELM_TEXT_FIELD(KURZ)
    VELM_TEXT_FIELD(DRUBEZ)
};

}  // namespace velm::data
