#pragma once
// The booking texts the cash-book dialog offers, each with the direction it sets: the fee
// types the fee catalogue marks for the cash book, and the fixed kinds of cash movement.

#include "platform/runtime/text_page.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

enum class CashKind { Expense = 1, Income = 2 };

struct CashBookChoice {
    std::string text;
    CashKind kind = CashKind::Income;
    rt::TextPage page = rt::CodePage::Windows1252;  // of the catalogue a fee type's text was read from
    friend bool operator==(const CashBookChoice&, const CashBookChoice&) = default;
};

// A caption by number with its default text (GETCAPTIONTEXT); the default when empty.
using CaptionText = std::function<std::string(std::string_view defaultText, int number)>;

// One entry per fee type of the catalogue (GEB) whose KABU is true, in the server's order
// from its top: GEBSCHL + "-" + GEBART, income for a booking kind "L...", else expense.
// The server's position and order are restored.
std::vector<CashBookChoice> cashBookFeeChoices(dbs::DbServer& catalogue);

// The list of the window's "Einnahme" and "Ausgabe": the fee types, then ten fixed kinds.
std::vector<CashBookChoice> windowCashBookChoices(dbs::DbServer& catalogue);

// The dialog's own start list: five fixed kinds (captions 1239-1243), then the fee types.
std::vector<CashBookChoice> dialogCashBookChoices(dbs::DbServer& catalogue, const CaptionText& caption = {});

}  // namespace velm::tournament::fees
