#pragma once
// The form "_Gelderfassung" of the fee-capture window and its menu GELDMENUE, as data: the
// controls 100..117 with their default captions, the captions and tips that the language
// library supplies by number, the menu with tool bar and accelerator keys.

#include "platform/gui/control_table.h"
#include "platform/gui/menu.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace velm::tournament {

namespace geld {
// Controls of the form.
inline constexpr int kCashBox = 100;
inline constexpr int kCashIncome = 101;
inline constexpr int kCashExpense = 102;
inline constexpr int kCashHelp = 103;
inline constexpr int kCashPrint = 104;
inline constexpr int kPayerGroup = 105;
inline constexpr int kSplitGroup = 106;
inline constexpr int kNewPayer = 107;
inline constexpr int kEditPayer = 108;
inline constexpr int kDeletePayer = 109;
inline constexpr int kCompetitions = 110;
inline constexpr int kEditSplit = 111;
inline constexpr int kPreCapture = 112;
inline constexpr int kBalanceText = 113;
inline constexpr int kSearchLabel = 114;
inline constexpr int kSearch = 115;
inline constexpr int kPayersList = 116;
inline constexpr int kStarterAccountList = 117;

// Commands of the menu, its tool bar and keys.
inline constexpr int kDataPopup = 25846;
inline constexpr int kPatch = 25847;
inline constexpr int kPreCaptureCommand = 25848;
inline constexpr int kNewPayerCommand = 25850;
inline constexpr int kCloseCommand = 25851;
inline constexpr int kListsPopup = 25852;
inline constexpr int kChequeSubmitters = 25853;
inline constexpr int kKwetStatistics = 25854;
inline constexpr int kKwetReturnDebits = 25855;
inline constexpr int kBankDisk = 25856;
inline constexpr int kSplitList = 25857;
inline constexpr int kOpenItems = 25858;
inline constexpr int kCompetitionStatistics = 25859;
inline constexpr int kRemarks = 25860;
inline constexpr int kCashOverview = 25861;
inline constexpr int kSettlementPopup = 25862;
inline constexpr int kSettleOne = 25863;
inline constexpr int kSettleAll = 25864;
inline constexpr int kGlobalBalancing = 25865;
inline constexpr int kHelpPopup = 25867;
inline constexpr int kHelp = 25868;

// Messages posted to a window.
inline constexpr int kEditPayerMessage = 1025;
inline constexpr int kPreCaptureEntryMessage = 1132;
}  // namespace geld

// The form with its default texts (those shown when the language library is missing).
const gui::DialogSpec& gelderfassungForm();

// A control whose caption and description come from the language library by number.
struct LibraryText {
    int control = 0;
    std::uint32_t captionNumber = 0;
    std::string_view captionDefault{};
    std::uint32_t descriptionNumber = 0;  // 0: the control has no description
    std::string_view descriptionDefault{};
};
std::span<const LibraryText> gelderfassungLibraryTexts();

// Numbers of the pre-capture button's captions in late-entry mode (program string table).
inline constexpr std::uint32_t kLateEntryCaptionNumber = 22009;
inline constexpr std::uint32_t kBackEntryCaptionNumber = 22010;

const gui::MenuSpec& geldMenueSpec();
std::unique_ptr<gui::Menu> GELDMENUE();

}  // namespace velm::tournament
