#pragma once

#include "output/ReportOptions.h"

#include <string>
#include <vector>

namespace quorliner {

enum class OutputForm {
    Plain,             // path:line:column:text
    Json,              // one JSON object per line
    Report,            // the report file
    FilesWithMatches,  // the path of each file with hits
    Counts,            // path:count of the lines with hits
};

enum class ColorChoice {
    Auto,  // on a terminal that shows colours
    Always,
    Never,
};

// The search dialog's inputs and the choice of output, as given on the
// command line.
struct CliOptions {
    std::string patternText = "*";
    std::string searchText;
    std::vector<std::string> paths;
    bool wholeComputer = false;
    bool includeSubdirectories = true;
    bool caseSensitive = false;
    bool dosText = false;
    int dateFormat = 0;
    int language = 1;  // English
    int threads = 0;   // 0: the default of the engine
    OutputForm form = OutputForm::Plain;
    ReportOptions report;  // its file name is the --report file
    ColorChoice color = ColorChoice::Auto;
    bool nullAfterPath = false;  // a NUL after each path instead of ":" or the line end
};

// The path that stands for standard input, and the name it is shown by.
inline constexpr const char* kStandardInputPath = "-";
inline constexpr const char* kStandardInputName = "(standard input)";

struct ParsedCommandLine {
    enum Outcome { Run, ShowHelp, ShowVersion, Invalid };
    Outcome outcome = Run;
    CliOptions options;
    std::string error;  // what was wrong, when Invalid
};

// Parses the arguments after the program name. Options and operands may be
// mixed; "--" ends the options, and "-" alone is an operand. Values go as
// "--name=value" or "--name value" ("-p value" or "-pvalue" for the short
// form); short options may be joined ("-il").
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Whether the output is coloured: always, never, or (auto) when it goes to
// a terminal whose TERM is not "dumb" and NO_COLOR is not set, as grep and
// most tools decide.
bool colorWanted(ColorChoice choice, bool outputIsTerminal, const char* term, const char* noColor);

// The one-line usage shown after an error, the full help, the version line
// and the manual page (troff, from the same text as the help).
std::string usageText();
std::string helpText();
std::string versionText();
std::string manPageText();

} // namespace quorliner
