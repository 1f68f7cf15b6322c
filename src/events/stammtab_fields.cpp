/*
 * Ties the controls on the five pages of the event dialog to their stored form through two
 * constant tables, one leading to the fields of the event record and one to the sections and keys
 * of the template file. In both, page number and control name together point to the control, and
 * the kind tells the code that walks the table how to treat its value. Neither table refers to the
 * other; they meet only where a page and control pair occurs in both. The two functions at the end
 * hand the tables out as read-only views, so a new field is added here as a row and its handling
 * follows from its kind.
 */
#include "events/stammtab_fields.h"

namespace velm::events {
namespace {

using K = FieldControl;

// The control name alone is not unique: ODCSEX stands on page 4 for ASEX and on page 5 for LSEX,
// so a lookup has to use the page as well. The field name can't be derived from the control
// either, as ODCLVBOX goes to LVBNAME. The federation takes two rows, its key and its display
// name, because they come from different controls. TRAINER has an empty control name since its
// value comes from a group of radio buttons; code that looks controls up by name must branch on
// the kind first.
constexpr RecordField kRecordFields[] = {
    {1, "ODCVABEZ", "VABEZ", K::Text},       {1, "ODCVAART", "VAART", K::Text},
    {1, "ODCBETRIEB", "BETRIEB", K::Text},   {1, "ODCBTRNUM", "BTRNUM", K::Text},
    {1, "ODCVANUM", "VANUM", K::Text},       {1, "ODCBEGINN", "BEGINN", K::Date},
    {1, "ODCENDE", "ENDE", K::Date},         {1, "ODCLVBNUM", "LVBNUM", K::FederationKey},
    {1, "ODCLVBOX", "LVBNAME", K::FederationName},
    {1, "ODCOSTRASSE", "OSTRASSE", K::Text}, {1, "ODCOPLZ", "OPLZ", K::Text},
    {1, "ODCOORT", "OORT", K::Text},         {1, "ODCOLAND", "OLAND", K::Country},
    {2, "ODCVVNAME", "VVNAME", K::Text},     {2, "ODCVNAME", "VNAME", K::Text},
    {2, "ODCVSTRASSE", "VSTRASSE", K::Text}, {2, "ODCVPLZ", "VPLZ", K::Text},
    {2, "ODCVORT", "VORT", K::Text},         {2, "ODCVTEL1", "VTEL1", K::Text},
    {2, "ODCVTEL2", "VTEL2", K::Text},       {2, "ODCVTEL3", "VTEL3", K::Text},
    {2, "ODCVFAX1", "VFAX1", K::Text},       {2, "ODCVEMAIL", "VEMAIL", K::Text},
    {2, "ODCVWEB", "VWEB", K::Text},
    {3, "ODCRNAME", "RNAME", K::Text},       {3, "ODCRNAME2", "RNAME2", K::Text},
    {3, "ODCRSTRASSE", "RSTRASSE", K::Text}, {3, "ODCRPLZ", "RPLZ", K::Text},
    {3, "ODCRORT", "RORT", K::Text},         {3, "ODCKONTO", "KONTO", K::Text},
    {3, "ODCBLZ", "BLZ", K::Text},           {3, "ODCBANK", "BANK", K::Text},
    {3, "ODCBIC", "BIC", K::Text},           {3, "ODCIBAN", "IBAN", K::Text},
    {3, "ODCKTONAM", "KTONAM", K::Text},     {3, "ODCRLAND", "RLAND", K::Country},
    {4, "ODCAVNAME", "AVNAME", K::Text},     {4, "ODCANAME", "ANAME", K::Text},
    {4, "ODCASTRASSE", "ASTRASSE", K::Text}, {4, "ODCAPLZ", "APLZ", K::Text},
    {4, "ODCAORT", "AORT", K::Text},         {4, "ODCATEL1", "ATEL1", K::Text},
    {4, "ODCATEL2", "ATEL2", K::Text},       {4, "ODCATEL3", "ATEL3", K::Text},
    {4, "ODCAFAX1", "AFAX1", K::Text},       {4, "ODCAEMAIL", "AEMAIL", K::Text},
    {4, "ODCAWEB", "AWEB", K::Text},         {4, "ODCSEX", "ASEX", K::Sex},
    {5, "ODCLVNAME", "LVNAME", K::Text},     {5, "ODCLNAME", "LNAME", K::Text},
    {5, "ODCLSTRASSE", "LSTRASSE", K::Text}, {5, "ODCLPLZ", "LPLZ", K::Text},
    {5, "ODCLORT", "LORT", K::Text},         {5, "ODCLTEL1", "LTEL1", K::Text},
    {5, "ODCLTEL2", "LTEL2", K::Text},       {5, "ODCLTEL3", "LTEL3", K::Text},
    {5, "ODCLFAX1", "LFAX1", K::Text},       {5, "ODCLEMAIL", "LEMAIL", K::Text},
    {5, "ODCSEX", "LSEX", K::Sex},           {5, "", "TRAINER", K::Trainer},
};
// Stops the build when a row is added or lost without this number being changed too. It counts
// rows only: a swapped pair, a misspelt control or a wrong kind still compiles.
static_assert(std::size(kRecordFields) == 60);

// Six record fields have no key here: VANUM, BEGINN, ENDE, LVBNAME, BIC and IBAN, which is why 60
// fields face 54 keys. The federation is thus kept by its key alone. A key is unique only within
// its section, as SEX occurs in both User-Page4 and User-Page5. The order is not quite that of the
// record table: on page 4 SEX comes before AWeb, while ASEX follows AWEB there. Renaming a section
// or key means that a value already stored under the old name is no longer found.
constexpr TemplateKey kTemplateKeys[] = {
    {"User-Page1", "VaBez", 1, "ODCVABEZ", K::Text},
    {"User-Page1", "VaArt", 1, "ODCVAART", K::Text},
    {"User-Page1", "VaBetrieb", 1, "ODCBETRIEB", K::Text},
    {"User-Page1", "VaBtrNum", 1, "ODCBTRNUM", K::Text},
    {"User-Page1", "VaLvbNum", 1, "ODCLVBNUM", K::FederationKey},
    {"User-Page1", "VaStrasse", 1, "ODCOSTRASSE", K::Text},
    {"User-Page1", "VaPlz", 1, "ODCOPLZ", K::Text},
    {"User-Page1", "VaOrt", 1, "ODCOORT", K::Text},
    {"User-Page1", "VaLand", 1, "ODCOLAND", K::Country},
    {"User-Page2", "VVName", 2, "ODCVVNAME", K::Text},
    {"User-Page2", "VName", 2, "ODCVNAME", K::Text},
    {"User-Page2", "VStrasse", 2, "ODCVSTRASSE", K::Text},
    {"User-Page2", "VPlz", 2, "ODCVPLZ", K::Text},
    {"User-Page2", "VOrt", 2, "ODCVORT", K::Text},
    {"User-Page2", "VTel1", 2, "ODCVTEL1", K::Text},
    {"User-Page2", "VTel2", 2, "ODCVTEL2", K::Text},
    {"User-Page2", "VTel3", 2, "ODCVTEL3", K::Text},
    {"User-Page2", "VFax1", 2, "ODCVFAX1", K::Text},
    {"User-Page2", "VEMail", 2, "ODCVEMAIL", K::Text},
    {"User-Page2", "VWeb", 2, "ODCVWEB", K::Text},
    {"User-Page3", "RName", 3, "ODCRNAME", K::Text},
    {"User-Page3", "RName2", 3, "ODCRNAME2", K::Text},
    {"User-Page3", "RStrasse", 3, "ODCRSTRASSE", K::Text},
    {"User-Page3", "RPlz", 3, "ODCRPLZ", K::Text},
    {"User-Page3", "ROrt", 3, "ODCRORT", K::Text},
    {"User-Page3", "RKonto", 3, "ODCKONTO", K::Text},
    {"User-Page3", "RBlz", 3, "ODCBLZ", K::Text},
    {"User-Page3", "RBank", 3, "ODCBANK", K::Text},
    {"User-Page3", "RKtoNam", 3, "ODCKTONAM", K::Text},
    {"User-Page3", "RLand", 3, "ODCRLAND", K::Country},
    {"User-Page4", "AVName", 4, "ODCAVNAME", K::Text},
    {"User-Page4", "AName", 4, "ODCANAME", K::Text},
    {"User-Page4", "AStrasse", 4, "ODCASTRASSE", K::Text},
    {"User-Page4", "APlz", 4, "ODCAPLZ", K::Text},
    {"User-Page4", "AOrt", 4, "ODCAORT", K::Text},
    {"User-Page4", "ATel1", 4, "ODCATEL1", K::Text},
    {"User-Page4", "ATel2", 4, "ODCATEL2", K::Text},
    {"User-Page4", "ATel3", 4, "ODCATEL3", K::Text},
    {"User-Page4", "AFax1", 4, "ODCAFAX1", K::Text},
    {"User-Page4", "AEMail", 4, "ODCAEMAIL", K::Text},
    {"User-Page4", "SEX", 4, "ODCSEX", K::Sex},
    {"User-Page4", "AWeb", 4, "ODCAWEB", K::Text},
    {"User-Page5", "LVName", 5, "ODCLVNAME", K::Text},
    {"User-Page5", "LName", 5, "ODCLNAME", K::Text},
    {"User-Page5", "LStrasse", 5, "ODCLSTRASSE", K::Text},
    {"User-Page5", "LPlz", 5, "ODCLPLZ", K::Text},
    {"User-Page5", "LOrt", 5, "ODCLORT", K::Text},
    {"User-Page5", "LTel1", 5, "ODCLTEL1", K::Text},
    {"User-Page5", "LTel2", 5, "ODCLTEL2", K::Text},
    {"User-Page5", "LTel3", 5, "ODCLTEL3", K::Text},
    {"User-Page5", "LFax1", 5, "ODCLFAX1", K::Text},
    {"User-Page5", "LEMail", 5, "ODCLEMAIL", K::Text},
    {"User-Page5", "SEX", 5, "ODCSEX", K::Sex},
    {"User-Page5", "LTrainer", 5, "", K::Trainer},
};
// Counts per page are 9, 11, 10, 12 and 12, which add up to 54; a new key needs this number raised
// with it.
static_assert(std::size(kTemplateKeys) == 54);

}  // namespace

// The span owns nothing and points into a constant array that lives as long as the program, so
// callers may keep it and needn't copy the rows.
std::span<const RecordField> recordFields() { return kRecordFields; }
std::span<const TemplateKey> templateKeys() { return kTemplateKeys; }

}  // namespace velm::events
