#pragma once
#include <functional>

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
// Handles events until `done` holds, at most `milliseconds` (a bound far
// above what any machine needs: the wait ends as soon as it holds); whether
// it held. Tests wait for the state they need this way, never for a time.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 30000);
// Handles events until the toolkit has none waiting (layout and repaint
// done), at most `milliseconds`; whether it got there.
bool settle(int milliseconds = 30000);
// After a change of the main window's size: handles events until the
// display server's answer has come and the window is laid out at its new
// size (its sizer spans its client area), then settles.
bool settleLayout(int milliseconds = 30000);
// Runs the main window's menu command `id`, as choosing it in the menu does.
void command(int id);
// Brings `window` to the front with the keyboard focus, as a click on it
// does, so that keys typed through the display reach it; false when it did
// not become the active window within a few seconds.
bool activate(wxTopLevelWindow* window);
} // namespace quTest
