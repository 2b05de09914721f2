#include "language/LanguageTable.h"

namespace quorliner {

// Every text of the main program in German and English. A dialog applies the
// rows of its group in the order they stand here, so a control named twice
// ends with the later text; keep each group's rows together and in order.
// Blanks inside the quotes are part of the texts (some labels rely on them
// for spacing), and "&" marks the mnemonic letter of a control.
const LanguageTable kMainLanguageTable[] = {
    // 139: directory picker
    {139, 204, "Ordner:",                    "Directory:"},
    {139, 205, "Laufwerk :",                 "Volume:"},
    {139, 207, "Ausgewählte Verzeichnisse:", "Selected Directories:"},
    {139, 2,   "Abbrechen",                  "Cancel"},
    {139, 144, "Öffnen",                     "Open"},
    {139, 145, "Hinzufügen",                 "Add Directory"},
    {139, 148, "Neue Auswahl",               "New Selection"},
    {139, 20,  "Verzeichnis auswählen",      "Select Directories"},

    // 115: search dialog
    {115, 211, "Dateiname",                                 "Filenamepattern"},
    {115, 212, "Suchtext",                                  "Searchpattern"},
    {115, 113, "Such&pfad",                                 "Search&path"},
    {115, 110, "auch &Unterverzeichnisse durchsuchen",      "Incl&uding Subdirectories"},
    {115, 109, "&Durchsuchen",                              "Browse"},
    {115, 111, "&Arbeitsplatz durchsuchen",                 "Se&arch whole Computer"},
    {115, 116, "&Suche beginnen",                           "&Start Search"},
    {115, 122, "&Einstellungen",                            "Options"},
    {115, 151, "&Hilfe",                                    "&Help"},
    {115, 2,   "&Beenden",                                  "Clos&e"},
    {115, 20,  "Quorliner V2.11",                           "Quorliner V2.11"},
    {115, 253, "Groß- und Kleinschreibung berücksichtigen", "Search is case sensitive"},

    // 1136: texts used by the code
    // file list header, report
    {1136, 1216, "Datei",                                                      "File"},
    {1136, 1217, "Größe",                                                      "Size"},
    {1136, 1218, "Letzte Änderung",                                            "Last Change Date"},
    {1136, 1219, "Erstellungsdatum",                                           "Creation Date"},
    // options sheet caption
    {1136, 1220, "Einstellungen",                                              "Options"},
    // overwrite question, first part
    {1136, 1221, "Die Datei ",                                                 "The file "},
    // overwrite question, second part
    {1136, 1222, " wird überschrieben !! Fortfahren ?",                        " will be overwritten !! Continue ?"},
    // highlight file missing
    {1136, 1225, "Quorliner konnte die Datei hilight.txt nicht öffnen !",      "Quorliner couldn't open file hilight.txt !"},
    // hit list header, status pane 1
    {1136, 1226, "Zeile",                                                      "Row"},
    // hit list header, status pane 2
    {1136, 1227, "Spalte",                                                     "Column"},
    // hit list header
    {1136, 1228, "Fundstellen",                                                "Search Hits"},
    // tenth results window refused
    {1136, 1231, "Sie können nur 9 Suchfenster gleichzeitig geöffnet haben !", "Only 9 Search Dialogs can be opened at one time !"},
    // report title
    {1136, 1233, "Quorliner Suchergebnisse",                                   "Quorliner results"},
    // report page label
    {1136, 1234, "Seite ",                                                     "Page "},
    // tool tip
    {1136, 1235, "Fundstellen speichern",                                      "Save Search Hits"},
    {1136, 1236, "Fundstellen drucken",                                        "Print Search Hits"},
    {1136, 1237, "Alles markieren",                                            "Mark all"},
    {1136, 1238, "Kopieren",                                                   "Copy"},
    {1136, 1239, "Dateiansicht maximieren",                                    "Maximize Fileview"},
    {1136, 1240, "Suche abbrechen",                                            "Abort Search"},
    // placeholder row
    {1136, 1241, "< Keine Datei gefunden !>",                                  "< No Files found ! >"},
    // loading a file
    {1136, 1242, "Lade Datei ...",                                             "Loading ..."},
    // read error
    {1136, 1243, "Fehler während des Lesens !",                                "Error during Reading !"},
    // final status
    {1136, 1244, "Suche abgebrochen !",                                        "Search aborted !"},
    // final status, first part
    {1136, 1245, "Suche beendet ! (",                                          "Search finished ! ("},
    // final status of a search that stopped on its own
    {1136, 1360, "Nicht genug Speicher: Suche abgebrochen !",                  "Not enough memory: search stopped !"},
    {1136, 1361, "Speichergrenze erreicht: Suche angehalten !",                "Memory limit reached: search stopped !"},
    // after the final status, followed by their number and the first of them
    {1136, 1362, " Nicht lesbare Verzeichnisse: ",                             " Unreadable directories: "},
    // request summary text
    {1136, 1246, "Durchsuche '",                                               "Search '"},
    {1136, 1247, "' nach Dateien '",                                           "' for files '"},
    {1136, 1248, "', die die Zeichenkette '",                                  "', that contain '"},
    {1136, 1249, "' enthalten.",                                               "'."},
    // request check
    {1136, 1250, "Bitte geben Sie einen Dateinamensmuster an !",               "You must specify a filenamepattern !"},
    {1136, 1251, "Ungültiger Suchpfad !",                                      "Invalid Searchpath !"},
    // file view context menu
    {1136, 1255, "Suche nach ' ",                                              "Search for ' "},
    {1136, 1281, " ' in ...",                                                  " ' in ..."},
    {1136, 1278, "aktueller Datei",                                            "actual File"},
    // opening a file in the editor, a folder in the file manager
    {1136, 1320, "Der Editor konnte nicht gestartet werden: ",                 "The editor could not be started: "},
    {1136, 1321, "Die Editor-Einstellung ist so nicht verwendbar: ",            "The editor setting cannot be used: "},
    {1136, 1322, "sie nennt kein Programm.",                                   "it names no program."},
    {1136, 1323, "ein Anführungszeichen wird nicht geschlossen.",              "a quote is not closed."},
    {1136, 1324, "{file}, {line} und {column} gehören nicht in den Programmnamen.", "{file}, {line} and {column} cannot be part of the program name."},
    {1136, 1325, "{file} darf nicht im Skript einer Shell stehen; geben Sie die Datei als Argument dahinter (\"$1\" im Skript).", "{file} cannot stand in a shell's script; give the file as an argument after it (\"$1\" in the script)."},
    {1136, 1326, "Der Ordner konnte nicht geöffnet werden: ",                  "The folder could not be opened: "},
    {1136, 1327, "Der Editor-Befehl ist zu lang: höchstens 251 Byte.",       "The editor command is too long: 251 bytes at most."},
    // names of the results window's parts for assistive technology, and
    // the Ctrl key as the tool tips name it
    {1136, 1330, "Fenster ",                                                   "Window "},
    {1136, 1331, "Gefundene Dateien",                                          "Found Files"},
    {1136, 1332, "Dateiansicht",                                               "Fileview"},
    {1136, 1333, "Statuszeile",                                                "Status Bar"},
    {1136, 1334, "Strg+",                                                      "Ctrl+"},
    // options sheet button
    {1136, 9,    "Hilfe",                                                      "Help"},
    {1136, 1256, "Übernehmen",                                                 "Apply"},
    {1136, 2,    "Abbrechen",                                                  "Cancel"},
    // what a finished search found, after its time
    {1136, 1340, " Datei",                                                     " file"},
    {1136, 1341, " Dateien",                                                   " files"},
    {1136, 1342, " Fundstelle",                                                " hit"},
    {1136, 1343, " Fundstellen",                                               " hits"},

    // 1139: color role names; item = role number
    {1139, 0,  "Dateiliste : Dateien",      "Filelist : Files"},
    {1139, 1,  " '' : Verzeichnisse",       " '' : Directories"},
    {1139, 2,  " '' : Cursor",              " '' : Cursor"},
    {1139, 3,  "Fundliste : Fundstelle",    "Search-Hit-List : Text"},
    {1139, 4,  " '' : Cursor",              " '' : Cursor"},
    {1139, 5,  "Dateiansicht : Text",       "Fileview : Text"},
    {1139, 6,  " '' : Fundstelle",          " '' : Search Hit"},
    {1139, 7,  " '' : aktuelle Fundstelle", " '' : actual Search Hit"},
    {1139, 8,  " '' : Schlüsselwort",       " '' : Keywords"},
    {1139, 9,  " '' : Operatoren",          " '' : Operators"},
    {1139, 10, " '' : Zahlen",              " '' : Numbers"},
    {1139, 11, " '' : Zeichenketten",       " '' : Strings"},
    {1139, 12, " '' : Kommentare   ",       " '' : Comments"},
    {1139, 13, " '' : akt. Hintergrund",    " '' : act. Background"},
    {1139, 14, " '' : Textmarkierung",      " '' : Textmarkings"},

    // 125: General page
    {125, 127, "Einstellungen im aktuellen Verzeichnis speichern", "Save Settings to actual Directory"},
    {125, 255, " Einstellungen ",                                  " Settings "},
    {125, 256, "Namen,Texte und Pfade speichern ",                 "Number of Filepatterns to Save"},
    {125, 257, "Suche in",                                         "Search in"},
    {125, 130, "ANSI-Format ( Windows-Textdateien )",              "ANSI-Format ( Windows-Textfiles )"},
    {125, 131, "ASCII-Format ( DOS-Textdateien )",                 "ASCII-Format ( DOS-textfiles )"},
    {125, 201, "Suchpriorität",                                    "Searchpriority"},
    {125, 258, "niedrig",                                          "   low"},
    {125, 259, "normal",                                           "normal"},
    {125, 260, "hoch",                                             "high"},
    {125, 261, "Sprache",                                          "Language"},
    {125, 210, "Deutsch",                                          "German"},
    {125, 209, "Englisch",                                         "English"},
    {125, 252, "Syntax-Highliting verwenden",                      "Use Syntax-Highlighting"},
    {125, 254, "Aktuelle Hintergrundfarbe verwenden",              "Special Color for focused Control"},
    {125, 313, "Einstellungen im Ergebnisfenster",                 "Settings in Resultwindow"},
    {125, 314, "Datumsformat",                                     "Date Format "},
    {125, 315, "TT.MM.JJ",                                         "DD.MM.YY"},
    {125, 316, "MM/TT/JJ",                                         "MM/DD/YY"},
    {125, 320, "Editor ({file} {line} {column}; leer: Standardprogramm)", "Editor ({file} {line} {column}; empty: desktop default)"},

    // 225: Fonts page
    {225, 216, "Font in der Dateienliste",     "Font in Filelist"},
    {225, 220, "Font in der Fundstellenliste", "Font in Search-Hit-List"},
    {225, 221, "Font in der Dateienansicht",   "Font in Fileview"},
    {225, 222, "Dies ist ein Beispielsatz",    "This is a sample text"},
    {225, 223, "Dies ist ein Beispielsatz",    "This is a sample text"},
    {225, 224, "Dies ist ein Beispielsatz",    "This is a sample text"},
    {225, 213, "Font ändern",                  "Change Font"},
    {225, 214, "Font ändern",                  "Change Font"},
    {225, 215, "Font ändern",                  "Change Font"},

    // 1162: output dialog; items 113, 211 and 212 name no control of the dialog, they are
    // the labels of the report head
    {1162, 290, " Ausgabe auf ... ",           "Send Data to ... "},
    {1162, 227, "Drucker",                     "Printer"},
    {1162, 228, "Datei",                       "File"},
    {1162, 231, "Ändern",                      "Change"},
    {1162, 232, "Ändern",                      "Change"},
    {1162, 291, "Einstellungen ",              "Settings"},
    {1162, 234, "Ändern",                      "Change"},
    {1162, 233, "Dies ist ein Beispielsatz",   "This is a Sample Text"},
    {1162, 243, "Nur Dateinamen",              "Filenames only"},
    {1162, 236, "Dateinamen und Fundstellen",  "Filenames and Search Hits"},
    {1162, 246, "Dateinamen inklusive Pfad",   "Filenames including Path"},
    {1162, 237, "Anzahl der Fundstellen",      "Number of Search Hits"},
    {1162, 238, "Dateigröße",                  "Filesize"},
    {1162, 239, "Änderungsdatum",              "Last Write Date"},
    {1162, 240, "Erstellungsdatum",            "Creation Date"},
    {1162, 241, "Zeile",                       "Row"},
    {1162, 242, "Spalte",                      "Column"},
    {1162, 245, "Textzeile",                   "Textline"},
    {1162, 248, "Fundstellen grau unterlegen", "Search Hits are marked gray"},
    {1162, 247, "mit Kopf ausgeben",           "Print with Head"},
    {1162, 2,   "Abbrechen",                   "Cancel"},
    {1162, 20,  "Ausgabe der Suchergebnisse",  "Print / Write Search Hits"},
    {1162, 113, "Suchpfad  : ",                "Searchpath    : "},
    {1162, 211, "Dateiname : ",                "Filepattern   : "},
    {1162, 212, "Suchtext  : ",                "Searchpattern : "},
    // report file and printing: failures and progress
    {1162, 1311, " konnte nicht geschrieben werden !",                         " could not be written !"},
    {1162, 1312, "Der Datenträger ist voll.",                                  "The disk is full."},
    {1162, 1313, "Zugriff verweigert.",                                        "Access denied."},
    {1162, 1314, "Der Pfad existiert nicht.",                                  "The path does not exist."},
    {1162, 1315, "Der Druck konnte nicht beginnen: ",                          "Printing could not start: "},
    {1162, 1316, "Der Druck ist fehlgeschlagen und wurde abgebrochen: ",       "Printing failed and was aborted: "},
    {1162, 1317, "Fundstellen werden geschrieben ...",                         "Writing search hits ..."},
    {1162, 1318, "Fundstellen werden gedruckt ...",                            "Printing search hits ..."},

    // 3022: Colors page
    {3022, 114, "Farben zuweisen ",   "Assign Colors "},
    {3022, 101, "Schrift ",           "Foreground"},
    {3022, 102, "Hintergrund",        "Background"},
    {3022, 103, "Nutze Farbe",        "Use Color"},
    {3022, 115, "Farben einstellen ", "Adjust Colors "},
    {3022, 120, "Rot",                "Red"},
    {3022, 121, "Grün",               "Green"},
    {3022, 122, "Blau",               "Blue"},
    {3022, 110, "Farbe anwählen ",    "Choose Color "},
    {3022, 116, "statisch :",         "static :"},
    {3022, 118, "frei : ",            "free : "},
};

const int kMainLanguageRowCount = static_cast<int>(sizeof kMainLanguageTable / sizeof kMainLanguageTable[0]);

} // namespace quorliner
