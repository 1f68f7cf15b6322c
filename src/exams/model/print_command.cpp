#include "exams/model/print_command.h"

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/lookups.h"
#include "data/table_damage.h"
#include "exams/model/stored_decisions.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"

namespace velm::exams {

namespace {

constexpr double kPrintCommandLicenceBadge = 225;

struct ParticipantMarks {
    double badgeValue = 0;
    bool licence = false;  // KFSA "1"
    rt::HeldText name;     // as the result window shows it
};

// The badge value, licence mark and name of one results record, read through a server of
// its own.
ParticipantMarks marksOf(const data::DataHost& host, std::uint32_t record)
{
    ParticipantMarks marks;
    if (record == 0)
        return marks;
    data::APR results(host, data::OpenArgs::forReading());
    if (results.isOpen() && results.GOTO(record) && !results.eof()) {
        marks.badgeValue = rt::Val(results.ID());
        marks.licence = results.KFSA() == "1";
        marks.name = {data::BUILDNAMEBLOCK(results), results.textPage()};
    }
    results.CLOSE();
    return marks;
}

class Command {
public:
    Command(const data::DataHost& host, const PrintContext& context, PrintDialogs& dialogs)
        : dialogs_(dialogs), filling_(host, context)
    {
        report_.setPath(context.reportFolder);
    }

    // A list or the blank forms: printed without looking the template up.
    void printFixed(const rt::Status& filled, std::string_view templateName)
    {
        if (reportFailure(filled))
            return;
        report_.setFileName(std::string(templateName));
        print();
    }

    // A certificate print: it needs a participant (`none` says there is none), the template
    // must exist; the question decides.
    void printCertificate(const rt::Result<std::string>& filled, std::string_view question,
                          std::string_view none = {})
    {
        if (!filled) {
            dialogs_.stop(filled.failure());
            return;
        }
        if (!none.empty() && filling_.participantsWritten() == 0) {
            dialogs_.stop(none);
            return;
        }
        report_.setFileName(*filled + ".rpt");
        if (!report_.find()) {
            dialogs_.stop(kTemplateMissingText);
            return;
        }
        if (dialogs_.confirm(question, {}))
            print();
    }

    ReportFilling& filling() { return filling_; }

    // A print that reads the stored decisions and averages names the participants in `scope`
    // whose stored grades give other ones and asks first: "Nein" prints nothing, and the
    // stored values stay as they are either way.
    bool storedValuesAccepted(const data::DataHost& host, const DecisionScope& scope)
    {
        const std::vector<DifferingRow> differing = differingRows(host, scope);
        return differing.empty() || dialogs_.confirm(printDifferencesQuestion(differing), heldNames(differing));
    }

private:
    bool reportFailure(const rt::Status& status)
    {
        if (status)
            return false;
        dialogs_.stop(status.failure());
        return true;
    }

    void print()
    {
        PrintRequest request;
        request.report = report_.fullPath();
        dialogs_.print(request);
    }

    PrintDialogs& dialogs_;
    ReportFilling filling_;
    rt::FileSpec report_;
};

}  // namespace

PrintChoice DRUCK(const data::DataHost& host, const PrintContext& context, PrintDialogs& dialogs,
                  const PrintPosition& position)
{
    // The tables the print reads are looked at before the choice is asked: one damaged in its
    // records is named, and nothing is printed from it; whole records whose index cannot be
    // trusted (or is lost) print in orders taken from the records.
    if (auto sound = data::refuseDamagedTables<data::APR, data::ABZEICHENTYP>(host, data::TableUse::ReadsOnly);
        !sound) {
        dialogs.stop(sound.failure());
        return PrintChoice::None;
    }
    const ParticipantMarks current = marksOf(host, position.currentRecord);
    const PrintChoice choice = dialogs.askPrintChoice(
        {.licenceChoices = current.badgeValue == kPrintCommandLicenceBadge,
         .participant = position.selectedRecord == 0 ? rt::HeldText{} : marksOf(host, position.selectedRecord).name});
    const bool confirmationsOnly = current.badgeValue == 226 || current.badgeValue == 227;
    Command command(host, context, dialogs);
    ReportFilling& filling = command.filling();
    const DecisionScope wholeExam{.examNumber = context.examNumber};

    switch (choice) {
    case PrintChoice::ParticipantList: command.printFixed(filling.GETDATATYP0(), "teilnehmer.rpt"); break;
    case PrintChoice::Crib: command.printFixed(filling.GETDATATYP0(), "faulenzer.rpt"); break;
    case PrintChoice::ResultList:
        if (command.storedValuesAccepted(host, wholeExam))
            command.printFixed(filling.GETDATATYP4(), "Nachweis.rpt");
        break;
    case PrintChoice::SelectedCertificate:
    case PrintChoice::SelectedLicence: {
        if (position.selectedRecord == 0) {
            dialogs.stop(kNoParticipantChosenText);
            break;
        }
        const bool licence = choice == PrintChoice::SelectedLicence;
        if (licence && !marksOf(host, position.selectedRecord).licence) {
            dialogs.stop(kNotMarkedForLicenceText);
            break;
        }
        if (!command.storedValuesAccepted(host, {.record = position.selectedRecord}))
            break;
        const std::string_view question = licence             ? kConfirmationPaperQuestion
                                          : confirmationsOnly ? kConfirmationsPaperQuestion
                                                              : kRightPaperQuestion;
        command.printCertificate(filling.GETDATATYP2(position.selectedRecord, licence), question);
        break;
    }
    // The passes over all participants say a missing template too, where the program
    // used to end without a word.
    // Each prints the participants stored with its decision; its question names them and also
    // those whose grades give that decision while the other one is stored, which it leaves out.
    case PrintChoice::PassedCertificates:
        if (command.storedValuesAccepted(host, {.examNumber = context.examNumber, .decision = true}))
            command.printCertificate(filling.GETDATATYP3(false), kRightPaperQuestion, kNoPassedText);
        break;
    case PrintChoice::AllLicences:
        if (command.storedValuesAccepted(
                host, {.examNumber = context.examNumber, .licenceOnly = true, .decision = true}))
            command.printCertificate(filling.GETDATATYP3(true), kConfirmationsPaperQuestion, kNoLicenceText);
        break;
    case PrintChoice::FailedConfirmations:
        if (command.storedValuesAccepted(host, {.examNumber = context.examNumber, .decision = false}))
            command.printCertificate(filling.GETDATATYP5(), kRightPaperQuestion, kNoFailedText);
        break;
    case PrintChoice::BlankForms: {
        const auto filled = filling.GETDATATYP30();
        if (!filled) {
            dialogs.stop(filled.failure());
            break;
        }
        if (filling.participantsWritten() == 0) {
            dialogs.stop(kNoParticipantsText);
            break;
        }
        command.printFixed(rt::Status::success(), *filled + ".rpt");
        break;
    }
    case PrintChoice::None: break;
    }
    return choice;
}

}  // namespace velm::exams
