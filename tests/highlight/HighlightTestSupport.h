#pragma once

// Text forms of rule sets and tokens, so that tests compare one readable
// string instead of field after field.

#include "highlight/HighlightSet.h"
#include "highlight/Tokenizer.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorliner::test {

// Every set as "set N" followed by one line per field that is not empty,
// list values joined by "|": "  words: else|if".
std::string describeSets(const HighlightDefinitions& definitions);

// The tokens of a line as class and text: key"int" txt" " op"=".
std::string describeTokens(std::string_view line, const std::vector<Token>& tokens);

// Tokenizes a whole text the way the file view does: the block-comment
// pre-pass over all of it, then line by line (CR LF or LF breaks), each
// line prepared as the view shows it (native text). Each line gives
// "NNN: " and its tokens.
std::string tokenizeText(const HighlightSet& set, std::string_view text);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);

} // namespace quorliner::test
