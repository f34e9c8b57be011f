# Checks of label sheets in PDF files, shared by the end-to-end tests.
# Needs poppler's pdfinfo and pdftotext, and a `fail` function.
# Lengths in the checks are the printout's units, 1/100 inch = 0.72 pt.

# check_layout PDF PAGES ROWS COLS MARGIN_X MARGIN_Y COL_SIZE ROW_SIZE GAP_X GAP_Y
# The PDF is US Letter with PAGES pages and holds the labels of the round
# protocol (85 surfaces "S000".."S084", each with the Unicode text "µ°é" and a
# date): every word lies inside a cell of the grid, label k in cell k of the
# sheets (column by column, page after page), each labelled cell with one
# date and one Unicode text, no text in other cells.
check_layout() {
    local pdf=$1 pages=$2
    shift 2
    pdfinfo "$pdf" | grep -q "Page size: *612 x 792 pts (letter)" || fail "$pdf is not US Letter"
    [ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" = "$pages" ] || fail "$pdf should have $pages pages"
    pdftotext -bbox "$pdf" - | awk -v rows="$1" -v cols="$2" -v mx="$3" -v my="$4" -v cs="$5" -v rs="$6" \
        -v gx="$7" -v gy="$8" -v labels=85 '
        function attr(name,   s) { s = $0; sub(".*" name "=\"", "", s); sub("\".*", "", s); return s + 0 }
        /<page / { page++ }
        /<word / {
            text = $0; sub(/.*">/, "", text); sub(/<\/word>.*/, "", text)
            x0 = attr("xMin") / 0.72; x1 = attr("xMax") / 0.72; y0 = attr("yMin") / 0.72; y1 = attr("yMax") / 0.72
            # the cell holding the word centre
            c = int(((x0 + x1) / 2 - mx) / (cs + gx)); r = int(((y0 + y1) / 2 - my) / (rs + gy))
            cl = mx + c * (cs + gx); ct = my + r * (rs + gy)
            if (c < 0 || c >= cols || r < 0 || r >= rows || x0 < cl - 1 || x1 > cl + cs + 1 || y0 < ct - 1 || y1 > ct + rs + 1) {
                printf "word %s on page %d at %.1f,%.1f-%.1f,%.1f is not inside a cell\n", text, page, x0, y0, x1, y1
                bad++
                next
            }
            key = page ":" c ":" r
            if (text ~ /^S[0-9][0-9][0-9]$/) {
                k = substr(text, 2) + 0
                cells = rows * cols; idx = k % cells
                if (page != int(k / cells) + 1 || c != int(idx / rows) || r != idx % rows) {
                    printf "label %s is on page %d col %d row %d\n", text, page, c, r; bad++
                }
                if (seen[k]++) { printf "label %s twice\n", text; bad++ }
                labelOf[key] = k
            } else if (text ~ /^[0-9]+\/[0-9]+\/[0-9][0-9]$/) {
                dates[key]++
            } else if (text == "µ°é") {
                unicode[key]++
            }
        }
        END {
            for (k = 0; k < labels; k++) if (!(k in seen)) { printf "label S%03d missing\n", k; bad++ }
            n = 0
            for (key in labelOf) {
                n++
                if (dates[key] != 1) { printf "cell %s: %d dates\n", key, dates[key]; bad++ }
                if (unicode[key] != 1) { printf "cell %s: Unicode text missing\n", key; bad++ }
            }
            for (key in dates) if (!(key in labelOf)) { printf "date in empty cell %s\n", key; bad++ }
            if (n != labels) { printf "%d labelled cells, expected %d\n", n, labels; bad++ }
            exit bad > 0
        }' || fail "$pdf: labels are not where their cells are"
}


# same_positions REFERENCE PRINTED
# Every word of REFERENCE is in PRINTED on the same page at the same place
# within one unit, and PRINTED has no other words. A word's place is its
# two edges along the text and its centre across it (text may run across the
# page or, rotated, up it): fonts that a print system embeds again keep their
# advance widths but may report another ascent, which moves only the top of
# the box.
same_positions() {
    local reference=$1 printed=$2
    { pdftotext -bbox "$reference" - | sed 's/^/R /'; pdftotext -bbox "$printed" - | sed 's/^/P /'; } | awk '
        function attr(name,   s) { s = $0; sub(".*" name "=\"", "", s); sub("\".*", "", s); return s + 0 }
        $1 == "R" && /<page / { rp++ }
        $1 == "P" && /<page / { pp++ }
        /<word / {
            text = $0; sub(/.*">/, "", text); sub(/<\/word>.*/, "", text)
            x0 = attr("xMin") / 0.72; x1 = attr("xMax") / 0.72; y0 = attr("yMin") / 0.72; y1 = attr("yMax") / 0.72
            if ($1 == "R") { n = ++rn; rpage[n] = rp; rtext[n] = text; rx0[n] = x0; rx1[n] = x1; ry0[n] = y0; ry1[n] = y1 }
            else { n = ++pn; ppage[n] = pp; ptext[n] = text; px0[n] = x0; px1[n] = x1; py0[n] = y0; py1[n] = y1 }
        }
        function near(a, b) { return a - b <= 1 && b - a <= 1 }
        END {
            if (rn != pn) { printf "reference has %d words, the print %d\n", rn, pn; bad++ }
            for (i = 1; i <= rn; i++) {
                found = 0
                for (j = 1; j <= pn && !found; j++) {
                    if (used[j] || ppage[j] != rpage[i] || ptext[j] != rtext[i]) continue
                    across = near(rx0[i], px0[j]) && near(rx1[i], px1[j]) && near((ry0[i] + ry1[i]) / 2, (py0[j] + py1[j]) / 2)
                    up = near(ry0[i], py0[j]) && near(ry1[i], py1[j]) && near((rx0[i] + rx1[i]) / 2, (px0[j] + px1[j]) / 2)
                    ok = across || up
                    if (ok) { used[j] = 1; found = 1 }
                }
                if (!found) { printf "%s on page %d at %.1f,%.1f-%.1f,%.1f is not in the print\n", rtext[i], rpage[i], rx0[i], ry0[i], rx1[i], ry1[i]; if (++bad > 20) exit 1 }
            }
            exit bad > 0
        }'
}

# check_fit PDF ROWS COLS MARGIN_X MARGIN_Y COL_SIZE ROW_SIZE GAP_X GAP_Y BORDER_X BORDER_Y COMPLETE CUT_OR_COMPLETE
# Labels whose texts are too long for them, fitted: every word lies inside
# the text rectangle of the cell that holds it (the cell less the text
# borders), allowing 1 unit for the glyph boxes that pdftotext reports (their
# advance widths are not rounded as the drawing rounds glyph positions); no
# two words overlap, allowing 2 units across lines because pdftotext's boxes
# span the font's whole ascent and descent (1.16 em), more than the 5160
# stock's line pitch of 14 units at 10 points although no glyphs touch;
# no word is smaller than 60 % of the largest; a word ending in "…" (a cut
# text) is at that floor; every text of COMPLETE ("|" between texts) is drawn
# whole somewhere; every text of CUT_OR_COMPLETE is drawn whole or as a cut
# start of itself ("…" at its end). Prints "cut cells: N" and
# "shrunk complete: N" (COMPLETE texts drawn smaller than the largest words).
check_fit() {
    local pdf=$1
    shift
    pdftotext -bbox "$pdf" - | awk -v rows="$1" -v cols="$2" -v mx="$3" -v my="$4" -v cs="$5" -v rs="$6" \
        -v gx="$7" -v gy="$8" -v bx="$9" -v by="${10}" -v complete="${11}" -v either="${12}" '
        function attr(name,   s) { s = $0; sub(".*" name "=\"", "", s); sub("\".*", "", s); return s + 0 }
        function fail(msg) { print msg; if (++bad > 30) exit 1 }
        /<page / { page++ }
        /<word / {
            text = $0; sub(/.*">/, "", text); sub(/<\/word>.*/, "", text)
            gsub(/&quot;/, "\"", text); gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text)
            gsub(/&apos;/, "\047", text); gsub(/&amp;/, "\\&", text)
            n++; W[n] = text; P[n] = page
            X0[n] = attr("xMin") / 0.72; X1[n] = attr("xMax") / 0.72; Y0[n] = attr("yMin") / 0.72; Y1[n] = attr("yMax") / 0.72
            # The vertical date: a date taller than wide.
            R[n] = text ~ /^[0-9 ]*\/[0-9 ]*\/[0-9][0-9]$/ && Y1[n] - Y0[n] > X1[n] - X0[n]
            T[n] = R[n] ? X1[n] - X0[n] : Y1[n] - Y0[n]
            if (T[n] > full) full = T[n]
        }
        END {
            tol = 1
            for (i = 1; i <= n; i++) {
                cx = (X0[i] + X1[i]) / 2; cy = (Y0[i] + Y1[i]) / 2
                c = int((cx - mx) / (cs + gx)); r = int((cy - my) / (rs + gy))
                tl = mx + c * (cs + gx) + bx; tr = mx + c * (cs + gx) + cs - bx
                tt = my + r * (rs + gy) + by; tb = my + r * (rs + gy) + rs - by
                if (cx < mx || cy < my || c >= cols || r >= rows || X0[i] < tl - tol || X1[i] > tr + tol || Y0[i] < tt - tol || Y1[i] > tb + tol)
                    fail(sprintf("word \"%s\" on page %d at %.1f,%.1f-%.1f,%.1f leaves its label text rectangle %d,%d-%d,%d", W[i], P[i], X0[i], Y0[i], X1[i], Y1[i], tl, tt, tr, tb))
                C[i] = P[i] ":" c ":" r
                ratio = T[i] / full
                if (ratio < 0.58) fail(sprintf("word \"%s\" on page %d is drawn at %.0f %% of the font size", W[i], P[i], 100 * ratio))
                if (W[i] ~ /…$/) {
                    cutCell[C[i]] = 1
                    if (ratio > 0.62) fail(sprintf("cut word \"%s\" on page %d is drawn at %.0f %%, above the floor", W[i], P[i], 100 * ratio))
                }
                for (j = 1; j < i; j++) {
                    if (P[j] != P[i]) continue
                    ox = (X1[i] < X1[j] ? X1[i] : X1[j]) - (X0[i] > X0[j] ? X0[i] : X0[j])
                    oy = (Y1[i] < Y1[j] ? Y1[i] : Y1[j]) - (Y0[i] > Y0[j] ? Y0[i] : Y0[j])
                    if (ox > 0.5 && oy > 2)
                        fail(sprintf("words \"%s\" and \"%s\" on page %d overlap", W[j], W[i], P[i]))
                }
            }
            # The lines of each cell: its horizontal words by baseline, then
            # from left to right.
            for (i = 1; i <= n; i++) {
                if (R[i]) continue
                B[i] = Y0[i] + 0.797 * (Y1[i] - Y0[i])
                k = ++count[C[i]]; M[C[i], k] = i
                for (; k > 1; k--) {
                    a = M[C[i], k - 1]; b = M[C[i], k]
                    if (B[a] > B[b] + 2 || (B[a] > B[b] - 2 && X0[a] > X0[b])) { M[C[i], k - 1] = b; M[C[i], k] = a } else break
                }
            }
            lines = 0
            for (cell in count) {
                last = -1000; line = ""
                for (k = 1; k <= count[cell]; k++) {
                    i = M[cell, k]
                    if (B[i] > last + 2) { if (line != "") { L[++lines] = line; LT[lines] = lineThick }; line = W[i]; lineThick = T[i] }
                    else { line = line " " W[i]; if (T[i] < lineThick) lineThick = T[i] }
                    last = B[i]
                }
                if (line != "") { L[++lines] = line; LT[lines] = lineThick }
            }
            shrunk = 0
            m = split(complete, must, "|")
            for (t = 1; t <= m; t++) {
                found = 0
                for (l = 1; l <= lines; l++) if (index(L[l], must[t])) { found++; if (LT[l] / full < 0.98) shrunk++ }
                if (!found) fail(sprintf("\"%s\" is not drawn whole", must[t]))
            }
            m = split(either, any, "|")
            for (t = 1; t <= m; t++) {
                found = 0
                first = any[t]; sub(/ .*/, "", first)
                for (l = 1; l <= lines && !found; l++) {
                    if (index(L[l], any[t])) { found = 1; break }
                    at = index(L[l], first)
                    if (!at) continue
                    rest = substr(L[l], at); e = index(rest, "…")
                    if (e > 1 && substr(any[t], 1, e - 1) == substr(rest, 1, e - 1)) found = 1
                }
                if (!found) fail(sprintf("\"%s\" is drawn neither whole nor as its cut start", any[t]))
            }
            cut = 0
            for (cell in cutCell) cut++
            printf "cut cells: %d\nshrunk complete: %d\n", cut, shrunk
            exit bad > 0
        }'
}

# check_moved REFERENCE MOVED SCALE_X SCALE_Y OFFSET_X OFFSET_Y TOLERANCE
# MOVED holds the words of REFERENCE, page for page and in the same order,
# each box corner (x, y) moved to (x * SCALE_X + OFFSET_X, y * SCALE_Y +
# OFFSET_Y), all in units, within TOLERANCE units.
check_moved() {
    local reference=$1 moved=$2
    shift 2
    { pdftotext -bbox "$reference" - | sed 's/^/R /'; pdftotext -bbox "$moved" - | sed 's/^/M /'; } | awk \
        -v sx="$1" -v sy="$2" -v ox="$3" -v oy="$4" -v tol="$5" '
        function attr(name,   s) { s = $0; sub(".*" name "=\"", "", s); sub("\".*", "", s); return s + 0 }
        function off(a, b) { return a - b > tol || b - a > tol }
        $1 == "R" && /<page / { rp++ }
        $1 == "M" && /<page / { mp++ }
        /<word / {
            text = $0; sub(/.*">/, "", text); sub(/<\/word>.*/, "", text)
            x0 = attr("xMin") / 0.72; x1 = attr("xMax") / 0.72; y0 = attr("yMin") / 0.72; y1 = attr("yMax") / 0.72
            if ($1 == "R") { n = ++rn; rpage[n] = rp; rtext[n] = text; rx0[n] = x0; rx1[n] = x1; ry0[n] = y0; ry1[n] = y1 }
            else { n = ++mn; mpage[n] = mp; mtext[n] = text; mx0[n] = x0; mx1[n] = x1; my0[n] = y0; my1[n] = y1 }
        }
        END {
            if (rn != mn || rn == 0) { printf "the reference has %d words, the moved file %d\n", rn, mn; exit 1 }
            for (i = 1; i <= rn; i++) {
                if (rtext[i] != mtext[i] || rpage[i] != mpage[i]) { printf "word %d: \"%s\" on page %d, then \"%s\" on page %d\n", i, rtext[i], rpage[i], mtext[i], mpage[i]; bad++; continue }
                if (off(mx0[i], rx0[i] * sx + ox) || off(mx1[i], rx1[i] * sx + ox) || off(my0[i], ry0[i] * sy + oy) || off(my1[i], ry1[i] * sy + oy)) {
                    printf "\"%s\" moved from %.3f,%.3f-%.3f,%.3f to %.3f,%.3f-%.3f,%.3f\n", rtext[i], rx0[i], ry0[i], rx1[i], ry1[i], mx0[i], my0[i], mx1[i], my1[i]
                    if (++bad > 20) exit 1
                }
            }
            exit bad > 0
        }'
}

# check_test_sheet PDF ROWS COLS MARGIN_X MARGIN_Y COL_SIZE ROW_SIZE GAP_X GAP_Y
# A one-page US Letter test sheet: every cell's number (1 to ROWS * COLS, in
# page order: column by column) and the cell as ROW,COL counted from 1 inside
# that cell, and the inch marks 1" to 8" along the top ruler and 1" to 10"
# along the left one, beside their ticks and outside every cell (those of the
# left ruler left of the first column).
check_test_sheet() {
    local pdf=$1
    shift
    pdfinfo "$pdf" | grep -q "Page size: *612 x 792 pts (letter)" || fail "$pdf is not US Letter"
    [ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" = 1 ] || fail "$pdf should have one page"
    pdftotext -bbox "$pdf" - | awk -v rows="$1" -v cols="$2" -v mx="$3" -v my="$4" -v cs="$5" -v rs="$6" \
        -v gx="$7" -v gy="$8" '
        function attr(name,   s) { s = $0; sub(".*" name "=\"", "", s); sub("\".*", "", s); return s + 0 }
        /<word / {
            text = $0; sub(/.*">/, "", text); sub(/<\/word>.*/, "", text); gsub(/&quot;/, "\"", text)
            x0 = attr("xMin") / 0.72; x1 = attr("xMax") / 0.72; y0 = attr("yMin") / 0.72; y1 = attr("yMax") / 0.72
            if (text ~ /^[0-9]+"$/) {
                k = text + 0
                if (y0 > 20 && y1 < my && x0 > 100 * k && x0 < 100 * k + 6) top[k]++
                else if (x0 >= 0 && x1 <= mx && y0 > 100 * k && y0 < 100 * k + 6) left[k]++
                else { printf "inch mark %s at %.1f,%.1f-%.1f,%.1f is beside no tick or on a cell\n", text, x0, y0, x1, y1; bad++ }
                next
            }
            if (text ~ /^[0-9]+,[0-9]+$/) {
                split(text, rc, ","); r = rc[1] - 1; c = rc[2] - 1
                cl = mx + c * (cs + gx); ct = my + r * (rs + gy)
                if (r < 0 || r >= rows || c < 0 || c >= cols || x0 < cl || x1 > cl + cs || y0 < ct || y1 > ct + rs) {
                    printf "cell %s at %.1f,%.1f-%.1f,%.1f is not inside its cell\n", text, x0, y0, x1, y1; bad++
                }
                if (named[text]++) { printf "cell %s twice\n", text; bad++ }
                next
            }
            if (text !~ /^[0-9]+$/) { printf "unexpected word \"%s\"\n", text; bad++; next }
            k = text - 1; c = int(k / rows); r = k % rows
            cl = mx + c * (cs + gx); ct = my + r * (rs + gy)
            if (k < 0 || k >= rows * cols || x0 < cl || x1 > cl + cs || y0 < ct || y1 > ct + rs) {
                printf "number %s at %.1f,%.1f-%.1f,%.1f is not inside cell %d,%d\n", text, x0, y0, x1, y1, c, r; bad++
            }
            if (seen[k]++) { printf "number %s twice\n", text; bad++ }
        }
        END {
            for (k = 0; k < rows * cols; k++) if (!(k in seen)) { printf "number %d missing\n", k + 1; bad++ }
            for (k = 0; k < rows * cols; k++) if (!((k % rows + 1) "," (int(k / rows) + 1) in named)) {
                printf "cell %d,%d not named\n", k % rows + 1, int(k / rows) + 1; bad++
            }
            for (k = 1; k <= 8; k++) if (top[k] != 1) { printf "inch mark %d\" of the top ruler missing\n", k; bad++ }
            for (k = 1; k <= 10; k++) if (left[k] != 1) { printf "inch mark %d\" of the left ruler missing\n", k; bad++ }
            exit bad > 0
        }' || fail "$pdf: the test sheet is not as it should be"
}
