#!/bin/bash
# vesk32-cli on files that exist but cannot be read: a FIFO, /dev/zero
# behind a link, a folder, a file without read rights, one over the size
# limit. Each is a message on standard error and exit 1, never an empty
# answer with exit 0; an empty file is an empty answer.
set -u
. "$(dirname "$0")/lib.sh"
chmod 755 "$work"
cd "$work" || exit 1

# Runs the command line program as a user without root's rights when the
# script runs as root, so a file without read permission is unreadable. The
# time limit turns a reader that blocks (on a FIFO) into a failure.
as_user() {
  if [ "$(id -u)" = 0 ]; then
    timeout 20 setpriv --reuid=65534 --regid=65534 --clear-groups "$cli" "$@"
  else
    timeout 20 "$cli" "$@"
  fi
}
can_drop=1
if [ "$(id -u)" = 0 ] && ! setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
  can_drop=0; echo "SKIP: unreadable-file cases: cannot give up root's rights here"
fi

mkfifo "pipe.ini"
ln -s /dev/zero "zero.ini"
mkdir "Ordner.ini"
printf '[S]\r\nk=v\r\n' > "geheim ä.ini"; chmod 0 "geheim ä.ini"
printf '[S]\r\nk=v\r\n' > "gross.ini"; truncate -s $((64 * 1024 * 1024 + 1)) "gross.ini"
: > "leer.ini"

# file | expected stderr ("" with exit 0) — read and sections alike.
while IFS='|' read -r file message; do
  [ "$file" = "geheim ä.ini" ] && [ $can_drop = 0 ] && continue
  for cmd in "read|S|k" "sections"; do
    IFS='|' read -r -a words <<< "$cmd"
    err=$(as_user ini "${words[0]}" "$file" "${words[@]:1}" 2>&1 >/dev/null)
    rc=$?
    if [ -z "$message" ]; then
      check "$file ${words[0]}: rc" 0 "$rc"
    else
      check "$file ${words[0]}: rc" 1 "$rc"
    fi
    check "$file ${words[0]}: message" "${message//PATH/$file}" "$err"
  done
done <<'CASES'
pipe.ini|vesk32-cli: Not a regular file: PATH
zero.ini|vesk32-cli: Not a regular file: PATH
Ordner.ini|vesk32-cli: Not a regular file: PATH
geheim ä.ini|vesk32-cli: Cannot read PATH: Permission denied
gross.ini|vesk32-cli: File too large (over 64 MiB): PATH
leer.ini|
CASES

# A write names its cause.
printf '[S]\r\nk=v\r\n' > "ro.ini"; chmod 444 "ro.ini"
err=$("$cli" ini write ro.ini S k w 2>&1 >/dev/null); rc=$?
check "read-only write rc" 1 "$rc"
check "read-only write message" "vesk32-cli: cannot write ro.ini: Permission denied" "$err"
err=$("$cli" ini write "no folder/x.ini" S k w 2>&1 >/dev/null); rc=$?
check "missing folder rc" 1 "$rc"
check "missing folder message" "vesk32-cli: cannot write no folder/x.ini: cannot lock: No such file or directory" "$err"

# A project file that cannot be read is not shown as an empty project.
mkdir -p "proj"
printf '[Main]\r\nMainFile=main.pas\r\n' > "proj/Groß 'p'.ppro"; truncate -s $((64 * 1024 * 1024 + 1)) "proj/Groß 'p'.ppro"
err=$("$cli" --program-folder "$work" project show "proj/Groß 'p'.ppro" 2>&1 >/dev/null); rc=$?
check "project too large rc" 1 "$rc"
check "project too large message" "message error: Project file cannot be read: $work/proj/Groß 'p'.ppro" "$err"

# tools: a control file that is a folder, unreadable or junk.
tools_case() {  # name, expected message, setup...
  local name=$1 message=$2; shift 2
  rm -rf "prog"; mkdir -p "prog"; chmod 755 "prog"
  "$@"
  err=$(as_user --program-folder "$work/prog" tools 2>&1 >/dev/null); rc=$?
  check "tools $name rc" 1 "$rc"
  check "tools $name message" "${message//PATH/$work/prog/Brask.Ctrl}" "$err"
}
tools_case folder "vesk32-cli: Not a regular file: PATH" mkdir "prog/Brask.Ctrl"
tools_case FIFO "vesk32-cli: Not a regular file: PATH" mkfifo "prog/Brask.Ctrl"
tools_case junk "vesk32-cli: Not a control file (none of its sections): PATH" cp "$cli" "prog/Brask.Ctrl"
if [ $can_drop = 1 ]; then
  tools_case unreadable "vesk32-cli: Cannot read PATH: Permission denied" \
    bash -c 'printf "[Controls]\r\n" > prog/Brask.Ctrl; chmod 0 prog/Brask.Ctrl'
fi

exit $fail
