#!/usr/bin/perl
use strict;
use warnings;

# Print the longest line of each file.
my %longest;
foreach my $file (@ARGV) {
    open(my $fh, '<', $file) or die "cannot open $file: $!";
    while (my $line = <$fh>) {
        chomp $line;
        $longest{$file} = $line if length($line) > length($longest{$file} // '');
    }
    close $fh;
}
print "$_: $longest{$_}\n" for sort keys %longest;
my $last = $#ARGV;
