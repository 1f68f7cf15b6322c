#pragma once
// VANUMDLG: the new-event dialog "Bitte die Veranstaltungsnummer eingeben". The user types
// the nine characters of the number behind the preset "S", or reads the regional
// federation's event file, whose number is taken. A number the event table holds already
// is refused. Result: 0 cancelled, 1 a typed number, 2 a number read from a file (its
// event and exams then wait in the scratch import tables).

#include "data/data_host.h"
#include "events/event_file_reader.h"
#include "platform/gui/resource_dialog.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velm::events {

inline constexpr std::string_view kIncompleteNumberText =
    "Leider ist die Veranstaltungsnummer unvollst\xE4ndig";
inline constexpr std::string_view kNoVelmFileText =
    "In der augew\xE4hlten Importdatei gibt es keine Velm-Kennung";
inline constexpr std::string_view kNoVelmFileCaption = "Einlesen nicht m\xF6glich!";
inline constexpr std::string_view kNumberHint =
    "Die Nummer oder die Datendatei erhalten Sie von Ihrem Landesverband bei der Anmeldung der "
    "Abzeichenpr\xFC"
    "fungen. Das Format ist immer: 'S' gefolgt von einer 9-Stelligen Nummer.";

class VANUMDLG : public gui::ResourceDialog {
    Q_OBJECT
public:
    // Without a reader the file button reports that files cannot be read.
    VANUMDLG(QWidget* owner, const data::DataHost& host, EventFileReader* reader);

    void ANLEGEN();
    void ABBRUCH();
    void LVIMPORT();
    // True when CVANUM is free; false after telling the user it is present.
    bool CHECKVANUM();

    std::string CVANUM;
    std::uint32_t NRETURN = 1;

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<VANUMDLG>& methods();
    void enableControls(bool enabled);

    const data::DataHost& host_;
    EventFileReader* reader_;
};

}  // namespace velm::events
