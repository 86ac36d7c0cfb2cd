# SPDX-License-Identifier: GPL-3.0-or-later
# Writes NEWS.md as a Debian changelog: "## VERSION (YYYY-MM-DD)" opens each version's entry, whose
# paragraphs and "- " items become its lines, wrapped to 80 columns ("  * " opens an item).
# Usage: awk -v package=NAME -v maintainer="NAME <ADDRESS>" -f changelog.awk NEWS.md

function flush_item(   n, words, i, line, first) {
  if (item == "") return
  first = "  "
  if (item ~ /^- /) { first = "  * "; item = substr(item, 3) }
  n = split(item, words, / +/)
  line = first
  for (i = 1; i <= n; i++) {
    if (words[i] == "") continue
    if (line != first && line != "    " && length(line " " words[i]) > 80) { print line; line = "    " }
    line = (line == first || line == "    ") ? line words[i] : line " " words[i]
  }
  print line
  item = ""
}

function close_entry() {
  flush_item()
  if (version != "") printf "\n -- %s  %s\n", maintainer, date
}

/^## / {
  close_entry()
  if (version != "") print ""
  version = $2
  day = $3; gsub(/[()]/, "", day)
  command = "date -u -R -d '" day " 12:00'"
  command | getline date
  close(command)
  printf "%s (%s) unstable; urgency=medium\n\n", package, version
  next
}
version == "" { next }
/^$/ || /^- / { flush_item(); item = $0; next }
{ sub(/^ +/, ""); item = item " " $0 }
END { close_entry() }
