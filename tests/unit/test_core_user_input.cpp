/*
 * Runs tables of typed text through the parsers for label numbers and cells, and through the
 * functions that write them back as text. A row either names the values expected or a part of the
 * error message. Accepted input is also checked against the writing functions, so that both
 * directions agree on one notation.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/quUserInput.h"
#include "quTestSupport.h"

// What a user types: label numbers, cells, dates.

TEST(UserInput, LabelNumbers)
{
    // A null error marks input that must be accepted. Otherwise it is a fragment that the message
    // has to contain, and the numbers are not compared.
    struct Case { const char* text; int count; std::vector<int> numbers; const char* error; };
    // The order typed is kept, so "7,1-2" gives 7, 1, 2. A number may come up only once, even
    // inside a range: "3-5,4" is refused for its 4. An empty part, as between the commas of
    // "1,,2", is an error and is not skipped.
    const Case cases[] = {
        {"3-5,9", 10, {3, 4, 5, 9}, nullptr},
        {" 2 , 3 ", 10, {2, 3}, nullptr},
        {"7,1-2", 10, {7, 1, 2}, nullptr},
        {"1-10", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, nullptr},
        {"4-4", 10, {4}, nullptr},
        {"0", 10, {}, "there is no label 0"},
        {"9-11", 10, {}, "there is no label 11: the job has labels 1 to 10"},
        {"5-3", 10, {}, "runs backwards"},
        {"3-5,4", 10, {}, "label 4 is named twice"},
        {"a", 10, {}, "\"a\" is not a label number"},
        {"", 10, {}, "no label numbers"},
        {"3-", 10, {}, "\"3-\" is not"},
        {"1,,2", 10, {}, "\"\" is not"},
        {"-2", 10, {}, "\"-2\" is not"},
        {"99999999999", 10, {}, "is not"},
    };
    for (const Case& c : cases)
    {
        std::vector<int> numbers;
        wxString error;
        const bool ok = quInput_labelNumbers(c.text, c.count, numbers, error);
        EXPECT_EQ(ok, c.error == nullptr) << c.text << ": " << error;
        if (c.error)
        {
            EXPECT_NE(error.Find(c.error), wxNOT_FOUND) << c.text << ": " << error;
        }
        else
        {
            EXPECT_EQ(numbers, c.numbers) << c.text;
        }
    }
}

// Numbers written back as text read back as the same numbers.
TEST(UserInput, LabelNumbersAsText)
{
    struct Case { std::vector<int> numbers; const char* text; };
    // Only rising neighbours join into a range and nothing is sorted: 5, 6, 3, 4 becomes
    // "5-6,3-4", while 2, 4, 6 stays single.
    const Case cases[] = {
        {{3, 4, 5, 9}, "3-5,9"}, {{1}, "1"}, {{7, 1, 2}, "7,1-2"}, {{2, 4, 6}, "2,4,6"}, {{}, ""},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1-10"}, {{5, 6, 3, 4}, "5-6,3-4"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(quInput_labelNumbersText(c.numbers), c.text);
        std::vector<int> back;
        wxString error;
        // An empty list is written as "", which the parser refuses with "no label numbers", so it
        // has no way back.
        if (!c.numbers.empty())
        {
            ASSERT_TRUE(quInput_labelNumbers(c.text, 10, back, error)) << error;
            EXPECT_EQ(back, c.numbers) << c.text;
        }
    }
}

// A cell is written from 1, as the user counts, and kept from 0.
TEST(UserInput, CellsCountFromOne)
{
    struct Case { const char* text; int row; int col; const char* error; };
    const Case cases[] = {
        {"1,2", 0, 1, nullptr},
        {" 20 , 4 ", 19, 3, nullptr},
        {"21,1", 0, 0, "no cell 21,1: its rows are 1 to 20 and its columns 1 to 4"},
        {"1,5", 0, 0, "no cell 1,5"},
        {"0,1", 0, 0, "is not a cell"},
        {"1", 0, 0, "is not a cell"},
        {"-1,1", 0, 0, "is not a cell"},
        {"a,b", 0, 0, "is not a cell"},
        {"1,2,3", 0, 0, "is not a cell"},
    };
    for (const Case& c : cases)
    {
        // Starting at -1, which no accepted cell gives, shows whether the parser really set both
        // values.
        int row = -1, col = -1;
        wxString error;
        // The sheet has 20 rows and 4 columns, so "20,4" is its last cell and is kept as 19, 3.
        const bool ok = quInput_cell(c.text, 20, 4, row, col, error);
        EXPECT_EQ(ok, c.error == nullptr) << c.text << ": " << error;
        if (c.error)
        {
            EXPECT_NE(error.Find(c.error), wxNOT_FOUND) << c.text << ": " << error;
        }
        else
        {
            EXPECT_EQ(std::make_pair(row, col), std::make_pair(c.row, c.col)) << c.text;
            // The text is written without blanks, so they are taken out of the typed form first: "
            // 20 , 4 " becomes "20,4".
            wxString written = c.text;
            written.Replace(" ", "");
            EXPECT_EQ(quInput_cellText(row, col), written);
        }
    }
    // Without a sheet to check against, any cell from 1,1 on.
    int row = 0, col = 0;
    wxString error;
    EXPECT_TRUE(quInput_cell("300,40", 0, 0, row, col, error));
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(299, 39));
    EXPECT_EQ(quInput_cellText(299, 39), "300,40");
}
