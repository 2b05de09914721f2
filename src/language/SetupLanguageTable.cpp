#include "language/LanguageTable.h"

namespace quorliner {

namespace {

// The explanations shown beside the two installation modes; each begins with
// a heading line of its own.
constexpr char kSingleUserInfoGerman[] =
    "Einzelplatzinstallation : (Standard)\r\n"
    "Mit dieser Option installieren Sie Quorliner auf einem einzelnen PC. Sie können wählen, ob Links "
    "im Startmenü und/oder auf dem Desktop erstellt werden sollen. Es kann immer nur ein Benutzer "
    "gleichzeitig mit Quorliner arbeiten. Weitere Informationen erhalten Sie über die Schaltfläche "
    "Hilfe !";
constexpr char kSingleUserInfoEnglish[] =
    "Single-User-Installation : (Default)\r\n"
    "Use this option to install Quorliner on a single PC. You can select, whether you want to create "
    "links in startmenu and/or on desktop. Only one user can work with Quorliner at one time. For more "
    "information, click help button !";
constexpr char kNetworkInfoGerman[] =
    "Netzwerkinstallation :\r\n"
    "Mit dieser Option installieren Sie Quorliner in einem Netzwerk. Sie können dann von verschiedenen "
    "PCs aus auf Quorliner zugreifen. Jeder Benutzer kann seine eigenen Einstellungen haben. Um "
    "Quorliner auf weiteren PCs einzurichten, starten Sie dort einfach das Setup-Programm aus dem "
    "Netzwerkpfad. Weitere Informationen erhalten Sie über die Schaltfläche Hilfe !";
constexpr char kNetworkInfoEnglish[] =
    "Networkinstallation :\r\n"
    "Use this option to install Quorliner on a network. You can then access Quorliner from different "
    "PCs. Every user can have his own individual settings. To install Quorliner on more PCs, simply "
    "start there the setupprogram out of the networkpath. For more information, click help button !";

} // namespace

// Every text of the set-up program in German and English; the same rules as
// for the main program's table hold: a group's rows stand together, in the
// order the dialog applies them, blanks and "&" marks included.
const LanguageTable kSetupLanguageTable[] = {
    // 1135: client set-up dialog
    {1135, 20,  "Quorliner Arbeitsplatz Setup",        "Quorliner Client Setup"},
    {1135, 128, "Arbeitsplatz",                        "Clientpath"},
    {1135, 130, "Durchsuchen",                         "Browse"},
    {1135, 131, "Quorliner im Startmenü eintragen",    "Create Startmenuentry for Quorliner"},
    {1135, 140, "Links erstellen",                     "Create Links"},
    {1135, 132, "Quorliner auf dem Desktop eintragen", "Create Desktopentry for Quorliner"},
    {1135, 142, "Aktion",                              "Action"},
    {1135, 135, "Arbeitsplatz einrichten",             "Create Client"},
    {1135, 136, "Arbeitsplatz entfernen",              "Remove Client"},
    {1135, 141, "Hilfe",                               "Help"},
    {1135, 137, "Ausführen",                           "Execute"},
    {1135, 2,   "Abbrechen",                           "Cancel"},

    // 1124: set-up main dialog; 121 starts with the single-user text, the dialog switches it
    // to 144 or 145 by the mode
    {1124, 101, "Informationen zum Setup",             "Information about Setup"},
    {1124, 121, kSingleUserInfoGerman,                 kSingleUserInfoEnglish},
    {1124, 144, kSingleUserInfoGerman,                 kSingleUserInfoEnglish},
    {1124, 145, kNetworkInfoGerman,                    kNetworkInfoEnglish},
    {1124, 102, "Installationsverzeichnisse",          "Installationdirectories"},
    {1124, 118, "Einzelplatzinstallation",             "Single-User-Installation"},
    {1124, 105, "Pfad",                                "Path"},
    {1124, 107, "Durchsuchen",                         "Browse"},
    {1124, 104, "Netzwerkinstallation",                "Network-Installation"},
    {1124, 123, "Netzwerkpfad",                        "Networkpath"},
    {1124, 110, "Durchsuchen",                         "Browse"},
    {1124, 111, "Arbeitsplatz einrichten ",            "Create Client Path"},
    {1124, 113, "Durchsuchen",                         "Browse"},
    {1124, 117, "Links erstellen",                     "Create Links"},
    {1124, 114, "Quorliner im Startmenü eintragen",    "Create Startmenuentry for Quorliner"},
    {1124, 115, "Quorliner auf dem Desktop eintragen", "Create Desktopentry for Quorliner"},
    {1124, 143, "Hilfe",                               "Help"},
    {1124, 125, "Installieren",                        "Install"},
    {1124, 2,   "Abbrechen",                           "Cancel"},

    // 1133: installation progress dialog
    {1133, 20, "Quorliner Installation wird durchgeführt ...", "Quorliner is being installed ..."},
    {1133, 2,  "Abbrechen",                                    "Cancel"},

    // 1125: set-up directory picker
    {1125, 100, "Ordner:",               "Directory:"},
    {1125, 103, "Laufwerk :",            "Volume:"},
    {1125, 2,   "Abbrechen",             "Cancel"},
    {1125, 109, "Öffnen",                "Open"},
    {1125, 20,  "Verzeichnis auswählen", "Select Directories"},

    // 1156: messages of the set-up program
    {1156, 1138, "Lese network.lst ...",                                           "Reading network.lst ..."},
    {1156, 1139, "Es fehlen wichtige Installationsdateien !",                      "Installation files are missing !"},
    {1156, 1140, "Kopiere Dateien ...",                                            "Copying files ..."},
    {1156, 1141, "Erstelle Links ...",                                             "Creating links ..."},
    {1156, 1142, "Schreibe Konfigurationsdateien ...",                             "Writing"},
    {1156, 1143, "Fehler beim Schreiben von network.cfg",                          "Error during writing network.cfg !"},
    {1156, 1144, "Lese single.lst ...",                                            "Reading single.lst ..."},
    {1156, 1145, "Fehler beim Anlegen des Verzeichnisses !",                       "Error during creating Quorliner directory !"},
    {1156, 1146, "Das Verzeichnis ",                                               "The directory "},
    {1156, 1147, " existiert nicht. Anlegen ?",                                    " does not exist. Create it ?"},
    {1156, 1148, " konnte NICHT angelegt werden !",                                " could not be created !"},
    {1156, 1149, "Es gibt bereits eine Datei mit diesem Namen !",                  "There exists already a file with this name !"},
    {1156, 1150, "Bitte geben Sie einen Pfad an !",                                "Please enter a path !"},
    {1156, 1151, "Bitte geben Sie einen Netzwerkpfad an !",                        "Please enter a networkpath !"},
    {1156, 1152, "Bitte geben Sie einen Arbeitsplatz an !",                        "Please enter a clientpath !"},
    {1156, 1153, "Die Installation wurde abgebrochen !",                           "Installation aborted !"},
    {1156, 1154, "Die Installation wurde erfolgreich beendet !",                   "Installation successfully finished !"},
    {1156, 1155, "Der Arbeitsplatz wurde entfernt !",                              "Clientpath successfully deleted !"},
    {1156, 1157, "Sie können den Arbeitsplatz nicht im Netzverzeichnis anlegen !", "You can't create the client in networkpath !"},
};

const int kSetupLanguageRowCount = static_cast<int>(sizeof kSetupLanguageTable / sizeof kSetupLanguageTable[0]);

} // namespace quorliner
