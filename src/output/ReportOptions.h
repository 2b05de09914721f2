#pragma once

#include <string>

namespace quorliner {

// What goes into a report: the choices of the output dialog. The defaults
// are the dialog's initial state (every column ticked, hits included, with
// header), so a caller only switches off what it does not want.
struct ReportOptions {
    bool toPrinter = false;
    bool fileNamesOnly = false;   // no hit lines
    bool includePath = true;      // full path instead of the name; directory rows stay empty
    bool hitCount = true;
    bool size = true;
    bool lastWriteDate = true;
    bool creationDate = true;
    bool row = true;              // hit line number
    bool column = true;           // hit start column, 1-based
    bool textLine = true;
    bool hitsMarkedGray = true;   // printer only
    bool withHeader = true;
    std::string fileName;         // the output file of a file report
};

} // namespace quorliner
