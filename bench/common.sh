# Shell helpers the benchmark scripts share: source it as `. "$root/bench/common.sh"`.

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# Runs a command and prints its wall time in seconds (its own output goes where the caller sends it).
wall_seconds() {
    local start end
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    echo "$start $end" | awk '{print $2 - $1}'
}
