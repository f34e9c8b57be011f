#pragma once
#include <string>
#include <vector>
#include <wx/string.h>

#include "cli/quCliJob.h"
#include "scan/quSheetCheck.h"

// Printed sheets checked from their scans on the command line, against the
// print history of the working folder:
//   quillon verify [--json] [--calibrate [--apply]] SCAN...
// Each sheet's labels: in their cell, missing, in another cell, not of the
// sheet, read twice; where the codes allow, where the printer put them; with
// --calibrate the printer calibration that puts them where the paper file
// does, and with --apply that calibration written into the paper file.

// Exit status: 0 every sheet holds exactly its job's labels, 1 something
// differs (or no code is on record), 2 bad usage or a scan that cannot be
// read (the reason said), or a calibration that cannot be written.
int quCli_verify(const quCliJobArgs& args, const quCliIo& io = quCliIo());

// One checked sheet as a JSON object (one line, no newline): its job and
// sheet, the IDs of each status, every label with its cells (counted from
// 1) and, where the codes allow a fit, offset_x, offset_y, scale_x, scale_y,
// rotation and residual.
std::string quCli_sheetJson(const wxString& file, const quSheetCheck& sheet);
