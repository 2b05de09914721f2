#include "cli/CommandLine.h"

#include <optional>
#include <string_view>

namespace quorliner {

namespace {

// A report choice switched off by "--no-…" (or on, for --names-only).
struct ReportSwitch {
    std::string_view name;
    bool ReportOptions::*field;
    bool value;
};

constexpr ReportSwitch kReportSwitches[] = {
    {"--names-only", &ReportOptions::fileNamesOnly, true},
    {"--no-path", &ReportOptions::includePath, false},
    {"--no-hit-count", &ReportOptions::hitCount, false},
    {"--no-size", &ReportOptions::size, false},
    {"--no-last-write", &ReportOptions::lastWriteDate, false},
    {"--no-creation", &ReportOptions::creationDate, false},
    {"--no-row", &ReportOptions::row, false},
    {"--no-column", &ReportOptions::column, false},
    {"--no-text-line", &ReportOptions::textLine, false},
    {"--no-header", &ReportOptions::withHeader, false},
};

std::optional<int> languageOf(std::string_view name)
{
    if (name == "en" || name == "english" || name == "1")
        return 1;
    if (name == "de" || name == "german" || name == "deutsch" || name == "0")
        return 0;
    return std::nullopt;
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments) : m_arguments(arguments) {}

    ParsedCommandLine parse();

private:
    bool fail(std::string error)
    {
        m_result.outcome = ParsedCommandLine::Invalid;
        m_result.error = std::move(error);
        return false;
    }
    // The value of an option that takes one: after "=", or the next argument.
    std::optional<std::string> value(std::string_view name, std::optional<std::string_view> attached);
    bool option(std::string_view argument);

    const std::vector<std::string>& m_arguments;
    std::size_t m_next = 0;
    ParsedCommandLine m_result;
    std::vector<std::string> m_operands;
    bool m_reportChoiceGiven = false;
};

std::optional<std::string> Parser::value(std::string_view name, std::optional<std::string_view> attached)
{
    if (attached)
        return std::string(*attached);
    if (m_next >= m_arguments.size()) {
        fail("option " + std::string(name) + " needs a value");
        return std::nullopt;
    }
    return m_arguments[m_next++];
}

bool Parser::option(std::string_view argument)
{
    CliOptions& options = m_result.options;
    std::string_view name = argument;
    std::optional<std::string_view> attached;
    if (const auto equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
        name = argument.substr(0, equals);
        attached = argument.substr(equals + 1);
    }
    const auto flag = [&](bool& field, bool on) {
        if (attached)
            return fail("option " + std::string(name) + " takes no value");
        field = on;
        return true;
    };

    if (name == "-h" || name == "--help") {
        m_result.outcome = ParsedCommandLine::ShowHelp;
        return true;
    }
    if (name == "-p" || name == "--pattern") {
        const auto text = value(name, attached);
        if (text)
            options.patternText = *text;
        return text.has_value();
    }
    if (name == "-a" || name == "--whole-computer")
        return flag(options.wholeComputer, true);
    if (name == "--no-subdirectories")
        return flag(options.includeSubdirectories, false);
    if (name == "--subdirectories")
        return flag(options.includeSubdirectories, true);
    if (name == "-s" || name == "--case-sensitive")
        return flag(options.caseSensitive, true);
    if (name == "-i" || name == "--ignore-case")
        return flag(options.caseSensitive, false);
    if (name == "--dos")
        return flag(options.dosText, true);
    if (name == "--json") {
        bool json = false;
        if (!flag(json, true))
            return false;
        options.form = OutputForm::Json;
        return true;
    }
    if (name == "--report") {
        const auto file = value(name, attached);
        if (!file)
            return false;
        if (file->empty())
            return fail("option --report needs a file name");
        options.form = OutputForm::Report;
        options.report.fileName = *file;
        return true;
    }
    if (name == "--date-format") {
        const auto format = value(name, attached);
        if (!format)
            return false;
        if (*format != "0" && *format != "1")
            return fail("--date-format takes 0 (day.month.year) or 1 (month/day/year)");
        options.dateFormat = *format == "1" ? 1 : 0;
        return true;
    }
    if (name == "--language") {
        const auto language = value(name, attached);
        if (!language)
            return false;
        const auto index = languageOf(*language);
        if (!index)
            return fail("unknown language '" + *language + "' (en or de)");
        options.language = *index;
        return true;
    }
    for (const ReportSwitch& choice : kReportSwitches) {
        if (name == choice.name) {
            m_reportChoiceGiven = true;
            return flag(options.report.*choice.field, choice.value);
        }
    }
    return fail("unknown option " + std::string(argument));
}

ParsedCommandLine Parser::parse()
{
    bool optionsEnded = false;
    while (m_next < m_arguments.size()) {
        const std::string& argument = m_arguments[m_next++];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            m_operands.push_back(argument);
            continue;
        }
        if (!option(argument))
            return m_result;
        if (m_result.outcome == ParsedCommandLine::ShowHelp)
            return m_result;
    }

    CliOptions& options = m_result.options;
    if (m_reportChoiceGiven && options.form != OutputForm::Report) {
        fail("the report choices (--names-only, --no-…) need --report FILE");
        return m_result;
    }
    if (m_operands.empty()) {
        fail("no search text given");
        return m_result;
    }
    options.searchText = m_operands.front();
    options.paths.assign(m_operands.begin() + 1, m_operands.end());
    if (options.wholeComputer && !options.paths.empty())
        fail("--whole-computer takes no paths");
    return m_result;
}

} // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    return Parser(arguments).parse();
}

std::string usageText()
{
    return "usage: quorlin-search [options] TEXT PATH...\n"
           "       quorlin-search [options] --whole-computer TEXT\n"
           "Try 'quorlin-search --help' for more.\n";
}

std::string helpText()
{
    return R"(usage: quorlin-search [options] TEXT PATH...
       quorlin-search [options] --whole-computer TEXT

Searches the files whose names match the patterns, in the PATHs (joined
with ",", as the search dialog takes them) or on the whole computer, for
TEXT. TEXT may hold the wildcards "*" and "?"; a hit never spans lines.
An empty TEXT ("") lists every file whose name matches.

Search:
  -p, --pattern PATTERNS  file-name patterns separated by "," (default "*");
                          names are matched without regard to case
  -a, --whole-computer    search every mounted file system, subdirectories
                          included
      --no-subdirectories search only the PATHs themselves
  -s, --case-sensitive    compare exactly
  -i, --ignore-case       ignore case (the default)
      --dos               the files are DOS text (code page 850)
      --language LANG     texts in English (en, the default) or German (de)

Output (standard output):
  default                 PATH:LINE:COLUMN:TEXT for every hit, LINE and
                          COLUMN 1-based as in grep; COLUMN counts bytes
                          from the start of the line. TEXT begins at most
                          255 bytes before the hit. PATH is the full path of
                          the file. With an empty search text, one PATH per
                          file.
      --json              one JSON object per hit: path, line (1-based),
                          start and end (0-based byte columns in text),
                          offset (byte offset of the hit in the file),
                          column (0-based byte column in the whole line)
                          and text; a text or path that is not plain UTF-8 is
                          shown as the program shows it, and its raw bytes
                          follow in base64 as "bytes" or "path_bytes".
      --report FILE       write the report file (CR LF lines) to FILE,
                          replacing it; nothing goes to standard output.
                          Everything is included unless switched off:
        --names-only      file names without hit lines
        --no-path         file names without their path (directory rows
                          then name the directory)
        --no-hit-count, --no-size, --no-last-write, --no-creation
                          leave out a column of the file lines
        --no-row, --no-column, --no-text-line
                          leave out a column of the hit lines
        --no-header       no header lines
      --date-format N     dates of the report: 0 = day.month.year (default),
                          1 = month/day/year

Files that cannot be read are named on standard error. On a terminal,
standard error shows what is being searched. Ctrl-C stops the search; the
hits found so far are kept and "Search aborted !" is shown.

Exit status: 0 when something was found, 1 when nothing was (a file that
could not be read does not count), 2 when the request was rejected, the
options were wrong or the report could not be written.
)";
}

} // namespace quorliner
