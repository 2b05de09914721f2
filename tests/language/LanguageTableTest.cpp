#include "language/LanguageTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quorliner {
namespace {

struct TableRef {
    const char* name;
    const LanguageTable* rows;
    int rowCount;
};

const TableRef kMain{"main", kMainLanguageTable, kMainLanguageRowCount};
const TableRef kSetup{"setup", kSetupLanguageTable, kSetupLanguageRowCount};

void select(const TableRef& table, int language)
{
    InitLanguage(LanguageEnglish, table.rowCount, table.rows, language);
}

std::string textOr(const char* text, const char* none = "<none>")
{
    return text != nullptr ? text : none;
}

// Accepts well-formed UTF-8 only (no overlong forms, no surrogates), so a
// table file saved in another encoding shows here and not on screen.
bool isUtf8(const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        int follow = 0;
        unsigned min = 0;
        unsigned code = *p;
        if (code < 0x80) {
            ++p;
            continue;
        }
        if ((code & 0xe0) == 0xc0) {
            follow = 1, min = 0x80, code &= 0x1f;
        } else if ((code & 0xf0) == 0xe0) {
            follow = 2, min = 0x800, code &= 0x0f;
        } else if ((code & 0xf8) == 0xf0) {
            follow = 3, min = 0x10000, code &= 0x07;
        } else {
            return false;
        }
        ++p;
        for (int i = 0; i < follow; ++i, ++p) {
            if ((*p & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (*p & 0x3f);
        }
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
    }
    return true;
}

TEST(LanguageTableTest, InitLanguageClampsTheLanguageIntoTheTable)
{
    const struct {
        int requested;
        int expected;
        const char* text;
    } cases[] = {
        {5, LanguageEnglish, "Only 9 Search Dialogs can be opened at one time !"},
        {1, LanguageEnglish, "Only 9 Search Dialogs can be opened at one time !"},
        {0, LanguageGerman, "Sie können nur 9 Suchfenster gleichzeitig geöffnet haben !"},
        {-1, LanguageGerman, "Sie können nur 9 Suchfenster gleichzeitig geöffnet haben !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        select(kMain, c.requested);
        EXPECT_EQ(CurrentLanguage(), c.expected);
        EXPECT_EQ(textOr(LookupText(1136, 1231)), c.text);
    }
}

TEST(LanguageTableTest, LookupTextFindsOnlyExactPairsOfTheChosenTable)
{
    select(kMain, LanguageEnglish);
    EXPECT_EQ(textOr(LookupText(115, 20)), "Quorliner V2.11");
    // Item 2 exists in several groups; the group decides which text comes back.
    EXPECT_EQ(textOr(LookupText(115, 2)), "Clos&e");
    EXPECT_EQ(textOr(LookupText(139, 2)), "Cancel");

    EXPECT_EQ(LookupText(1136, 1229), nullptr); // a gap in the numbering
    EXPECT_EQ(LookupText(4711, 20), nullptr);
    EXPECT_EQ(LookupText(1156, 1138), nullptr); // the set-up program's row

    select(kSetup, LanguageGerman);
    EXPECT_EQ(textOr(LookupText(1156, 1138)), "Lese network.lst ...");
    EXPECT_EQ(LookupText(1136, 1231), nullptr);
}

TEST(LanguageTableTest, LookupTextTakesTheFirstOfTwoEqualPairs)
{
    static const LanguageTable rows[] = {
        {1, 1, "erster", "first"},
        {1, 1, "zweiter", "second"},
    };
    InitLanguage(LanguageEnglish, 2, rows, LanguageEnglish);
    EXPECT_EQ(textOr(LookupText(1, 1)), "first");
    // The row count bounds the search: rows beyond it are not part of the table.
    InitLanguage(LanguageEnglish, 0, rows, LanguageEnglish);
    EXPECT_EQ(LookupText(1, 1), nullptr);
}

TEST(LanguageTableTest, NextGroupTextSkipsRowsOfOtherGroups)
{
    static const LanguageTable rows[] = {
        {7, 1, "eins", "one"},
        {8, 1, "fremd", "foreign"},
        {7, 2, "zwei", "two"},
    };
    InitLanguage(LanguageEnglish, 3, rows, LanguageGerman);
    int item = -1;
    int cursor = 0;
    EXPECT_EQ(textOr(NextGroupText(7, item, cursor)), "eins");
    EXPECT_EQ(item, 1);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(textOr(NextGroupText(7, item, cursor)), "zwei");
    EXPECT_EQ(item, 2);
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(NextGroupText(7, item, cursor), nullptr);

    for (int outside : {3, 99, -1}) {
        cursor = outside;
        EXPECT_EQ(NextGroupText(7, item, cursor), nullptr) << outside;
    }
}

TEST(LanguageTableTest, NextGroupTextWalksTheColorsPageInTableOrder)
{
    const std::vector<std::pair<int, std::string>> expected = {
        {114, "Farben zuweisen "}, {101, "Schrift "}, {102, "Hintergrund"}, {103, "Nutze Farbe"},
        {115, "Farben einstellen "}, {120, "Rot"}, {121, "Grün"}, {122, "Blau"},
        {110, "Farbe anwählen "}, {116, "statisch :"}, {118, "frei : "},
    };
    select(kMain, LanguageGerman);
    std::vector<std::pair<int, std::string>> found;
    int item = 0;
    int cursor = 0;
    while (const char* text = NextGroupText(3022, item, cursor))
        found.emplace_back(item, text);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(cursor, kMainLanguageRowCount) << "the Colors page is the last group";
}

// The groups of each table in their order, each with its items in table
// order: a dropped, doubled or misplaced row shows here.
struct GroupLayout {
    int group;
    std::vector<int> items;
};

const std::vector<GroupLayout> kMainLayout = {
    {139, {204, 205, 207, 2, 144, 145, 148, 20}},
    {115, {211, 212, 113, 110, 109, 111, 116, 122, 151, 2, 20, 253}},
    {1136, {1216, 1217, 1218, 1219, 1220, 1221, 1222, 1225, 1226, 1227, 1228, 1231, 1233,
            1234, 1235, 1236, 1237, 1238, 1239, 1240, 1241, 1242, 1243, 1244, 1245, 1360, 1361, 1362, 1246,
            1247, 1248, 1249, 1250, 1251, 1255, 1281, 1278, 1320, 1321, 1322, 1323, 1324, 1325,
            1326, 1327,
            // added: names for assistive technology, the Ctrl key
            1330, 1331, 1332, 1333, 1334, 9, 1256, 2, 1340, 1341, 1342, 1343}},
    {1139, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    {125, {127, 255, 256, 257, 130, 131, 201, 258, 259, 260, 261, 210, 209, 252, 254, 313, 314, 315, 316, 320}},
    {225, {216, 220, 221, 222, 223, 224, 213, 214, 215}},
    {1162, {290, 227, 228, 231, 232, 291, 234, 233, 243, 236, 246, 237, 238, 239, 240, 241, 242,
            245, 248, 247, 2, 20, 113, 211, 212,
            // added: failures and progress of the report
            1311, 1312, 1313, 1314, 1315, 1316, 1317, 1318}},
    {3022, {114, 101, 102, 103, 115, 120, 121, 122, 110, 116, 118}},
};

const std::vector<GroupLayout> kSetupLayout = {
    {1135, {20, 128, 130, 131, 140, 132, 142, 135, 136, 141, 137, 2}},
    {1124, {101, 121, 144, 145, 102, 118, 105, 107, 104, 123, 110, 111, 113, 117, 114, 115, 143, 125, 2}},
    {1133, {20, 2}},
    {1125, {100, 103, 2, 109, 20}},
    {1156, {1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1150, 1151,
            1152, 1153, 1154, 1155, 1157}},
};

struct TableCase {
    TableRef table;
    const std::vector<GroupLayout>* layout;
};

void PrintTo(const TableCase& c, std::ostream* out)
{
    *out << c.table.name;
}

class TableStructureTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableStructureTest, GroupsAndItemsStandInTheirOrder)
{
    const auto& [table, layout] = GetParam();
    std::vector<GroupLayout> found;
    for (int i = 0; i < table.rowCount; ++i) {
        const LanguageTable& row = table.rows[i];
        if (found.empty() || found.back().group != row.group)
            found.push_back({row.group, {}});
        found.back().items.push_back(row.item);
    }
    ASSERT_EQ(found.size(), layout->size()) << "a group is split or missing";
    std::size_t rows = 0;
    for (std::size_t g = 0; g < found.size(); ++g) {
        EXPECT_EQ(found[g].group, (*layout)[g].group) << "group at position " << g;
        EXPECT_EQ(found[g].items, (*layout)[g].items) << "items of group " << (*layout)[g].group;
        rows += (*layout)[g].items.size();
    }
    EXPECT_EQ(static_cast<std::size_t>(table.rowCount), rows);
}

TEST_P(TableStructureTest, EveryRowIsUniqueAndHasBothTexts)
{
    const TableRef& table = GetParam().table;
    std::set<std::pair<int, int>> pairs;
    for (int i = 0; i < table.rowCount; ++i) {
        const LanguageTable& row = table.rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << row.group << "/" << row.item);
        EXPECT_TRUE(pairs.insert({row.group, row.item}).second) << "pair twice";
        for (const char* text : {row.german, row.english}) {
            ASSERT_NE(text, nullptr);
            EXPECT_GT(std::strlen(text), 0u);
            EXPECT_TRUE(isUtf8(text)) << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, TableStructureTest,
                         ::testing::Values(TableCase{kMain, &kMainLayout}, TableCase{kSetup, &kSetupLayout}),
                         [](const auto& info) { return std::string(info.param.table.name); });

TEST(LanguageTableTest, SetupTableHasFiftySevenRows)
{
    EXPECT_EQ(kSetupLanguageRowCount, 57);
}

// Texts whose blanks, "&" marks, umlauts and odd spellings are easy to lose
// when copied; each is read through LookupText in both languages.
TEST(LanguageTableTest, TextsKeepTheirExactSpelling)
{
    const struct {
        const TableRef* table;
        int group;
        int item;
        const char* german;
        const char* english;
    } cases[] = {
        {&kMain, 139, 205, "Laufwerk :", "Volume:"},
        {&kMain, 139, 207, "Ausgewählte Verzeichnisse:", "Selected Directories:"},
        {&kMain, 115, 113, "Such&pfad", "Search&path"},
        {&kMain, 115, 109, "&Durchsuchen", "Browse"},
        {&kMain, 115, 2, "&Beenden", "Clos&e"},
        {&kMain, 115, 253, "Groß- und Kleinschreibung berücksichtigen", "Search is case sensitive"},
        {&kMain, 1136, 1217, "Größe", "Size"},
        {&kMain, 1136, 1221, "Die Datei ", "The file "},
        {&kMain, 1136, 1222, " wird überschrieben !! Fortfahren ?", " will be overwritten !! Continue ?"},
        {&kMain, 1136, 1225, "Quorliner konnte die Datei hilight.txt nicht öffnen !",
         "Quorliner couldn't open file hilight.txt !"},
        {&kMain, 1136, 1241, "< Keine Datei gefunden !>", "< No Files found ! >"},
        {&kMain, 1136, 1245, "Suche beendet ! (", "Search finished ! ("},
        {&kMain, 1136, 1248, "', die die Zeichenkette '", "', that contain '"},
        {&kMain, 1136, 1249, "' enthalten.", "'."},
        {&kMain, 1136, 1255, "Suche nach ' ", "Search for ' "},
        {&kMain, 1136, 1281, " ' in ...", " ' in ..."},
        {&kMain, 1136, 1256, "Übernehmen", "Apply"},
        {&kMain, 1139, 1, " '' : Verzeichnisse", " '' : Directories"},
        {&kMain, 1139, 12, " '' : Kommentare   ", " '' : Comments"},
        {&kMain, 125, 255, " Einstellungen ", " Settings "},
        {&kMain, 125, 256, "Namen,Texte und Pfade speichern ", "Number of Filepatterns to Save"},
        {&kMain, 125, 258, "niedrig", "   low"},
        {&kMain, 125, 252, "Syntax-Highliting verwenden", "Use Syntax-Highlighting"},
        {&kMain, 125, 314, "Datumsformat", "Date Format "},
        {&kMain, 225, 213, "Font ändern", "Change Font"},
        {&kMain, 1162, 290, " Ausgabe auf ... ", "Send Data to ... "},
        {&kMain, 1162, 238, "Dateigröße", "Filesize"},
        {&kMain, 1162, 113, "Suchpfad  : ", "Searchpath    : "},
        {&kMain, 1162, 211, "Dateiname : ", "Filepattern   : "},
        {&kMain, 1162, 212, "Suchtext  : ", "Searchpattern : "},
        {&kMain, 3022, 101, "Schrift ", "Foreground"},
        {&kMain, 3022, 118, "frei : ", "free : "},
        {&kSetup, 1135, 20, "Quorliner Arbeitsplatz Setup", "Quorliner Client Setup"},
        {&kSetup, 1135, 137, "Ausführen", "Execute"},
        {&kSetup, 1124, 111, "Arbeitsplatz einrichten ", "Create Client Path"},
        {&kSetup, 1124, 114, "Quorliner im Startmenü eintragen", "Create Startmenuentry for Quorliner"},
        {&kSetup, 1133, 20, "Quorliner Installation wird durchgeführt ...", "Quorliner is being installed ..."},
        {&kSetup, 1125, 103, "Laufwerk :", "Volume:"},
        {&kSetup, 1125, 109, "Öffnen", "Open"},
        {&kSetup, 1156, 1142, "Schreibe Konfigurationsdateien ...", "Writing"},
        {&kSetup, 1156, 1143, "Fehler beim Schreiben von network.cfg", "Error during writing network.cfg !"},
        {&kSetup, 1156, 1147, " existiert nicht. Anlegen ?", " does not exist. Create it ?"},
        {&kSetup, 1156, 1157, "Sie können den Arbeitsplatz nicht im Netzverzeichnis anlegen !",
         "You can't create the client in networkpath !"},
        {&kSetup, 1124, 145, nullptr,
         "Networkinstallation :\r\nUse this option to install Quorliner on a network. You can then access "
         "Quorliner from different PCs. Every user can have his own individual settings. To install "
         "Quorliner on more PCs, simply start there the setupprogram out of the networkpath. For more "
         "information, click help button !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table->name << " " << c.group << "/" << c.item);
        if (c.german != nullptr) {
            select(*c.table, LanguageGerman);
            EXPECT_EQ(textOr(LookupText(c.group, c.item)), c.german);
        }
        select(*c.table, LanguageEnglish);
        EXPECT_EQ(textOr(LookupText(c.group, c.item)), c.english);
    }
}

TEST(LanguageTableTest, ModeExplanationsHaveAHeadingLineInBothLanguages)
{
    const struct {
        int item;
        const char* germanHeading;
        const char* englishHeading;
    } cases[] = {
        {144, "Einzelplatzinstallation : (Standard)\r\n", "Single-User-Installation : (Default)\r\n"},
        {145, "Netzwerkinstallation :\r\n", "Networkinstallation :\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        for (int language : {LanguageGerman, LanguageEnglish}) {
            select(kSetup, language);
            const std::string text = textOr(LookupText(1124, c.item));
            const std::string heading = language == LanguageGerman ? c.germanHeading : c.englishHeading;
            EXPECT_EQ(text.substr(0, heading.size()), heading);
            EXPECT_GT(text.size(), heading.size() + 100) << "the explanation follows the heading";
        }
    }
    // The label opens in single-user mode, so it starts with that explanation.
    for (int language : {LanguageGerman, LanguageEnglish}) {
        select(kSetup, language);
        EXPECT_EQ(textOr(LookupText(1124, 121)), textOr(LookupText(1124, 144)));
    }
}

} // namespace
} // namespace quorliner
