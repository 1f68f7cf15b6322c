/*
 * Turns method calls into bracketed macro commands for a report writer's run time and keeps
 * refused values and reported errors in one flag. Values such as paths, titles and parameter texts
 * go through acceptable(); send() then records the command in CCOMMAND and hands it to the
 * inherited execute(). Connection errors arrive in clientError(), which shows a box. FILEOPEN has
 * to come before PASSPARM, PREVIEW and PRINT, because it fills the CREPORT they send as their
 * item. No method here clears LHASANERROR, so it also tells of failures in earlier commands.
 */
#include "print/report_client.h"

#include "data/text_helpers.h"
#include "platform/gui/message_box.h"
#include "platform/runtime/strings.h"
#include "platform/win/command_line.h"

#include <QApplication>

namespace velm::print {

namespace {

// Square brackets enclose a macro command, parentheses its arguments and apostrophes a text
// parameter, so one of these inside a value could end its place early.
constexpr std::string_view kCommandBreakers = "[]()'";

// The run time's warning box: owner, caption, text, exclamation mark.
void warningBox(QWidget* owner, std::string caption, std::string text)
{
    gui::MessageBoxRequest box;
    box.owner = owner;
    box.caption = std::move(caption);
    box.text = std::move(text);
    box.icon = gui::MsgIcon::Warning;
    gui::showMessageBox(box);
}

// The result window's error box: a beep, then the text under "Hinweis".
void fehlerBox(std::string_view text)
{
    QApplication::beep();
    gui::MessageBoxRequest box;
    box.caption = "Hinweis";
    box.text = std::string(text);
    box.icon = gui::MsgIcon::Warning;
    gui::showMessageBox(box);
}

}  // namespace

std::string NALLTRIM(const rt::Value& value)
{
    if (value.isText())
        return rt::AllTrim(value.text());
    // Width 15 without decimals pads the digits with blanks, which the trim removes: 42 becomes
    // "42".
    if (value.isNumber())
        return rt::AllTrim(rt::Str(value.number(), 15, 0));
    return {};
}

bool RUNPROGRAM(std::string_view commandLine, int showStateIndex)
{
    // The show state (normal, minimised ...) has no meaning for a program started here.
    (void)showStateIndex;
    if (commandLine.empty()) {
        // The literal is split because "b" and "e" are hex digits and would otherwise be read as
        // part of the \xFC escape.
        fehlerBox(
            "Kein Programm zum Starten \xFC"
            "bergeben");
        return false;
    }
    (void)win::startCommandLine(commandLine);
    // False after a start attempt too, so the result does not tell whether the program runs; the
    // constructor ignores it.
    return false;
}

NREPORTCLIENT::NREPORTCLIENT(QWidget* owner, std::string_view reportFile, std::string_view runtimeCommandLine)
    : OWNER(owner), OREPORTFILE(reportFile)
{
    // An empty command line shows its box, and the connection is tried all the same. CREPORT is
    // still empty after construction; the report file given goes to OREPORTFILE alone.
    RUNPROGRAM(runtimeCommandLine, 2);
    connect(kServiceName);
}

void NREPORTCLIENT::clientError(int errorType)
{
    const std::string runtime(kRuntimeName);
    std::string caption;
    std::string text;
    // CCOMMAND holds the command sent last: after HIDE() the text names "[App.Hide]" as the item.
    const std::string itemText =
        "Call to " + runtime + " Invalid Because Item: " + CCOMMAND + " Was Not Found";
    switch (errorType) {
    case NotActive:
        caption = runtime + " Operation Failed";
        text = std::string(kWriterName) +
               " Is Not Active At This Time. Report Writer is NOT a Windows DDE Server. Close an Application "
               "and "
               "Try Your Report Again";
        break;
    case NotLoaded:
        caption = runtime + " Operation Failed";
        text =
            "Report Writer Could NOT be Loaded. Not Enough Memory at Runtime Please Close a Windows App and "
            "Re_Run This Report ";
        break;
    case ItemNotFound:
        caption = runtime + " Operation Failed";
        text = itemText;
        break;
    case CallingConvention:
        caption = runtime + " Calling Convention Error";
        text = itemText;
        break;
    // An error type not listed leaves without a box and without setting LHASANERROR.
    default: return;
    }
    warningBox(OWNER, caption, text);
    LHASANERROR = true;
}

bool NREPORTCLIENT::acceptable(std::string_view value)
{
    // An empty value passes. A path such as "C:\Listen (alt)\a.rpt" is refused for its
    // parentheses.
    if (value.find_first_of(kCommandBreakers) == std::string_view::npos)
        return true;
    warningBox(
        OWNER, std::string(kRuntimeName) + " Operation Failed",
        "Der Wert \"" + std::string(value) +
            "\" enth\xE4lt eines der Zeichen [ ] ( ) ' und wird nicht an den Berichtsgenerator gegeben.");
    LHASANERROR = true;
    return false;
}

NREPORTCLIENT& NREPORTCLIENT::send(std::string command, std::string_view item)
{
    // Stored before execute(), since clientError() quotes CCOMMAND when the command fails.
    CCOMMAND = std::move(command);
    execute("SYSTEM", item, CCOMMAND);
    return *this;
}

// This and the other fixed commands down to CLOSE() carry no caller text, so they need no
// acceptable() check and go out with the default item.
NREPORTCLIENT& NREPORTCLIENT::APPMAX()
{
    return send("[App.Maximize]");
}
NREPORTCLIENT& NREPORTCLIENT::APPMIN()
{
    return send("[App.Minimize]");
}
NREPORTCLIENT& NREPORTCLIENT::HIDE()
{
    return send("[App.Hide]");
}
NREPORTCLIENT& NREPORTCLIENT::RESTORE()
{
    return send("[App.Restore]");
}
NREPORTCLIENT& NREPORTCLIENT::WINMAX()
{
    return send("[Window.Maximize]");
}
NREPORTCLIENT& NREPORTCLIENT::WINMIN()
{
    return send("[Window.Minimize]");
}
NREPORTCLIENT& NREPORTCLIENT::WINCLOSE()
{
    return send("[Window.Close.All]");
}
NREPORTCLIENT& NREPORTCLIENT::FILECLOSE()
{
    return send("[File.Close]");
}
NREPORTCLIENT& NREPORTCLIENT::FILEEXIT()
{
    return send("[File.Exit]");
}
// Sends the same command as FILEEXIT(), not that of FILECLOSE().
NREPORTCLIENT& NREPORTCLIENT::CLOSE()
{
    return send("[File.Exit]");
}

NREPORTCLIENT& NREPORTCLIENT::FILEOPEN(std::string_view reportFile)
{
    const rt::FileSpec file(reportFile);
    const std::string path = rt::AllTrim(file.fullPath());
    // Checked before any field changes: after a refused path, OREPORTFILE and CREPORT still
    // describe the previous report.
    if (!acceptable(path))
        return *this;
    OREPORTFILE = file;
    CREPORT = rt::Upper(file.fileName()) + rt::Upper(file.extension());
    return send("[File.Open(" + path + ", 1)]");
}

NREPORTCLIENT& NREPORTCLIENT::QUERY(std::string_view query)
{
    // A query with a quoted literal or a function call is refused, as it contains apostrophes or
    // parentheses. The chain goes on after a refusal, so callers learn of it from LHASANERROR.
    return acceptable(query) ? send("[Database.Set.Report.Query(" + std::string(query) + ")]") : *this;
}

NREPORTCLIENT& NREPORTCLIENT::SAVEA(std::string_view fileName)
{
    return acceptable(fileName) ? send("[File.Save.As(" + std::string(fileName) + ")]") : *this;
}

NREPORTCLIENT& NREPORTCLIENT::SETTITLE(std::string_view title)
{
    return acceptable(title) ? send("[Set.Title(" + std::string(title) + ")]") : *this;
}

NREPORTCLIENT& NREPORTCLIENT::MOVE(std::string_view x, std::string_view y)
{
    // A refused x skips the check of y, so the user sees one box at most.
    if (!acceptable(x) || !acceptable(y))
        return *this;
    return send("[App.Move(" + std::string(x) + "," + std::string(y) + ")]");
}

NREPORTCLIENT& NREPORTCLIENT::SIZE(std::string_view width, std::string_view height)
{
    if (!acceptable(width) || !acceptable(height))
        return *this;
    return send("[App.Size(" + std::string(width) + "," + std::string(height) + ")]");
}

NREPORTCLIENT& NREPORTCLIENT::EXPORTFILEASCI(std::string_view fileName)
{
    return acceptable(fileName) ? send("[Export.Wait(" + std::string(fileName) + ",ASC)]") : *this;
}

NREPORTCLIENT& NREPORTCLIENT::EXPORTFILERTF(std::string_view fileName)
{
    return acceptable(fileName) ? send("[Export.Wait(" + std::string(fileName) + ",RTF)]") : *this;
}

bool NREPORTCLIENT::PASSPARM(const rt::Value& number, const rt::Value& value, std::string_view kind)
{
    const std::string index = NALLTRIM(number);
    const std::string text = NALLTRIM(value);
    if (!acceptable(text))
        return LHASANERROR;
    // Kind "C" puts the value in apostrophes, any other kind passes it bare: number 2 with " Nord
    // " gives "[Set.Parameter(2 , 'Nord' )]".
    if (kind == "C")
        send("[Set.Parameter(" + index + " , '" + text + "' )]", CREPORT);
    else
        send("[Set.Parameter(" + index + " , " + text + " )]", CREPORT);
    return LHASANERROR;
}

void NREPORTCLIENT::PARAMETERARRAY(std::vector<rt::Value> parameters)
{
    APARMARRAY = std::move(parameters);
    // Parameters are numbered from 1, and numbers are sent as quoted text too. A refused value is
    // left out while the following ones keep their own numbers.
    for (std::size_t i = 0; i < APARMARRAY.size(); ++i)
        PASSPARM(rt::Value(static_cast<int>(i + 1)), APARMARRAY[i], "C");
}

bool NREPORTCLIENT::PREVIEW()
{
    send("[App.Maximize]", CREPORT);
    send("[File.Preview.Wait]", CREPORT);
    return LHASANERROR;
}

bool NREPORTCLIENT::PRINT(bool wait)
{
    // The flag selects the macro command only; the pause below follows either form, even when the
    // command has failed.
    send(wait ? "[File.Print.Wait(0,0)]" : "[File.Print(0,0)]", CREPORT);
    // The report writer gets five seconds to take the job; window events run meanwhile.
    data::WARTESEKUNDEN(5);
    return LHASANERROR;
}

}  // namespace velm::print
