#pragma once
#include <gtest/gtest.h>

#include "quTestSupport.h"

class quFrame;
class wxTopLevelWindow;

namespace quTest
{
// The running application's main window (started once per test process by
// the GUI test main, in an empty workspace folder).
quFrame* frame();
// Folder the application was started in (its working directory).
wxString workspace();
// The file that holds the program's settings during the tests.
wxString settingsFile();
// Lets the toolkit handle pending events (layout, repaint, posted events).
void yield();
// Runs the main window's menu command `id`, as choosing it in the menu does.
void command(int id);
// Brings `window` to the front with the keyboard focus, as a click on it
// does, so that keys typed through the display reach it; false when it did
// not become the active window within a few seconds.
bool activate(wxTopLevelWindow* window);
} // namespace quTest
