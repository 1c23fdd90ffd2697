#!/usr/bin/env bash
# Links the page (the command after --) with a fresh list of the functions that never wait, which
# Asyncify then leaves uninstrumented:
#   link-page.sh LIST NM ARCHIVE[:[-]MEMBER,...]... -- LINK COMMAND...
# LIST gets the functions each archive defines (of the named members only, when some are given, or
# of all but them after a '-'; not the weak copies of inline functions, which other code shares),
# comma-separated. Names with a '*' (which would be taken as patterns) or with unbalanced angle
# brackets (operators) are left out. The link's notes on listed functions that the linker had already
# dropped say nothing and are not shown.
set -euo pipefail

list=$1
nm=$2
shift 2

# The defined functions of one archive, as "member<TAB>name" lines.
functions_of() {
  "$nm" -C --defined-only "$1" 2>/dev/null |
    awk '/:$/ { member = substr($0, 1, length($0) - 1); next }
         $2 == "T" || $2 == "t" { sub(/^[0-9a-f]+ [Tt] /, ""); print member "\t" $0 }'
}

listable() {
  awk -F '\t' -v members="$1" '
    BEGIN {
      all_but = sub(/^-/, "", members)
      n = split(members, named, ",")
      for (i = 1; i <= n; ++i) listed[named[i]] = 1
    }
    (n == 0 || (($1 in listed) != all_but)) && index($2, "*") == 0 {
      depth = 0
      for (i = 1; i <= length($2) && depth >= 0; ++i) {
        c = substr($2, i, 1)
        depth += (c == "<") - (c == ">")
      }
      if (depth == 0) print $2
    }'
}

archives=()
while [ "$1" != "--" ]; do
  archives+=("$1")
  shift
done
shift
for archive in "${archives[@]}"; do
  members=
  [ "${archive%%:*}" = "$archive" ] || members=${archive#*:}
  functions_of "${archive%%:*}" | listable "$members"
done | sort -u | paste -sd, >"$list"

{ "$@" 2>&1 1>&3 | { grep -v 'Asyncify removelist contained a non-existing function name' || true; } >&2; } 3>&1
