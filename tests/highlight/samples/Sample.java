package demo.lines;

import java.util.List;

/**
 * Keeps a list of names.
 */
public final class Sample implements Comparable<Sample> {
    private static final int LIMIT = 100;
    private final List<String> names;

    @Override
    public int compareTo(Sample other) {
        return Integer.compare(names.size(), other.names.size()); // by size
    }

    public boolean has(String name) {
        if (name == null) throw new IllegalArgumentException("name");
        char first = 'x';
        return names.contains(name) && first != '\0';
    }
}
