#pragma once
#include "model/quProtocol.h"

class plChecklistColumn;
class plRecordEditor;

// The one place where the document and the windows meet as a whole: after
// the document was cleared, loaded or relinked, the windows show it (the
// checklists, the Options page, and after a load the stored notebook page
// and paper). Where a window cannot show a stored value (a count beyond its
// spin's range, a paper name that is not in the list, a page that does not
// exist), the document takes what the window shows, so that what is printed
// and saved is what the user sees. No record is selected afterwards, and the
// editors show none.
void quView_showDocument(quDocChange change);

// The checklists of all five kinds, rebuilt from the record lists (nothing
// selected afterwards).
void quView_refreshChecklists();
// The same when only ticks changed: each kind keeps its selected record.
void quView_refreshTicks();

// The checklist column `column` (0 to 3) and the editor of a kind
// (quKind); null before the window built them.
plChecklistColumn* quView_column(int kind, int column);
plRecordEditor* quView_editor(int kind);
int quView_activeColumn(int kind);
// Makes `column` the kind's active column (highlighting, other selections
// cleared as the checklists do).
void quView_setActiveColumn(int kind, int column);

// One selected record per kind: row `row` of the kind's column `column`
// becomes the kind's selection (-1: none), the column the active one, and
// every editor shows the record selected for its kind.
void quView_selectRecord(int kind, int column, int row);
// Every editor shows the record selected in its kind's active column, or
// none.
void quView_showSelections();
