// Test main for the start tests: the tests start the application themselves,
// each start in a child process, so nothing of the toolkit is started here.
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
