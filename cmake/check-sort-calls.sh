#!/usr/bin/env bash
# Fails if the sort routines in a library call anything but each other (and
# Partition's form for each instruction set and InsertionSort's vector
# forms), call through a pointer, or reach a function's entry by a jump; and
# unless QuickSort and QiSort each keep at least two calls to themselves, so
# neither recursive call has become a jump or loop.
# Usage: check-sort-calls.sh OBJDUMP LIBRARY
set -euo pipefail
objdump=$1 library=$2
"$objdump" -dr --no-show-raw-insn "$library" | awk '
function base(s) {
    sub(/[-+]0x[0-9a-f]+$/, "", s)          # relocation addend or offset
    sub(/^_+Z/, "_Z", s)                    # PE symbols carry one more underscore
    sub(/\.(cold|part|constprop|isra)([.0-9a-z]*)?$/, "", s)
    return s
}
function flush(   target, resolved) {
    target = rel != "" ? rel : operand
    resolved = rel == ""                    # the assembler put in the address itself
    rel = ""
    if (op == "") return
    if (fn in routine) {
        if (op ~ /^call/) {
            if (operand ~ /\*/) { print fn ": indirect call: " line; bad = 1 }
            else if (!(target in allowed)) { print fn ": calls " target ": " line; bad = 1 }
            else if (resolved && !atentry) { print fn ": calls into the body of " target ": " line; bad = 1 }
            else if (target == fn) selfcalls[fn]++
        } else if (op ~ /^jmp/ && operand !~ /\*/ && (target != fn || (atentry && !piece))) {
            print fn ": jumps to " target " in place of a call: " line; bad = 1
        } else if (op ~ /^jmp/ && operand ~ /\*/) {
            print fn ": indirect jump: " line; bad = 1
        }
    }
    op = ""
}
BEGIN {
    split("_Z13InsertionSortPiii _Z9PartitionPiii _Z9QuickSortPiii _Z6QiSortPiii", r, " ")
    for (k in r) { routine[r[k]] = 1; allowed[r[k]] = 1 }
    split("_Z14PartitionPlainPiii _Z13PartitionSse2Piii _Z13PartitionAvx2Piii _Z15PartitionAvx512Piii " \
          "_Z19InsertionSortAvx512Piii _Z17InsertionSortAvx2Piii", h, " ")
    for (k in h) { routine[h[k]] = 1; allowed[h[k]] = 1 }
}
/^[0-9a-f]+ <[^>]+>:$/ {
    flush()
    fn = $2; gsub(/[<>:]/, "", fn); fn = base(fn)
    if (fn in routine) seen[fn] = 1
    next
}
/^[ \t]+[0-9a-f]+:[ \t]+[A-Z_0-9a-z]+[ \t]+[^ \t]+$/ && $2 ~ /^(R_|DISP|dir|rel)/ {
    rel = base($3)                          # relocation naming the preceding operand
    next
}
/^[ \t]+[0-9a-f]+:\t/ {
    flush()
    line = $0; sub(/^[ \t]+/, "", line)
    split(line, f, "\t"); ins = f[2]
    op = ins; sub(/[ \t].*$/, "", op)
    operand = ""
    atentry = 0; piece = 0
    if (match(ins, /<[^>]+>/)) {
        atentry = substr(ins, RSTART, RLENGTH) !~ /\+0x/   # the first byte of a function
        piece = substr(ins, RSTART, RLENGTH) ~ /\./       # a part the compiler split off
        operand = base(substr(ins, RSTART + 1, RLENGTH - 2))
    }
    else if (ins ~ /\*/) operand = "*"
    if (op !~ /^(call|jmp)/) op = ""
    next
}
END {
    flush()
    for (k in r) if (!seen[r[k]]) { print "no code found for " r[k]; bad = 1 }
    split("_Z9QuickSortPiii _Z6QiSortPiii", q, " ")
    for (k in q) if (selfcalls[q[k]] < 2) {
        print q[k] ": " selfcalls[q[k]] + 0 " calls to itself, not two"; bad = 1
    }
    if (!bad) print "the sort routines call only each other; both recursive calls of each quicksort are calls"
    exit bad
}'
