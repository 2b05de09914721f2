#include "HighlightTestSupport.h"

#include "filetext/DisplayLine.h"
#include "highlight/CommentScan.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace quorliner::test {

namespace {

void describeField(std::ostringstream& out, const char* name, const std::vector<std::string>& values)
{
    if (values.empty())
        return;
    out << "  " << name << ": ";
    for (std::size_t i = 0; i < values.size(); ++i)
        out << (i > 0 ? "|" : "") << values[i];
    out << '\n';
}

const char* className(TokenClass tokenClass)
{
    switch (tokenClass) {
    case TokenClass::Text:
        return "txt";
    case TokenClass::Keyword:
        return "key";
    case TokenClass::Operator:
        return "op";
    case TokenClass::Number:
        return "num";
    case TokenClass::String:
        return "str";
    case TokenClass::Comment:
        return "com";
    }
    return "?";
}

} // namespace

std::string describeSets(const HighlightDefinitions& definitions)
{
    std::ostringstream out;
    for (int position = 1; position <= definitions.count(); ++position) {
        const HighlightSet& set = *definitions.at(position);
        out << "set " << position << '\n';
        std::vector<std::string> patterns;
        for (const auto& pattern : set.patterns)
            patterns.push_back(*pattern);
        describeField(out, "patterns", patterns);
        describeField(out, "words", set.words);
        describeField(out, "strings", set.stringDelimiters);
        describeField(out, "block starts", set.blockStarts);
        describeField(out, "block ends", set.blockEnds);
        describeField(out, "line comments", set.lineComments);
        describeField(out, "line-start comments", set.lineStartComments);
        if (set.operatorCount > 0)
            out << "  operators: " << set.operators.data() << '\n';
        if (set.caseSensitive != 0)
            out << "  case sensitive\n";
    }
    return out.str();
}

std::string describeTokens(std::string_view line, const std::vector<Token>& tokens)
{
    std::string out;
    std::size_t at = 0;
    for (const Token& token : tokens) {
        if (!out.empty())
            out += ' ';
        out += className(token.tokenClass);
        out += '"';
        out += line.substr(at, token.length);
        out += '"';
        at += token.length;
    }
    return out;
}

std::string tokenizeText(const HighlightSet& set, std::string_view text)
{
    const std::vector<CommentRange> ranges =
        ComputeCommentRanges(set, text.data(), static_cast<std::int64_t>(text.size()));
    std::string out;
    std::size_t start = 0;
    int number = 1;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const DisplayLine line(text.substr(start, end - start), false);
        const std::vector<Token> tokens =
            tokenizeLine(set, line.bytes(), line.lowered(), static_cast<std::int64_t>(start), ranges);
        char label[16];
        std::snprintf(label, sizeof label, "%03d:", number++);
        out += label;
        if (!tokens.empty())
            out += ' ' + describeTokens(line.bytes(), tokens);
        out += '\n';
        start = end;
        if (start < text.size() && text[start] == '\r')
            ++start;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    return out;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace quorliner::test
