//! Count the lines of standard input.
use std::io::{self, BufRead};

/// A line counter.
#[derive(Debug, Default)]
struct Counter {
    lines: u64,
}

impl Counter {
    fn feed(&mut self, line: &str) -> bool {
        self.lines += 1;
        !line.is_empty()
    }
}

fn main() -> io::Result<()> {
    let mut counter = Counter::default();
    for line in io::stdin().lock().lines() {
        counter.feed(&line?); /* each line */
    }
    println!("{} lines", counter.lines);
    Ok(())
}
