#pragma once

#include "output/ReportOptions.h"

#include <string>
#include <vector>

namespace quorliner {

enum class OutputForm {
    Plain,   // path:line:column:text
    Json,    // one JSON object per line
    Report,  // the report file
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
    OutputForm form = OutputForm::Plain;
    ReportOptions report;  // its file name is the --report file
};

struct ParsedCommandLine {
    enum Outcome { Run, ShowHelp, Invalid };
    Outcome outcome = Run;
    CliOptions options;
    std::string error;  // what was wrong, when Invalid
};

// Parses the arguments after the program name. Options and operands may be
// mixed; "--" ends the options. Values go as "--name=value" or
// "--name value" ("-p value" for the short form).
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The one-line usage shown after an error, and the full help.
std::string usageText();
std::string helpText();

} // namespace quorliner
