#include "shell/check_tables.h"

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/copy_fields.h"
#include "data/event_summary.h"
#include "data/installation_data.h"
#include "data/landdb.h"
#include "data/lock_retry.h"
#include "data/lvb1.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "data/table_damage.h"
#include "data/table_messages.h"
#include "data/tarchiv.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "data/ve.h"
#include "platform/dbserver/record_write.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/event_pump.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/os_file.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "shell/active_event_judges.h"
#include "shell/badge_type_check.h"
#include "shell/data_folder_change.h"
#include "shell/judges_tables.h"
#include "shell/reorganisation.h"
#include "shell/station_event.h"
#include "shell/table_upgrade.h"
#include "shell/table_window.h"
#include "shell/velm_shell_window.h"
#include "toolkit/message_boxes.h"
#include "toolkit/wait_dialogs.h"

#include <QPointer>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace velm::shell {

using toolkit::FRAGEBOX;
using toolkit::INFOBOX;
using toolkit::STOPBOX;
using toolkit::STOPBOXFAILURE;
using toolkit::STOPBOXSERVER;

namespace fs = std::filesystem;

namespace {

// The progress dialog of the check; every step also lets pending window events run. The
// check does not heed its "Abbruch": a press closes the dialog and the check runs on. The
// catch-up of participants into the archive, which can take long, is shown in it as well
// (in a new one when the first was closed), and only a press during the catch-up stops it.
class CheckProgress : public CatchUpProgress {
public:
    explicit CheckProgress(QWidget* owner) : owner_(owner), dialog_(new toolkit::WARTE1(owner))
    {
        dialog_->SETTEXT(kCheckProgressText1, kCheckProgressText2, 10);
        dialog_->SHOW();
        gui::processPendingEvents();
    }
    ~CheckProgress()
    {
        if (dialog_) {
            if (!dialog_->hasEnded())
                dialog_->ENDDIALOG();
            dialog_->deleteLater();
        }
    }
    CheckProgress(const CheckProgress&) = delete;
    CheckProgress& operator=(const CheckProgress&) = delete;

    void advance()
    {
        if (dialog_ && !dialog_->hasEnded())
            dialog_->DOPROGRESS();
        gui::processPendingEvents();
    }

    void begin(std::size_t persons) override
    {
        persons_ = persons;
        units_ = 0;
        // A press before the catch-up (also one still waiting while the catch-up looked for
        // the persons to take, the dialog still showing the check) was the check's, which
        // goes on without its dialog; the catch-up shows its own. One the user stopped in
        // this check stays stopped.
        gui::processPendingEvents();
        catchingUp_ = true;
        if (!userStopped_ && (!dialog_ || dialog_->hasEnded())) {
            if (dialog_)
                dialog_->deleteLater();
            dialog_ = new toolkit::WARTE1(owner_);
            dialog_->SHOW();
        }
        if (dialog_ && !dialog_->hasEnded())
            dialog_->SETTEXT(kCatchUpProgressText1, catchUpLine(0), kCatchUpUnits);
        gui::processPendingEvents();
    }
    void advance(std::size_t done) override
    {
        const int units = persons_ == 0 ? kCatchUpUnits
                                        : static_cast<int>(std::min<std::size_t>(done, persons_) * kCatchUpUnits /
                                                           persons_);
        if (dialog_ && !dialog_->hasEnded()) {
            dialog_->UPDATETEXT(kCatchUpProgressText1, catchUpLine(done));
            dialog_->DOPROGRESS(units - units_);
        }
        units_ = units;
        gui::processPendingEvents();
    }
    // "Abbruch" during the catch-up ends the dialog.
    bool stopped() override
    {
        if (catchingUp_ && (!dialog_ || dialog_->hasEnded()))
            userStopped_ = true;
        return userStopped_;
    }

private:
    static constexpr int kCatchUpUnits = 1000;

    std::string catchUpLine(std::size_t done) const
    {
        std::string line(kCatchUpProgressText2);
        line.replace(line.find("{n}"), 3, std::to_string(persons_));
        return std::to_string(done) + " " + line;
    }

    QWidget* owner_;
    QPointer<toolkit::WARTE1> dialog_;
    bool catchingUp_ = false;
    bool userStopped_ = false;
    std::size_t persons_ = 0;
    int units_ = 0;
};

// Problems with single tables are gathered and shown once at the end, so that one
// unusable table does not stop the check of the others. A damaged table is named with what
// is wrong and what the user can do about it.
class TableProblems {
public:
    // `dataFolder` as the user knows it: where a table the repair cannot mend is replaced.
    // `hold`: the tables the check holds back for the rest of the run.
    TableProblems(std::string dataFolder, data::TableHold& hold, const std::vector<std::string>& repairsDeclined = {})
        : dataFolder_(std::move(dataFolder)), hold_(hold)
    {
        for (const std::string& name : repairsDeclined)
            repairsDeclined_.push_back(rt::Upper(name));
    }

    // Whether the user declined the repair of this table moments ago, in the command that
    // runs this check: asked once is enough.
    bool repairJustDeclined(const std::filesystem::path& table) const
    {
        const std::string name = rt::Upper(table.filename().string());
        return std::find(repairsDeclined_.begin(), repairsDeclined_.end(), name) != repairsDeclined_.end();
    }

    template <typename Server>
    void note(const Server& server, std::string_view what)
    {
        if (!server.isOpen())
            addUnopened(what, server.failure());
    }
    void addUnopened(std::string_view table, const rt::Error& error)
    {
        problems_.push_back(data::tableErrorLine(table, error));
        unusable_.push_back(rt::Upper(std::string(table)));
        noteCause(error);
    }
    // A table whose file is there but too damaged to open (its header cannot be read): the
    // repair, which opens it, cannot mend it either.
    void addUnrepairable(std::string_view table, const rt::Error& error)
    {
        unrepairable_.push_back(std::string(table) + ": " + data::damageReason(table, error.message));
        unusable_.push_back(rt::Upper(std::string(table)));
    }
    // A damaged table whose repair was declined, or could not be made: held read-only until a
    // check asks again. The question (and the box of a repair that failed) said so with the
    // way on, so the report does not say it again; the upgrade leaves it alone.
    void addRepairAnswered(std::string_view table, const fs::path& path, std::string damage)
    {
        unusable_.push_back(rt::Upper(std::string(table)));
        hold_.holdDamaged(path, std::move(damage));
    }
    // A table of no bytes whose renewal was declined, or could not be made: its question (or
    // the box of the failure) said so with the way on; the upgrade leaves it alone.
    void addRenewalAnswered(std::string_view table) { unusable_.push_back(rt::Upper(std::string(table))); }
    // A table the check could not look at because another station held it: once it is free,
    // nothing of this run writes it before a check has found it sound.
    void holdIfHeldElsewhere(const fs::path& path, const rt::Error& error)
    {
        if (error.kind == rt::ErrorKind::InUse || error.kind == rt::ErrorKind::Locked)
            hold_.holdUnchecked(path);
    }
    void addReadOnly(std::string_view table, const rt::Error& error)
    {
        readOnly_.push_back(data::tableErrorLine(table, error));
        unusable_.push_back(rt::Upper(std::string(table)));
        noteCause(error);
    }
    void addUnwritten(std::string problem) { unwritten_.push_back(std::move(problem)); }
    void lookAt(const fs::path& table) { hold_.noteLookedAt(table); }
    // A table repaired in this check, with the backups of its files as the check found them.
    void addRepaired(const fs::path& path, std::vector<fs::path> backups)
    {
        repaired_.push_back({path, std::move(backups)});
    }
    const std::vector<AdaptedTable>& repaired() const { return repaired_; }
    // Whether a table did not open, or opened for reading only.
    bool anyUnwritable() const { return !problems_.empty() || !unrepairable_.empty() || !readOnly_.empty(); }
    // The file names (upper case) of the tables already named as unusable.
    const std::vector<std::string>& unusable() const { return unusable_; }

    // The whole report; `lead` goes first and `close` last, each as a paragraph of its own.
    std::string text(std::string_view lead = {}, std::string_view close = {}) const
    {
        std::string text(lead);
        const auto paragraph = [&text](std::string_view part) {
            text += std::string(text.empty() ? "" : "\n\n") + std::string(part);
        };
        const auto list = [&paragraph](std::string_view heading, const std::vector<std::string>& lines,
                                       std::string_view advice = {}) {
            if (lines.empty())
                return;
            std::string part(heading);
            for (const auto& line : lines)
                part += "\n" + line;
            if (!advice.empty())
                part += "\n" + std::string(advice);
            paragraph(part);
        };
        list(
            "Folgende Tabellen konnten nicht ge\xF6"
            "ffnet werden:",
            problems_);
        list(kUnrepairableHeading, unrepairable_, data::unrepairableTableAdvice(dataFolder_));
        list("Folgende Tabellen k\xF6nnen nur gelesen werden:", readOnly_);
        list("Folgende Tabellen konnten nicht geschrieben werden:", unwritten_);
        // The way on from the tables the system or another station keeps from Velm.
        if (refusedByRights_)
            paragraph(kTableRightsWayText);
        if (heldElsewhere_)
            paragraph(kTablesInUseWayText);
        if (!close.empty() && !text.empty())
            paragraph(close);
        return text;
    }
private:
    void noteCause(const rt::Error& error)
    {
        if (error.systemError == EACCES || error.systemError == EPERM)
            refusedByRights_ = true;
        else if (error.kind == rt::ErrorKind::InUse || error.kind == rt::ErrorKind::Locked)
            heldElsewhere_ = true;
    }

    std::string dataFolder_;
    data::TableHold& hold_;
    bool refusedByRights_ = false;
    bool heldElsewhere_ = false;
    std::vector<std::string> problems_;
    std::vector<std::string> unrepairable_;
    std::vector<std::string> readOnly_;
    std::vector<std::string> unwritten_;
    std::vector<std::string> unusable_;
    std::vector<std::string> repairsDeclined_;
    std::vector<AdaptedTable> repaired_;
};

// What a table needs besides its server: the installation's rows for a table the open
// creates, and the creation step of a table its server does not create itself (the judges
// and clubs tables), run before the open and again after a repair.
struct TableSetup {
    const std::vector<data::SeedRow>* seedRows = nullptr;
    std::function<rt::Status()> create{};
};

// A save cut by a crash left its record beyond the table's count: it is counted now, with
// its keys, so that it shows from this start on (appends of any station write over such a
// record and never count it). A table that is read-only, or another station appending at
// this moment, leaves it for a later start; a refused write is named.
void takeInCutAppends(dbs::DbServer& server, TableProblems& problems, std::string_view what)
{
    if (auto taken = server.takeInUncounted(); !taken && !taken.is(rt::ErrorKind::ReadOnly) &&
                                               !taken.is(rt::ErrorKind::Locked))
        problems.addUnwritten(data::tableErrorLine(what, taken.failure()));
}

// Makes a table whose file is gone as the check makes a missing one: its creation step, the
// open through its server, the rows a new table gets. What was made, for the user.
template <typename Server>
rt::Result<std::string> makeAsMissing(const data::DataHost& host, const TableSetup& setup)
{
    if (setup.create)
        if (auto made = setup.create(); !made)
            return made.failure();
    Server server(host);
    if (!server.isOpen())
        return server.failure();
    std::string made = "neu angelegt wie eine fehlende Tabelle";
    if (setup.seedRows) {
        auto seeded = data::seedIfCreated(server, *setup.seedRows);
        if (!seeded)
            return seeded.failure();
        if (*seeded)
            made += ", mit " + std::to_string(setup.seedRows->size()) + " Beispielzeilen";
    }
    if (!server.CLOSE())
        return server.failure();
    return made;
}

// What the check found of a table.
enum class TableState {
    Sound,     // opened sound (or was repaired or made anew): the start writes it
    HeldBack,  // sound, but in an older layout: read only until its adaptation is answered "Ja"
    Unusable,  // did not open, opened for reading only, or stays damaged: named to the user
};

// Whether the host refused the open for writing because the table awaits its adaptation.
bool awaitsAdaptation(const data::TableServer& server)
{
    return server.hostWriteRefusal() && data::isOlderLayoutRefusal(*server.hostWriteRefusal());
}

// What a look for damage found wrong with a table.
struct Damage {
    fs::path path;
    std::string reason;
    bool indexOutOfStep = false;
};

// The damage of an open table; nothing when it is sound, or when its records could not be
// counted (another station holding the index for long): the table is then left as it opened,
// and the next start counts again.
std::optional<Damage> damageOf(dbs::DbServer& server)
{
    const auto checked = server.checkForDamage();
    if (!checked || checked->sound())
        return std::nullopt;
    return Damage{server.filePath(), checked->damage, checked->finding == dbs::TableFinding::IndexOutOfStep};
}

// The one path of every table through the check: made when missing, opened and closed; a
// table of no bytes is offered to be made anew, a damaged one (its index out of step with its
// records among the damage) is offered for repair and named when it stays damaged (read-only,
// its orders from its records until the repair), one that opens only for reading is named as
// such, one that does not open at all with its reason. A sound table takes in what a save cut
// by a crash left beyond its count. A table in an older layout (the host refuses its writes
// until the upgrade adapts it) is only read: what the start writes into it waits for the
// adaptation, whose question the user has not answered yet.
template <typename Server>
TableState checkTable(const data::DataHost& host, TableProblems& problems, std::string_view what,
                      const TableSetup& setup = {})
{
    const fs::path table = data::TableServer::defaultTable(Server::DECL(), host).value_or(fs::path(what));
    // From here on the check has the table in hand: its opens build what it lacks.
    problems.lookAt(table);
    if (setup.create)
        // A damaged table is left to the open below, which names it and offers the repair.
        if (auto made = setup.create(); !made && !made.is(rt::ErrorKind::Damaged)) {
            problems.addUnopened(what, made.failure());
            problems.holdIfHeldElsewhere(table, made.failure());
            return TableState::Unusable;
        }
    std::optional<Damage> damage;
    TableState found = TableState::Sound;
    {
        Server server(host);
        if (!server.isOpen() && awaitsAdaptation(server)) {
            found = TableState::HeldBack;
            Server readable(host, data::OpenArgs::forReading());
            if (!readable.isOpen()) {
                problems.note(readable, what);
                problems.holdIfHeldElsewhere(table, readable.failure());
                return TableState::Unusable;
            }
            damage = damageOf(readable);
            readable.CLOSE();
        } else if (!server.isOpen()) {
            if (dbs::isEmptyFile(server.tablePath())) {
                if (offerRenewal(server.tablePath(), what, [&] { return makeAsMissing<Server>(host, setup); }))
                    return checkTable<Server>(host, problems, what, setup);
                // The question said what "Nein" leaves (a renewal that failed, why): no
                // second box names it.
                problems.addRenewalAnswered(what);
                return TableState::Unusable;
            }
            // A table the system lets read but not write is named as such, also when its index
            // file is gone (it is read with its orders from its records, and no repair could
            // write it anyway).
            if (Server readable(host, {.readOnly = true});
                readable.isOpen() && (!readable.isDamaged() || server.statusKind() == rt::ErrorKind::ReadOnly))
                problems.addReadOnly(what, server.failure());
            else if (server.statusKind() == rt::ErrorKind::Damaged && !dbs::isEmptyFile(server.tablePath()))
                problems.addUnrepairable(what, server.statusError());
            else
                problems.note(server, what);
            problems.holdIfHeldElsewhere(table, server.failure());
            return TableState::Unusable;
        } else {
            if (setup.seedRows)
                if (auto seeded = data::seedIfCreated(server, *setup.seedRows); !seeded)
                    problems.addUnwritten(seeded.error());
            damage = damageOf(server);
            if (!damage)
                takeInCutAppends(server, problems, what);
            server.CLOSE();
        }
    }
    if (!damage)
        return found;
    // The repair asks for the table by name, so it is offered in an older layout too; it keeps
    // the table's layout, and the upgrade asks for the adaptation after it.
    std::vector<fs::path> backups;
    if (!problems.repairJustDeclined(damage->path) &&
        offerRepair(damage->path, what, damage->reason, damage->indexOutOfStep, found == TableState::HeldBack,
                    &backups)) {
        problems.addRepaired(damage->path, std::move(backups));
        // A repair that had to drop the index leaves the tags to the table's creation step.
        if (setup.create)
            if (auto made = setup.create(); !made)
                problems.addUnwritten(std::string(what) + ": " + made.error());
        return found;
    }
    problems.addRepairAnswered(what, damage->path, damage->reason);
    return TableState::Unusable;
}

// Whether new files can be made in the data folder: a probe file is created and removed
// there. The reason when not.
std::optional<rt::Error> dataFolderRefusesWrites(const fs::path& folder)
{
    const fs::path probe = folder / "acdfd.xxx";
    auto file = rt::OsFile::createNew(probe);
    if (!file) {
        if (file.is(rt::ErrorKind::InUse))  // a probe left by another station: the folder takes files
            return std::nullopt;
        return file.failure();
    }
    file->close();
    (void)rt::removeFile(probe);
    return std::nullopt;
}

// The first record that is not marked deleted, whatever the run-time setting; the end of
// the table when there is none.
void goToFirstVisible(dbs::DbServer& server)
{
    server.GOTOP();
    while (!server.eof() && server.deleted())
        server.SKIP(1);
}

std::string trimmed(const std::string& text)
{
    return rt::AllTrim(text);
}

// The judges table takes the path of every other table, its creation step included. One of
// the older layout is held back like every other older table until the upgrade adapts it:
// its creation step then writes nothing (no search names, no index over the old fields).
void checkJudgesTable(const data::DataHost& host, TableProblems& problems)
{
    const fs::path folder = host.startDataPath();
    checkTable<data::RICHTERDB>(host, problems, "RICHTER.DBF", {nullptr, [&folder]() -> rt::Status {
                                    if (judgesTableIsOld(folder))
                                        return {};
                                    return ensureJudgesTable(folder);
                                }});
}

// Asks `question`; on Yes mends the table `what` by `mend` (which answers what it did, for
// the user) and says how that went: "Die Tabelle X wurde <done>." or why it was not.
template <typename Mend>
bool askAndMend(const std::string& question, std::string_view what, std::string_view done, Mend mend,
                std::string_view afterFailure = {}, std::string_view afterUse = kRepairElsewhereText)
{
    if (!FRAGEBOX(question))
        return false;
    const rt::Result<std::string> report = mend();
    if (!report) {
        // Another station holding the table is named as such, not in the engine's words.
        const bool elsewhere = report.is(rt::ErrorKind::InUse) || report.is(rt::ErrorKind::Locked);
        STOPBOX("Die Tabelle " + std::string(what) + " konnte nicht " + std::string(done) + " werden:\n" +
                (elsewhere ? data::tableErrorText(what, report.kind()) : report.error()) +
                (afterFailure.empty() ? "" : "\n" + std::string(elsewhere ? afterUse : afterFailure)));
        return false;
    }
    INFOBOX("Die Tabelle " + std::string(what) + " wurde " + std::string(done) + ".\n" + *report);
    return true;
}

}  // namespace

// Asks whether a damaged table is to be repaired and repairs it (exclusive use, a backup
// of its files first). Returns whether it was repaired.
bool offerRepair(const fs::path& path, std::string_view what, const std::string& damage, bool indexOutOfStep,
                 bool olderLayout, std::vector<fs::path>* backups)
{
    const std::string question = "Die Tabelle " + std::string(what) +
                                 " ist besch\xE4"
                                 "digt:\n" +
                                 damage + "\n\n" + std::string(kRepairQuestion) + "\n\n" +
                                 std::string(kRepairDeclinedText) +
                                 (indexOutOfStep ? " " + std::string(kIndexOutOfStepConsequence) : std::string()) +
                                 " " + std::string(kRepairAgainText);
    return askAndMend(
        question, what, "repariert", [&path, backups] { return dbs::repairTable(path, backups); },
        std::string(kRepairDeclinedText) + " " +
            std::string(olderLayout ? data::kOlderLayoutRepairWayText : data::kRepairWayText),
        olderLayout ? kOlderLayoutRepairElsewhereText : kRepairElsewhereText);
}

bool offerRenewal(const fs::path& path, std::string_view what,
                  const std::function<rt::Result<std::string>()>& makeAnew)
{
    return askAndMend(emptyTableQuestion(what), what, "neu angelegt",
                      [&] { return dbs::renewEmptyTable(path, makeAnew); });
}

std::optional<std::string> folderWriteRefusal(const fs::path& folder, std::string_view probeName,
                                              unsigned mode)
{
    const fs::path probe = folder / std::string(probeName);
    auto created = rt::OsFile::create(probe, true);
    if (created) {
        created->close();
        (void)rt::removeFile(probe);  // a probe left behind harms nothing
        return std::nullopt;
    }
    // A folder that is not there is made, with the folders above it that are missing too, so
    // that the refusal names the folder that cannot be made and why (no write permission
    // where it would go), not the missing folder above it; one that is there refused the probe.
    std::error_code error;
    const rt::Status made =
        fs::exists(folder, error) ? rt::Status(created.failure()) : rt::makeFolders(folder, mode);
    if (made)
        return std::nullopt;
    const rt::Error& refused = made.failure();
    const std::string reason = refused.systemError != 0 ? rt::systemErrorText(refused.systemError) : refused.message;
    // The folder is named: the bare reason would not say which folder the program needs.
    return folderNotWritableText(folder.string(), reason);
}

bool checkFolderWritable(const fs::path& folder, std::string_view probeName, std::string_view consequence)
{
    const auto refused = folderWriteRefusal(folder, probeName);
    if (!refused)
        return true;
    STOPBOX(*refused + (consequence.empty() ? std::string() : "\n" + std::string(consequence)), std::string_view());
    return false;
}

std::string dataFolderUnreachableText(std::string_view folder, DataFolderProblem problem, std::string_view iniFile,
                                      std::string_view program)
{
    struct Wording {
        DataFolderProblem problem;
        std::string_view what;  // what is wrong with the path
        std::string_view how;   // what the user does about it
    };
    static constexpr Wording kWordings[] = {
        {DataFolderProblem::Missing,
         "Diesen Ordner gibt es nicht (oder das Netzlaufwerk, auf dem er liegt, ist nicht verbunden).",
         "Verbinden Sie das Netzlaufwerk, oder tragen Sie dort hinter \"DataFiles=\" den Ordner ein, in dem "
         "Ihre Tabellen liegen"},
        {DataFolderProblem::File, "An dieser Stelle liegt eine Datei, kein Ordner.",
         "Tragen Sie dort hinter \"DataFiles=\" den Ordner ein, in dem Ihre Tabellen liegen, nicht eine Datei "
         "darin"},
        {DataFolderProblem::Empty, "Der Eintrag nennt keinen Ordner.",
         "Tragen Sie dort hinter \"DataFiles=\" den Ordner ein, in dem Ihre Tabellen liegen"},
        {DataFolderProblem::Unreadable, "Velm darf diesen Ordner nicht lesen (keine Berechtigung).",
         "Lassen Sie sich von Ihrem Systembetreuer Lese- und Schreibrechte f\xFCr den Ordner geben, oder "
         "tragen Sie dort hinter \"DataFiles=\" den Ordner ein, in dem Ihre Tabellen liegen"},
    };
    const Wording* wording = &kWordings[0];
    for (const Wording& candidate : kWordings)
        if (candidate.problem == problem)
            wording = &candidate;
    return "Der Datenordner " + std::string(folder) + " ist nicht erreichbar: " + std::string(wording->what) +
           "\n" + dataFolderEntryText(iniFile) + "\n" + std::string(wording->how) +
           " (mit einem Texteditor, solange " + std::string(program) + " nicht l\xE4uft), und starten Sie " +
           std::string(program) + " dann neu.\n" + std::string(program) + " wird beendet.";
}

bool dataFolderReachable(const ShellState& state, std::string_view program)
{
    const fs::path folder = rt::toNativePath(state.CDATAPATH);
    std::error_code error;
    if (!rt::AllTrim(state.CDATAPATH).empty() && fs::is_directory(folder, error)) {
        // A folder the system does not let Velm read (mode 000) is found all the same; its
        // tables are not.
        if (rt::probeReadable(folder))
            return true;
        STOPBOX(dataFolderUnreachableText(state.CDATAPATH, DataFolderProblem::Unreadable,
                                          state._CAPPLPATH + "Velm.ini", program));
        return false;
    }
    if (!state.dataFolderNamedInIni) {
        // A new installation: the default folder is made, so that the first start creates
        // its tables in the folder "Velm.ini" now names. A folder that cannot be made shows
        // up as the tables that cannot be opened.
        fs::create_directories(folder, error);
        return true;
    }
    // A named folder that is missing is a share not mounted or a folder moved away: making
    // it would give an empty database in its place.
    const DataFolderProblem problem = rt::AllTrim(state.CDATAPATH).empty() ? DataFolderProblem::Empty
                                      : fs::exists(folder, error)          ? DataFolderProblem::File
                                                                           : DataFolderProblem::Missing;
    STOPBOX(dataFolderUnreachableText(state.CDATAPATH, problem, state._CAPPLPATH + "Velm.ini", program));
    return false;
}

namespace {

constexpr std::string_view kScratchProbe = "acdfg.xxx";

// The scratch folder's refusal, said in a stop box with the check's end; none when Velm can
// write it. The scratch folder is created (private to the user) when missing, as "C:\Temp" is.
std::optional<std::string> scratchFolderStop()
{
    auto refused = scratchFolderRefusal();
    if (refused)
        STOPBOX(*refused + "\n" + std::string(kCheckNotRunText), std::string_view());
    return refused;
}

}  // namespace

std::optional<std::string> scratchFolderRefusal()
{
    // Folders made for the scratch folder are private to the user, as the scratch folder is.
    return folderWriteRefusal(rt::scratchFolder(), kScratchProbe, 0700);
}

bool CHECKTEMP()
{
    return !scratchFolderStop();
}

bool CHECKBCKPATH(const ShellState& state)
{
    return checkFolderWritable(rt::toNativePath(state._CBACKUPPATH), "acdfi.xxx", kBackupFolderRefusedText);
}

bool addSampleEventIfEmpty(const data::DataHost& host)
{
    data::VASTAMM events(host);
    if (!events.isOpen() || events.isDamaged())
        return false;
    goToFirstVisible(events);
    if (!events.eof()) {
        events.CLOSE();
        return false;
    }
    INFOBOX(kSampleEventText);
    if (!events.APPEND()) {
        STOPBOXSERVER(events, kSampleEventFailedText);
        return false;
    }
    const std::string today = data::DATUMZUTEXT(rt::today());
    const bool written = events.VABEZ("Standard - Musterveranstaltung ") && events.VAART("Abz.VA") &&
                         events.BETRIEB("Testbetrieb") && events.BTRNUM("000000000") &&
                         events.LVBNAME("TestVB - Bitte neu w\xE4hlen") && events.LVBNUM("2700000") &&
                         events.VANUM(kSampleEventNumber) && events.BEGINN(today) && events.ENDE(today) &&
                         events.OSTRASSE("Musterstrasse 17") && events.OPLZ("00815") &&
                         events.OORT("Musterhausen") && events.OLAND("D-") && events.COMMIT() &&
                         events.UNLOCK();
    if (!written) {
        // The sample event that could not be written goes, with everything written into it.
        STOPBOXFAILURE(dbs::abandonRecord(events, events.failure(), 0, true), kSampleEventFailedText);
        return false;
    }
    events.CLOSE();
    return true;
}

bool fillActiveEventIfEmpty(const data::DataHost& host)
{
    data::VASTAMMLOC active(host);
    if (!active.isOpen() || active.isDamaged())
        return false;
    // The active event is the first visible record, as it is loaded. A fill cut short after
    // its append (a refused write, a station killed there) left that record blank, or took it
    // back as deleted: it is filled now, as a new record would be. A record another program
    // deleted with its event in it is left as it is.
    goToFirstVisible(active);
    if (!active.eof() && !trimmed(active.VANUM()).empty())
        return false;
    const bool append = active.LASTREC() == 0;
    if (!append && active.eof() && !(active.GOTO(1) && trimmed(active.VANUM()).empty()))
        return false;
    // Only read: an event table still in an older layout gives its first event on as well.
    data::VASTAMM events(host, data::OpenArgs::forReading());
    goToFirstVisible(events);  // record 1 may be deleted
    if (!events.isOpen() || events.eof())
        return false;
    // A record taken back is locked to be put back (RECALL).
    if (!append && !data::lockRecordToRecallForSave(active))
        return false;  // another station still fills it
    if (append && !active.APPEND()) {
        STOPBOXSERVER(active, kActiveEventFailedText);
        return false;
    }
    const bool written = (!active.deleted() || active.RECALL()) && data::COPYFIELDS(events, active) &&
                         active.COMMIT() && active.UNLOCK();
    if (!written) {
        // What was written into the record is thrown away; a record this fill appended is
        // taken back (marked deleted), and the next start fills it.
        STOPBOXFAILURE(dbs::abandonRecord(active, active.failure(), 0, append), kActiveEventFailedText);
        return false;
    }
    events.CLOSE();
    active.CLOSE();
    return true;
}

void loadActiveEvent(ShellState& state, const data::DataHost& host)
{
    const auto load = [&state, &host](data::VASTAMMLOC& active) {
        goToFirstVisible(active);
        // The data folder names the event; what it is comes from the events table, where the
        // event's master data are saved: the active-event record keeps the copy its activation
        // took (and serves when the events table cannot give the event).
        const data::EventSummary copied = data::summaryOf(active);
        active.CLOSE();
        keepEventSummary(state, data::readEvent(host, copied.number).value_or(copied));
    };
    data::VASTAMMLOC active(host);
    if (active.isOpen())
        return load(active);
    // A table that cannot be written may still be read: the active event is known, and
    // with it the results table the check names.
    data::VASTAMMLOC readable(host, {.readOnly = true});
    load(readable);
}

namespace {

// Holds back every table of an older layout (the results table of the event `eventNumber`
// among them, once the active event is known): its servers open it for reading only, so
// nothing the start writes reaches it before the upgrade has asked for its adaptation.
void holdBackOlderTables(VELMSHELLWINDOW& window, const data::DataHost& host, std::string_view eventNumber)
{
    for (const fs::path& table : tablesInOlderLayout(host.CDATAPATH(), eventNumber))
        window.heldTables.holdOlderLayout(table);
}

// The upgrade, which asks for the tables of an older layout itself and takes the start's
// writes into them after a "Ja"; what it leaves in an older layout (declined, not possible, or
// damaged and waiting for its repair) stays held for the run. The hold stands while it runs:
// only the tables the user lets it adapt take its writes.
// `comingEvent`: the event the start makes active after the adaptation (its active-event
// table still empty), whose results table is asked about in the same question.
UpgradeRun adaptTables(VELMSHELLWINDOW& window, const data::DataHost& host, const TableProblems& problems,
                       CatchUpProgress& catchUp, const std::string& comingEvent = {})
{
    ShellState state = window;
    if (state._CVANUMMER.empty())
        state._CVANUMMER = comingEvent;
    UpgradeRun run = MODIFYTABLES(state, host, problems.unusable(), {}, problems.repaired(), &catchUp);
    window.heldTables.setOlderLayout(run.olderLayout);
    return run;
}

// The event an empty active-event table gets after the adaptation: the first visible event,
// or the sample event an empty event table gets. Empty when the active-event table has one.
std::string eventToBeActive(const data::DataHost& host)
{
    data::VASTAMMLOC active(host, data::OpenArgs::forReading());
    if (!active.isOpen() || active.LASTREC() != 0)
        return {};
    data::VASTAMM events(host, data::OpenArgs::forReading());
    if (!events.isOpen())
        return {};
    goToFirstVisible(events);
    return events.eof() ? std::string(kSampleEventNumber) : rt::AllTrim(events.VANUM());
}

// The active event into the main window: its fields, its judges, the caption; then its
// results table, made when missing (held back when it is in an older layout).
void loadIntoWindow(VELMSHELLWINDOW& window, const data::DataHost& host, TableProblems& problems,
                    CheckProgress& progress)
{
    const data::EventSummary before = stationEvent(window);
    loadActiveEvent(window, host);
    takeLoadedEvent(window, before);
    progress.advance();
    GETRICHTERLK(window, host);
    progress.advance();
    GETRICHTERSTANDARD(window, host);
    window.setCaption(activeEventCaption(window));

    // A results table is only ever named after a valid event number.
    if (data::isValidEventNumber(window._CVANUMMER)) {
        holdBackOlderTables(window, host, window._CVANUMMER);
        checkTable<data::APR>(host, problems, window._CVANUMMER + "APR.DBF");
    }
}

}  // namespace

CheckRun checkTables(VELMSHELLWINDOW& window, const std::vector<std::string>& repairsDeclined)
{
    if (!dataFolderReachable(window)) {
        window.FILEEXIT();
        return {CheckEnd::Stopped, {}, true};
    }
    const data::DataHost& host = window.dataHost();
    const std::string iniFile = window._CAPPLPATH + "Velm.ini";
    // The tables an older release left are found from their headers before anything is
    // written: the start writes none of them until the upgrade below has asked for its
    // adaptation and the user has answered "Ja". The active event is not loaded yet (the
    // results table of the event the station took is held too). A check that stops here looks
    // at nothing: it leaves them held back, and keeps what the checks before it held and looked
    // at, since nothing has been asked again. Once the check goes on, what an earlier check
    // held is asked again.
    holdBackOlderTables(window, host, window._CVANUMMER);
    if (auto stopped = scratchFolderStop())
        return {CheckEnd::Stopped, std::move(*stopped), false};
    window.heldTables.clear();
    holdBackOlderTables(window, host, {});
    // Only the backup of an event and its restore need the backup folder: the box names it,
    // and the check goes on.
    bool named = !CHECKBCKPATH(window);
    TableProblems problems(window.CDATAPATH, window.heldTables, repairsDeclined);
    // What the windows said of tables they could not write is said again after this check.
    window.saidNotices.clear();

    checkTable<data::TARCHIV>(host, problems, "QMARCHIV.DBF");
    CheckProgress progress(&window);
    progress.advance();
    checkTable<data::ABZEICHENTYP>(host, problems, "Abztyp.dbf", {&data::badgeTypeSeedRows()});
    progress.advance();
    checkTable<data::NOTFOL>(host, problems, "NOTENFOLGE.DBF", {&data::markSequenceSeedRows()});
    progress.advance();

    checkJudgesTable(host, problems);
    progress.advance();
    const fs::path clubsFolder = host.startDataPath();
    checkTable<data::VE>(host, problems, "VEREIN.DBF", {nullptr, [&clubsFolder] { return ensureClubsTable(clubsFolder); }});
    progress.advance();

    checkTable<data::PRSTAMM>(host, problems, "APRSTAMM.DBF");
    const bool countries = checkTable<data::LANDDB>(host, problems, "LAND.DBF") == TableState::Sound;
    const bool federations = checkTable<data::LVB1>(host, problems, "Lvbnum.dbf") == TableState::Sound;
    if (countries && federations)
        if (auto seeded = data::seedInstallationTables(host); !seeded)
            problems.addUnwritten(seeded.error());
    // Only a sound event table gets the sample event, and only a readable one gives it on.
    const TableState events = checkTable<data::VASTAMM>(host, problems, "QMSTAMM.DBF");
    if (events == TableState::Sound)
        addSampleEventIfEmpty(host);
    progress.advance();
    const TableState active = checkTable<data::VASTAMMLOC>(host, problems, "QMSTAMMLOC.DBF");
    if (active == TableState::Sound && events != TableState::Unusable)
        fillActiveEventIfEmpty(host);
    progress.advance();

    loadIntoWindow(window, host, problems, progress);

    // A data folder that takes no writes and holds tables that do not open, or open for
    // reading only, cannot be worked with: the user is told so plainly, with every table,
    // and the program ends.
    const auto readOnly = dataFolderRefusesWrites(host.CDATAPATH());
    if (readOnly && problems.anyUnwritable()) {
        progress.advance();
        STOPBOX(problems.text(dataFolderReadOnlyText(window.CDATAPATH, rt::reasonText(*readOnly), iniFile),
                              kProgramEndsText));
        window.FILEEXIT();
        return {CheckEnd::Stopped, {}, true};
    }
    const bool heldBack = events == TableState::HeldBack || active == TableState::HeldBack;
    const UpgradeRun upgrade =
        adaptTables(window, host, problems, progress, heldBack ? eventToBeActive(host) : std::string());
    named = named || upgrade.outcome == UpgradeOutcome::Refused || upgrade.outcome == UpgradeOutcome::Failed ||
            upgrade.catchUpLeft;
    // The event tables' writes held back for their adaptation follow it; the servers refuse
    // them while a table is still in its older layout. An active event filled only now is
    // loaded, and its results table gets the upgrade's test and pass, unless the upgrade
    // stopped (it asks again at the next start).
    if (events == TableState::HeldBack)
        addSampleEventIfEmpty(host);
    if (heldBack && active != TableState::Unusable && events != TableState::Unusable &&
        fillActiveEventIfEmpty(host)) {
        loadIntoWindow(window, host, problems, progress);
        if (upgrade.outcome != UpgradeOutcome::Refused && upgrade.outcome != UpgradeOutcome::Failed) {
            const UpgradeRun results = adaptTables(window, host, problems, progress);
            named = named || results.outcome == UpgradeOutcome::Refused ||
                    results.outcome == UpgradeOutcome::Failed || results.catchUpLeft;
        }
    }
    if (const auto checked = CHECKABZTYP(host); !checked.failure.empty())
        problems.addUnwritten(checked.failure);
    progress.advance();
    const std::string report =
        problems.text(readOnly ? dataFolderReadOnlyText(window.CDATAPATH, rt::reasonText(*readOnly), iniFile,
                                                        kNoNewTablesText)
                               : std::string());
    if (!report.empty())
        STOPBOX(report);
    return {named || !report.empty() ? CheckEnd::Named : CheckEnd::Clean, {}, false};
}

CheckEnd startupCheck(VELMSHELLWINDOW& window, const std::vector<std::string>& repairsDeclined)
{
    return checkTables(window, repairsDeclined).end;
}

bool runStartupCheck(VELMSHELLWINDOW& window, const std::vector<std::string>& repairsDeclined)
{
    return startupCheck(window, repairsDeclined) != CheckEnd::Stopped;
}

events::TablesCheck tablesCheckOf(const CheckRun& run)
{
    using End = events::TablesCheck::End;
    if (run.end != CheckEnd::Stopped)
        return {};
    return {run.programEnds ? End::ProgramEnds : End::Stopped, run.stopReason};
}

void installStartupServices(ShellServices& services)
{
    services.startupCheck = [](VELMSHELLWINDOW& window) { return tablesCheckOf(checkTables(window)); };
    services.reorganisation = [](VELMSHELLWINDOW& window) { DOREORG(window); };
    services.dataPathChange = [](VELMSHELLWINDOW& window) {
        changeDataFolder(window, defaultDataFolderChangeHooks());
    };
    services.tableWindow = [](VELMSHELLWINDOW& window, const std::string& file, bool readOnly) {
        openTableWindow(window, file, readOnly);
    };
}

}  // namespace velm::shell
