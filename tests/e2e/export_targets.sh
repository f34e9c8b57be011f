#!/usr/bin/env bash
# What a PDF export writes over, end to end and without a display: never the
# print history, a protocol or a paper file (whatever they are named, and
# reached through a link or not), a named pipe or a read-only PDF -- each is
# refused with the reason and left byte for byte -- while an earlier PDF is
# replaced, a link to a PDF is written through and stays a link, a link
# planted where a partial file could be written is not followed, and no
# export leaves a file beside its PDF.
# Called as: bash export_targets.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$1
src=$2
# shellcheck source=lib/common.sh
source "$src/tests/e2e/lib/common.sh"
work_in print_round.xml round.xml

# The first export puts a job in the print history.
run --export-pdf first.pdf round.xml >/dev/null || fail "the first export failed"
[ "$(head -c 15 History/history.sqlite)" = "SQLite format 3" ] || fail "the export made no print history"

# refused STATUS REASON TARGET ARGS...: the call ends with STATUS, says
# REASON, and TARGET (a file, or what a link names) is left as it was.
refused() {
    local status=$1 reason=$2 target=$3 kept
    shift 3
    kept=$(mktemp)
    cp "$target" "$kept"
    expect_text "$status" "$reason" "$@"
    cmp -s "$target" "$kept" || fail "'$*' changed $target"
    rm -f "$kept"
}

cp History/history.sqlite before.sqlite
refused 2 "History/history.sqlite is not a PDF file and is not written over" History/history.sqlite \
    export --tick all History/history.sqlite round.xml
refused 2 "History/history.sqlite is not a PDF file and is not written over" History/history.sqlite \
    --export-pdf History/history.sqlite round.xml
ln -s History/history.sqlite history.pdf
refused 2 "is not a PDF file" History/history.sqlite export --tick all history.pdf round.xml
[ -L history.pdf ] || fail "the link to the print history is no longer a link"
cmp -s History/history.sqlite before.sqlite || fail "the print history changed"
echo "ok: the print history is not written over"

cp round.xml round-copy.pdf
refused 2 "round-copy.pdf is not a PDF file" round-copy.pdf export --tick all round-copy.pdf round.xml
ln -s "Paper/5167 Zudiz.xml" paper.pdf
refused 2 "is not a PDF file" "Paper/5167 Zudiz.xml" export --tick all paper.pdf round.xml
# A protocol named as the PDF: refused for its place in the command, and by
# the writer when reached under another name.
refused 2 "the PDF file comes first" round.xml export --tick all round.xml first.pdf
echo "ok: protocol and paper files are not written over"

cp first.pdf read-only.pdf
chmod 444 read-only.pdf
refused 2 "read-only.pdf is read-only (mode 0444) and is not written over" read-only.pdf \
    export --tick all read-only.pdf round.xml
mkfifo pipe.pdf
expect_text 2 "pipe.pdf is a named pipe, not a file" export --tick all pipe.pdf round.xml
[ -p pipe.pdf ] || fail "the named pipe was replaced"
echo "ok: a read-only PDF and a named pipe are refused"

# An earlier PDF is replaced; a link to a PDF is written through. What was
# written is told by what the new PDF holds (the labels of the date asked
# for, and none of the earlier date), never by bytes that differ: two
# exports of the same labels within one second are the same, byte for byte.
# dates_in PDF: the sampling dates its labels carry, one a line.
dates_in() { pdftotext "$1" - | grep -oE '\b[0-9]{1,2}/[0-9]{1,2}/[0-9]{2}\b' | sort -u; }
old_inode=$(stat -c %i first.pdf)
run export --tick all --date 2026-12-17 first.pdf round.xml >/dev/null || fail "the export over a PDF failed"
[ "$(stat -c %i first.pdf)" != "$old_inode" ] || fail "the earlier PDF was not replaced"
[ "$(head -c 5 first.pdf)" = "%PDF-" ] || fail "the new first.pdf is no PDF"
[ "$(dates_in first.pdf)" = "12/17/26" ] || fail "first.pdf does not hold the labels of 12/17/26 alone: $(dates_in first.pdf)"
mkdir Shared
# The PDF the link names holds the labels of another date than the export
# through the link is asked for.
cp first.pdf Shared/labels.pdf
chmod 640 Shared/labels.pdf
ln -s Shared/labels.pdf linked.pdf
run export --tick all --date 2026-12-18 linked.pdf round.xml >/dev/null || fail "the export through a link failed"
[ -L linked.pdf ] || fail "the link was replaced by a file"
[ "$(readlink linked.pdf)" = Shared/labels.pdf ] || fail "the link names another file: $(readlink linked.pdf)"
[ "$(stat -c %a Shared/labels.pdf)" = 640 ] || fail "the linked PDF lost its mode"
[ "$(dates_in Shared/labels.pdf)" = "12/18/26" ] ||
    fail "the PDF the link names does not hold the labels of 12/18/26 alone: $(dates_in Shared/labels.pdf)"
[ "$(pdfinfo Shared/labels.pdf | awk '/^Pages:/ { print $2 }')" = "$(pdfinfo first.pdf | awk '/^Pages:/ { print $2 }')" ] ||
    fail "the PDF the link names does not hold the whole round"
echo "ok: an earlier PDF is replaced, a link is written through"

# A link planted at the name the export once wrote its partial file under.
printf 'precious' >victim.txt
ln -s victim.txt planted.pdf.part
run export --tick all planted.pdf round.xml >/dev/null || fail "the export beside a planted link failed"
[ "$(cat victim.txt)" = precious ] || fail "the planted link was followed"
[ -L planted.pdf.part ] || fail "the planted link was removed or replaced"
[ "$(head -c 5 planted.pdf)" = "%PDF-" ] || fail "planted.pdf is no PDF"
left=$(find . -name '*quillon-save*')
[ -z "$left" ] || fail "temporary files were left: $left"
echo "ok: nothing is left beside the PDF files"
