#pragma once
// NOTFOL: the mark sequences, "NOTENFOLGE.DBF" in the data folder; no index, read in
// record order. Each row gives, per grade position 1..12, a code (XMLn) and a label
// (FELDn).

#include "data/table_server.h"

#include <string>
#include <string_view>

namespace velm::data {

class NOTFOL : public TableServer {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit NOTFOL(const DataHost& host, const OpenArgs& args = {}) : TableServer(DECL(), &host, args) {}

    VELM_INFO_TEXT_FIELD(ID)
    VELM_INFO_TEXT_FIELD(XML1)
    VELM_INFO_TEXT_FIELD(FELD1)
    VELM_INFO_TEXT_FIELD(XML2)
    VELM_INFO_TEXT_FIELD(FELD2)
    VELM_INFO_TEXT_FIELD(XML3)
    VELM_INFO_TEXT_FIELD(FELD3)
    VELM_INFO_TEXT_FIELD(XML4)
    VELM_INFO_TEXT_FIELD(FELD4)
    VELM_INFO_TEXT_FIELD(XML5)
    VELM_INFO_TEXT_FIELD(FELD5)
    VELM_INFO_TEXT_FIELD(XML6)
    VELM_INFO_TEXT_FIELD(FELD6)
    VELM_INFO_TEXT_FIELD(XML7)
    VELM_INFO_TEXT_FIELD(FELD7)
    VELM_INFO_TEXT_FIELD(XML8)
    VELM_INFO_TEXT_FIELD(FELD8)
    VELM_INFO_TEXT_FIELD(XML9)
    VELM_INFO_TEXT_FIELD(FELD9)
    VELM_INFO_TEXT_FIELD(WAHL_DRSP)
    VELM_TEXT_FIELD(FELD10)
    VELM_INFO_TEXT_FIELD(FELD11)
    VELM_INFO_TEXT_FIELD(FELD12)
    VELM_INFO_TEXT_FIELD(XML10)
    VELM_INFO_TEXT_FIELD(XML11)
    VELM_INFO_TEXT_FIELD(XML12)

    // The field spec of FELD10 is named FEL10 ("NOTFOL_FEL10", help context
    // "NotFol_FEL10"); both of its field-information members answer with the caption
    // "Fel10", the second one with the symbol FEL10.
    HyperLabel GETFIELDINFOFELD10() const;
    HyperLabel GETFIELDINFOFEL10() const;

    // Code and label of grade position 1..12 ("" for another position or a field the
    // table lacks).
    std::string code(int position) const;
    std::string label(int position) const;
};

// The label a grade position of an exam bears, from its mark-sequence text: trimmed at both
// ends, then every "Note" removed (case-sensitive; blanks beside it stay). The exam dialog
// stores it, the start-up check and the event file import write it into the exams, and the
// result window, the certificates and the lists read an exam's stored label through it too:
// an empty label (a text of "Note" alone, or none) hides the position, which is then neither
// shown, judged nor stored.
std::string positionLabel(std::string_view markSequenceText);

// Whether an exam shows the grade of a position (its edit, its item's box or its computed
// average) and so judges, stores, prints and reports it: the exam names a mark sequence
// (`markSequence`, its NOFOL) and the position's label as positionLabel reads it is not
// empty. The result window lays its positions out by this rule; the lists, the certificates
// and the report file leave out the grade of a position it hides, whatever the row holds.
bool positionShown(std::string_view label, std::string_view markSequence);

}  // namespace velm::data
