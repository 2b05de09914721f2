/*
 * A small C file: counts the lines of its input.
 */
#include <stdio.h>
#define LIMIT 1024 /* bytes per read */

static const char *greeting = "counting \"lines\"";

int main(int argc, char **argv)
{
	unsigned long lines = 0;
	int c;
	if (argc > 1 && argv[1][0] == '-')
		return 2; // no options
	while ((c = getchar()) != EOF) {
		if (c == '\n')
			lines++;
	}
	printf("%s: %lu\n", greeting, lines);
	return lines > 0x10 ? 0 : 1;
}
