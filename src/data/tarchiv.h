#pragma once
// TARCHIV: the participant archive, "QMARCHIV.DBF" in the data folder, one record per
// person. Tags SNAM (SUCHNAME), RPNR (RPNR), IDNR (ID); opens in order 1 on the first
// record.

#include "data/base_servers.h"
#include "data/taken_text.h"
#include "platform/dbserver/listed_record.h"

#include <functional>
#include <map>
#include <string>

namespace velm::data {

class TARCHIV : public BASEDBSERVER {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit TARCHIV(const DataHost& host, const OpenArgs& args = {}) : BASEDBSERVER(DECL(), &host, args) {}

    VELM_INFO_TEXT_FIELD(ID)
    VELM_INFO_TEXT_FIELD(RPNR)
    VELM_INFO_TEXT_FIELD(VNAME)
    VELM_INFO_TEXT_FIELD(NNAME)
    VELM_INFO_TEXT_FIELD(SUCHNAME)
    VELM_INFO_TEXT_FIELD(SEX)
    VELM_INFO_TEXT_FIELD(ARISTO)
    VELM_INFO_TEXT_FIELD(ACADEMIC)
    VELM_INFO_TEXT_FIELD(GEBURT)
    VELM_INFO_TEXT_FIELD(TELEFON)
    VELM_INFO_TEXT_FIELD(MOBIL)
    VELM_INFO_TEXT_FIELD(EMAIL)
    VELM_INFO_TEXT_FIELD(STRASSE)
    VELM_INFO_TEXT_FIELD(PLZ)
    VELM_INFO_TEXT_FIELD(ORT)
    VELM_INFO_TEXT_FIELD(LAND)
    VELM_INFO_TEXT_FIELD(ANREDE)
    VELM_INFO_TEXT_FIELD(GEBORT)
    VELM_INFO_TEXT_FIELD(VNUMMER)
    VELM_INFO_TEXT_FIELD(VEREIN)

    // What tells a person chosen in the archive from the others: the person's identifier.
    static dbs::RecordKey entryKey() { return dbs::fieldsKey({"ID"}); }
};

// A person's fields as a results row or an archive row holds them (name, address, contact,
// club, birth; not the identifier, the search name and the salutation), by field name,
// without the blanks around them.
using PersonValues = std::map<std::string, std::string, std::less<>>;
PersonValues personValues(const dbs::DataServer& row);

// Whether the archive takes the saved row's country: as saved, or kept where the archive
// holds one (the form showed none, and the row holds the home country in its place).
enum class CountryWrite { AsSaved, KeepStored };

// Writes into the archive's current, locked record each person field whose value in the saved
// results row differs from `before` (what the archive held when the form was filled): what this
// save changed. The rest stays as the archive holds it now, so that a person in two exams keeps
// what the other exam saved meanwhile. The address (street, postcode, place, country) is
// written whole when a part of it changed. A value still as `taken` from a table keeps the
// letters that table holds (putFormText); any other is checked as a typed one. Identifier and
// search name are the caller's. `savedPage` is the page the saved row's texts are read by: a
// letter typed there that the archive's page holds too (the dotless i of two code-page-850
// tables) is written as that letter. False at the first field write refused, with the
// archive's failure saying which and why; nothing after it is written.
// `formNames` names the fields as the form does (gui::fieldName), by field name: a letter the
// user typed that the archive cannot keep is refused naming the field so.
using FormFieldNames = std::map<std::string, std::string, std::less<>>;
[[nodiscard]] bool putChangedPersonFields(const dbs::DataServer& saved, const PersonValues& before, TARCHIV& archive,
                                          CountryWrite country = CountryWrite::AsSaved,
                                          const TakenTexts& taken = {},
                                          rt::TextPage savedPage = rt::CodePage::Windows1252,
                                          const FormFieldNames& formNames = {});

}  // namespace velm::data
