// Writes the manual page of quorlin-search, made from its help text, to the
// file named by the first argument.

#include "cli/CommandLine.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorlin-search-manpage FILE\n");
        return 2;
    }
    std::ofstream page(argv[1], std::ios::binary | std::ios::trunc);
    page << quorliner::manPageText();
    page.close();
    return page ? 0 : 1;
}
