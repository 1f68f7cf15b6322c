#pragma once
// The dialogs of the free-text search:
// - FEEDBACK_DLG, a modeless progress dialog for long loops: a message line, a percentage
//   bar, a free text line, the estimated remaining time and an optional cancel button,
//   which the caller reads from NEXTSTEP. It lets pending window events run at its update
//   points, so the other windows stay usable and the cancel button is heard. It never
//   ends itself; calls after its end do nothing visible and raise no error.
// - WILDSEEK_DLG, the modal input dialog "Beliebige Suche" for a search text with "&" and
//   "|"; blanks between words become "&".
// - HILFEWS, the help dialog "Hilfe zur Suche".

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/resource_dialog.h"

namespace velm::toolkit {

const gui::DialogSpec& feedbackDialogSpec();
const gui::DialogSpec& wildSeekDialogSpec();
const gui::DialogSpec& searchHelpDialogSpec();

// The form-designer part: the controls of the template.
class FEEDBACK_DLGPLOX : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit FEEDBACK_DLGPLOX(QWidget* owner);
};

class FEEDBACK_DLG : public FEEDBACK_DLGPLOX {
    Q_OBJECT
public:
    FEEDBACK_DLG(QWidget* owner, std::optional<std::string_view> message = std::nullopt,
                 std::optional<std::string_view> text = std::nullopt);

    void SETUP(long total, std::optional<std::string_view> message = std::nullopt);
    long STEPS() const { return NSTEPWIDTH; }
    void STEPS(double width);
    bool ENABLECANCEL(bool allow = false);
    bool ENABLESHOWREMAINIG(bool show);
    std::string MESSAGE() const;
    void MESSAGE(std::string_view text);
    std::string INFO() const;
    void INFO(std::string_view text);
    std::string remainingText() const;
    int barValue() const;

    void SHOW();
    // Advances one step; answers whether the user has cancelled.
    bool NEXTSTEP(std::optional<std::string_view> message = std::nullopt);
    void PSHCANCEL() { LCANCELLED = true; }
    void ENDDIALOG(int result);

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

    long NSTEPSTOTAL = 0;
    long NSTEPSDONE = 0;
    long NSTEPWIDTH = 0;
    long NPERCENT = 0;
    long NLASTPERCENT = 0;
    bool LCANCELENABLED = false;
    bool LCANCELLED = false;
    bool LSHOWREMAINING = false;
    double NSTARTSECONDS = 0;

    // The clock of the remaining-time estimate, in seconds; tests may replace it.
    using SecondsClock = double (*)();
    static void setClock(SecondsClock clock);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
};

// The text of the remaining-time line for a number of seconds.
std::string remainingTimeText(double seconds);

class WILDSEEK_DLGPLOX : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit WILDSEEK_DLGPLOX(QWidget* owner);
};

class WILDSEEK_DLG : public WILDSEEK_DLGPLOX {
    Q_OBJECT
public:
    explicit WILDSEEK_DLG(QWidget* owner);

    int SHOW() { return showModal(); }
    const std::string& LOOKFOR() const { return CLOOKFOR; }
    std::string CLOOKFOR;

protected:
    void buttonClicked(std::string_view name) override;
};

class HILFEWS : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit HILFEWS(QWidget* owner);
    void ENDE() { endDialog(1); }

protected:
    void buttonClicked(std::string_view name) override;
};

// The text a confirmed search input turns into: no blanks at the ends, every inner blank
// an "&" ("Meier  Hans" gives "Meier&&Hans").
std::string searchTextOfInput(std::string_view input);

}  // namespace velm::toolkit
