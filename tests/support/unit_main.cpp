#include <gtest/gtest.h>
#include <wx/init.h>

#include "quTestSupport.h"

// Fontconfig keeps what it reads about the fonts until the process ends; the
// PDF export tests lay out text with pango, which loads it. The leak checker
// of the sanitizer build is not to count those caches.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer toolkit;
    quTest::installAssertHandler();
    return RUN_ALL_TESTS();
}
