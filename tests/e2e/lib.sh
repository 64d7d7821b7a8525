# Sourced by the end-to-end scripts (not a test of its own) with the
# program folder as its argument. It sets
#   bin   that folder, absolute, and cli, the command line program in it;
#   work  a new temporary folder, removed on exit together with the
#         background processes whose ids the script adds to pids;
#   fail  0 until a check fails;
# and defines check.
bin=$(cd "$1" && pwd)
cli="$bin/vesk32-cli"
work=$(mktemp -d)
pids=()
fail=0
# Files a script made unreadable are made removable again first.
trap 'for p in ${pids[@]+"${pids[@]}"}; do kill "$p" 2>/dev/null; done; chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT

check() {  # description, expected, actual
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"; echo "  expected: $(printf '%q' "$2")"; echo "  actual:   $(printf '%q' "$3")"; fail=1
  fi
}
