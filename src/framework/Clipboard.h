#pragma once

// Text to the system clipboard: the bytes as they stand in the file under
// text/plain, and their decoded text as Unicode text, so that programs
// reading either get the copied text.

#include <QString>

#include <string>

namespace quorliner {

// False when there is no clipboard to write to.
bool writeClipboardText(const std::string& bytes, const QString& text);

} // namespace quorliner
