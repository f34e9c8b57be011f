#include <gtest/gtest.h>
#include <wx/init.h>

#include "quTestSupport.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer toolkit;
    quTest::installAssertHandler();
    return RUN_ALL_TESTS();
}
