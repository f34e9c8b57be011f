#pragma once
#include "model/quProtocol.h"

// The one place where the document and the windows meet as a whole: after
// the document was cleared, loaded or relinked, the windows show it (the
// checklists, the Options page, and after a load the stored notebook page
// and paper). Where a window cannot show a stored value (a count beyond its
// spin's range, a paper name that is not in the list, a page that does not
// exist), the document takes what the window shows, so that what is printed
// and saved is what the user sees.
void quView_showDocument(quDocChange change);

// The checklists of all five kinds, rebuilt from the record lists.
void quView_refreshChecklists();
