#include "cli/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>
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

// The help, as the program prints it and as its manual page shows it.
// Texts are wrapped by hand for the terminal; the manual page joins them.
struct HelpOption {
    std::string_view names;  // empty: what the output is without an option
    std::string_view text;
    bool indent = false;     // a choice that belongs to the option above
};

struct HelpSection {
    std::string_view title;
    std::vector<HelpOption> options;
};

struct HelpNote {
    std::string_view title;  // the manual page's section
    std::string_view text;
};

constexpr std::string_view kDescription[] = {
    R"(Searches the files whose names match the patterns, in the PATHs or on the
whole computer, for TEXT. TEXT may hold the wildcards "*" and "?"; a hit
never spans lines. An empty TEXT ("") lists every file whose name matches.)",
    R"(A PATH that is a directory is searched with its subdirectories; the
directories are joined with ",", as the search dialog takes them. A PATH
that names a file is searched whatever the patterns say, and "-" reads
standard input. Without a PATH, standard input is read unless it is a
terminal.)",
};

const HelpSection kSections[] = {
    {"Search",
     {
         {"-p, --pattern PATTERNS", "file-name patterns separated by \",\" (default \"*\");\n"
                                    "names are matched without regard to case"},
         {"-a, --whole-computer", "search every mounted file system, subdirectories\nincluded"},
         {"-r, --recursive, --subdirectories", "search the subdirectories of each PATH (the\ndefault)"},
         {"--no-subdirectories", "search only the PATHs themselves"},
         {"-s, --case-sensitive", "compare exactly"},
         {"-i, --ignore-case", "ignore case (the default)"},
         {"--dos", "the files are DOS text (code page 850)"},
         {"--language LANG", "texts in English (en, the default) or German (de)"},
         {"-j, --threads N", "read and match with N threads (default: one per\n"
                             "processor, at most 16); results and their order\n"
                             "do not depend on N"},
     }},
    {"Output (standard output)",
     {
         {"", "PATH:LINE:COLUMN:TEXT for every hit, LINE and\n"
              "COLUMN 1-based as in grep; COLUMN counts bytes\n"
              "from the start of the line. TEXT begins at most\n"
              "255 bytes before the hit. PATH is the full path of\n"
              "the file. With an empty search text, one PATH per\n"
              "file."},
         {"-l, --files-with-matches", "only the PATH of every file with hits"},
         {"-c, --count", "PATH:COUNT for every file with hits, COUNT the\n"
                         "number of its lines with hits, as grep counts"},
         {"-Z, --null", "a NUL byte after every PATH instead of \":\" (or of\n"
                        "the line end with -l), for xargs -0"},
         {"--color[=WHEN], --colour[=WHEN]", "colours: auto (the default: when standard output\n"
                            "is a terminal, TERM is not \"dumb\" and NO_COLOR is\n"
                            "not set), always or never. Paths are magenta, line\n"
                            "and column green, separators cyan and the hit bold\n"
                            "red, as grep shows them; GREP_COLORS changes them\n"
                            "as in grep (mt, ms, fn, ln, se and ne)"},
         {"-n, --line-number, -H, --with-filename", "taken for grep's sake: lines and paths are\nalways shown"},
         {"--json", "one JSON object per hit: path, line (1-based),\n"
                    "start and end (0-based byte columns in text),\n"
                    "offset (byte offset of the hit in the file),\n"
                    "column (0-based byte column in the whole line)\n"
                    "and text; a text or path that is not plain UTF-8 is\n"
                    "shown as the program shows it, and its raw bytes\n"
                    "follow in base64 as \"bytes\" or \"path_bytes\"."},
         {"--report FILE", "write the report file (CR LF lines) to FILE,\n"
                           "replacing it; nothing goes to standard output.\n"
                           "Everything is included unless switched off:"},
         {"--names-only", "file names without hit lines", true},
         {"--no-path", "file names without their path (directory rows\nthen name the directory)", true},
         {"--no-hit-count, --no-size, --no-last-write, --no-creation", "leave out a column of the file lines", true},
         {"--no-row, --no-column, --no-text-line", "leave out a column of the hit lines", true},
         {"--no-header", "no header lines", true},
         {"--date-format N", "dates of the report: 0 = day.month.year (default),\n1 = month/day/year"},
     }},
    {"Other",
     {
         {"-h, --help", "this text"},
         {"-V, --version", "the program's name and version"},
     }},
};

constexpr HelpNote kNotes[] = {
    {"Notes", R"(Files that cannot be read and directories that cannot be listed are
named on standard error. On a terminal, standard error shows what is being
searched. Ctrl-C stops the search; the
hits found so far are kept and "Search aborted !" is shown.)"},
    {"Exit status", R"(Exit status: 0 when something was found, 1 when nothing was (a file that
could not be read does not count), 2 when the request was rejected, the
options were wrong, the report could not be written or the search ran out
of memory.)"},
};

constexpr std::size_t kOptionColumn = 26;

// "  -p, --pattern PATTERNS  text", the text's further lines under its
// first; names too long for their column stand on a line of their own.
void appendHelpOption(std::string& text, const HelpOption& option)
{
    const std::string_view indent = option.indent ? "    " : "  ";
    // A long option without a short one lines up with the long ones.
    const bool longOnly = option.names.starts_with("--");
    std::string names = std::string(indent) + (longOnly ? "    " : "") +
                        (option.names.empty() ? std::string("default") : std::string(option.names));
    if (names.size() + 1 > kOptionColumn) {
        text += names + "\n";
        names.clear();
    }
    names.resize(kOptionColumn, ' ');
    text += names;
    std::string_view rest = option.text;
    bool first = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (!first)
            text += std::string(kOptionColumn, ' ');
        first = false;
        text += rest.substr(0, end);
        text += '\n';
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
}

// Text for troff: "-" as a minus (so options can be searched and copied),
// backslashes doubled, a leading "." or "'" protected.
std::string troffLine(std::string_view line)
{
    std::string out;
    if (line.starts_with('.') || line.starts_with('\''))
        out += "\\&";
    for (const char c : line) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

// A paragraph as troff fills it: its lines joined, each line of the source
// a line of the page.
std::string troffText(std::string_view text)
{
    std::string out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out += troffLine(text.substr(0, end));
        out += '\n';
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return out;
}

constexpr int kMostThreads = 256;

std::optional<int> threadCountOf(std::string_view text)
{
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 1 || count > kMostThreads)
        return std::nullopt;
    return count;
}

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
    bool option(std::string_view name, std::optional<std::string_view> attached);
    // "-il", "-pVALUE": every letter an option of its own; a letter that
    // takes a value takes the rest of the word, or the next argument.
    bool shortOptions(std::string_view letters);
    bool check();

    const std::vector<std::string>& m_arguments;
    std::size_t m_next = 0;
    ParsedCommandLine m_result;
    std::vector<std::string> m_operands;
    bool m_reportChoiceGiven = false;
    bool m_filesWithMatches = false;
    bool m_counts = false;
};

constexpr std::string_view kValueLetters = "pj";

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

bool Parser::shortOptions(std::string_view letters)
{
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const std::string name{'-', letters[k]};
        if (kValueLetters.find(letters[k]) != std::string_view::npos) {
            const std::string_view rest = letters.substr(k + 1);
            return option(name, rest.empty() ? std::nullopt : std::optional<std::string_view>(rest));
        }
        if (!option(name, std::nullopt))
            return false;
        if (m_result.outcome != ParsedCommandLine::Run)
            return true;
    }
    return true;
}

bool Parser::option(std::string_view name, std::optional<std::string_view> attached)
{
    CliOptions& options = m_result.options;
    const auto flag = [&](bool& field, bool on) {
        if (attached)
            return fail("option " + std::string(name) + " takes no value");
        field = on;
        return true;
    };
    bool ignored = false;

    if (name == "-h" || name == "--help") {
        m_result.outcome = ParsedCommandLine::ShowHelp;
        return true;
    }
    if (name == "-V" || name == "--version") {
        m_result.outcome = ParsedCommandLine::ShowVersion;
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
    if (name == "-r" || name == "--recursive" || name == "--subdirectories")
        return flag(options.includeSubdirectories, true);
    if (name == "-s" || name == "--case-sensitive")
        return flag(options.caseSensitive, true);
    if (name == "-i" || name == "--ignore-case")
        return flag(options.caseSensitive, false);
    if (name == "--dos")
        return flag(options.dosText, true);
    if (name == "-l" || name == "--files-with-matches")
        return flag(m_filesWithMatches, true);
    if (name == "-c" || name == "--count")
        return flag(m_counts, true);
    if (name == "-Z" || name == "--null")
        return flag(options.nullAfterPath, true);
    // Habits from grep, which this program keeps anyway.
    if (name == "-n" || name == "--line-number" || name == "-H" || name == "--with-filename")
        return flag(ignored, true);
    if (name == "--color" || name == "--colour") {
        const std::string_view when = attached.value_or("auto");
        if (when == "auto")
            options.color = ColorChoice::Auto;
        else if (when == "always")
            options.color = ColorChoice::Always;
        else if (when == "never")
            options.color = ColorChoice::Never;
        else
            return fail("--color takes auto, always or never");
        return true;
    }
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
    if (name == "-j" || name == "--threads") {
        const auto count = value(name, attached);
        if (!count)
            return false;
        const auto threads = threadCountOf(*count);
        if (!threads)
            return fail("option " + std::string(name) + " takes a number of threads from 1 to " +
                        std::to_string(kMostThreads));
        options.threads = *threads;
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
    return fail("unknown option " + std::string(name));
}

bool Parser::check()
{
    CliOptions& options = m_result.options;
    if (m_reportChoiceGiven && options.form != OutputForm::Report)
        return fail("the report choices (--names-only, --no-…) need --report FILE");
    const bool structured = options.form == OutputForm::Json || options.form == OutputForm::Report;
    if (structured && (m_filesWithMatches || m_counts))
        return fail("-l and -c cannot go with --json or --report");
    if (structured && options.nullAfterPath)
        return fail("--null cannot go with --json or --report");
    // As in grep, the names alone win over the counts.
    if (m_filesWithMatches)
        options.form = OutputForm::FilesWithMatches;
    else if (m_counts)
        options.form = OutputForm::Counts;
    if (m_operands.empty())
        return fail("no search text given");
    options.searchText = m_operands.front();
    options.paths.assign(m_operands.begin() + 1, m_operands.end());
    if (options.wholeComputer && !options.paths.empty())
        return fail("--whole-computer takes no paths");
    const bool standardInput =
        std::find(options.paths.begin(), options.paths.end(), kStandardInputPath) != options.paths.end();
    if (standardInput && options.form == OutputForm::Report)
        return fail("standard input cannot go into a report file");
    return true;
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
        bool ok = false;
        if (argument.starts_with("--")) {
            const std::size_t equals = argument.find('=');
            ok = equals == std::string::npos
                     ? option(argument, std::nullopt)
                     : option(std::string_view(argument).substr(0, equals),
                              std::string_view(argument).substr(equals + 1));
        } else {
            ok = shortOptions(std::string_view(argument).substr(1));
        }
        if (!ok || m_result.outcome != ParsedCommandLine::Run)
            return m_result;
    }
    check();
    return m_result;
}

} // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    return Parser(arguments).parse();
}

bool colorWanted(ColorChoice choice, bool outputIsTerminal, const char* term, const char* noColor)
{
    switch (choice) {
    case ColorChoice::Always:
        return true;
    case ColorChoice::Never:
        return false;
    case ColorChoice::Auto:
        break;
    }
    const bool dumb = term == nullptr || std::string_view(term).empty() || std::string_view(term) == "dumb";
    return outputIsTerminal && !dumb && (noColor == nullptr || *noColor == '\0');
}

std::string usageText()
{
    return "usage: quorlin-search [options] TEXT [PATH...]\n"
           "       quorlin-search [options] --whole-computer TEXT\n"
           "Try 'quorlin-search --help' for more.\n";
}

std::string helpText()
{
    std::string text = "usage: quorlin-search [options] TEXT [PATH...]\n"
                       "       quorlin-search [options] --whole-computer TEXT\n";
    for (const std::string_view paragraph : kDescription) {
        text += '\n';
        text += paragraph;
        text += '\n';
    }
    for (const HelpSection& section : kSections) {
        text += '\n';
        text += section.title;
        text += ":\n";
        for (const HelpOption& option : section.options)
            appendHelpOption(text, option);
    }
    for (const HelpNote& note : kNotes) {
        text += '\n';
        text += note.text;
        text += '\n';
    }
    return text;
}

std::string versionText()
{
    return "quorlin-search (Quorliner) " QUORLINER_VERSION "\n";
}

std::string manPageText()
{
    std::string page = ".TH QUORLIN-SEARCH 1 \"\" \"Quorliner " QUORLINER_VERSION "\" \"User Commands\"\n"
                       ".SH NAME\n"
                       "quorlin-search \\- find text in files, as the Quorliner search dialog does\n"
                       ".SH SYNOPSIS\n"
                       ".B quorlin-search\n"
                       "[\\fIoptions\\fR] \\fITEXT\\fR [\\fIPATH\\fR...]\n"
                       ".br\n"
                       ".B quorlin-search\n"
                       "[\\fIoptions\\fR] \\fB\\-\\-whole\\-computer\\fR \\fITEXT\\fR\n"
                       ".SH DESCRIPTION\n";
    bool first = true;
    for (const std::string_view paragraph : kDescription) {
        if (!first)
            page += ".PP\n";
        first = false;
        page += troffText(paragraph);
    }
    page += ".SH OPTIONS\n";
    for (const HelpSection& section : kSections) {
        page += ".SS " + troffText(section.title);
        for (const HelpOption& option : section.options) {
            page += option.indent ? ".RS\n.TP\n" : ".TP\n";
            page += option.names.empty() ? std::string("(default)\n") : "\\fB" + troffLine(option.names) + "\\fR\n";
            page += troffText(option.text);
            if (option.indent)
                page += ".RE\n";
        }
    }
    for (const HelpNote& note : kNotes) {
        std::string title(note.title);
        std::transform(title.begin(), title.end(), title.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
        page += ".SH " + troffText(title);
        page += troffText(note.text);
    }
    return page;
}

} // namespace quorliner
