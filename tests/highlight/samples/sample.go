// Package count counts words.
package count

import (
	"bufio"
	"io"
)

/* Words returns the number of words in r. */
func Words(r io.Reader) (int, error) {
	scanner := bufio.NewScanner(r)
	scanner.Split(bufio.ScanWords)
	n := 0
	for scanner.Scan() {
		n++
	}
	if err := scanner.Err(); err != nil {
		return 0, err
	}
	var sep rune = ' '
	_ = sep
	return n, nil
}
