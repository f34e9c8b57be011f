/*
 * Tests sample IDs on fresh output of make() instead of fixed samples. The first test damages each
 * ID one character or one swap at a time and expects shapeOf() to blame the check character, not
 * the form. The second checks that IDs do not repeat and that normalize() undoes grouping and
 * lower case.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/quSampleId.h"

using quSampleId::Shape;

// Every single wrong character and every swap of two different neighbours
// of a set of IDs is caught by the check character.
TEST(SampleId, CheckCatchesEverySubstitutionAndNeighbourSwap)
{
    const std::string alphabet = quSampleId::ALPHABET;
    ASSERT_EQ(alphabet.size(), 32u);
    for (char lookAlike : {'0', 'O', '1', 'I'})
        EXPECT_EQ(alphabet.find(lookAlike), std::string::npos) << lookAlike;
    int substitutions = 0, swaps = 0;
    for (int n = 0; n < 300; ++n)
    {
        const std::string id = quSampleId::make();
        ASSERT_EQ(id.size(), static_cast<size_t>(quSampleId::LENGTH));
        // The damaged variants prove something only if the ID they start from is valid, so the
        // test stops here otherwise.
        ASSERT_EQ(quSampleId::shapeOf(id), Shape::VALID) << id;
        for (size_t i = 0; i < id.size(); ++i)
            for (char c : alphabet)
            {
                if (c == id[i])
                    continue;
                std::string wrong = id;
                wrong[i] = c;
                EXPECT_EQ(quSampleId::shapeOf(wrong), Shape::WRONG_CHECK) << id << " as " << wrong;
                ++substitutions;
            }
        for (size_t i = 0; i + 1 < id.size(); ++i)
        {
            // Swapping two equal neighbours gives the same, still valid ID.
            if (id[i] == id[i + 1])
                continue;
            std::string swapped = id;
            std::swap(swapped[i], swapped[i + 1]);
            EXPECT_EQ(quSampleId::shapeOf(swapped), Shape::WRONG_CHECK) << id << " as " << swapped;
            ++swaps;
        }
    }
    // 11 positions with 31 other characters each, over 300 IDs, make 102300, which proves that no
    // loop ran short.
    EXPECT_EQ(substitutions, 300 * 11 * 31);
    EXPECT_GT(swaps, 300 * 9);
}

TEST(SampleId, IdsAreNewEachTimeAndReadAsPeopleWriteThem)
{
    std::set<std::string> seen;
    for (int n = 0; n < 2000; ++n)
        EXPECT_TRUE(seen.insert(quSampleId::make()).second);
    const std::string id = *seen.begin();
    // Groups of 4, 4 and 3 characters, as in "ABCD EFGH-JKM".
    const wxString grouped = wxString(id.substr(0, 4)) + " " + id.substr(4, 4) + "-" + id.substr(8);
    EXPECT_EQ(quSampleId::normalize(grouped), id);
    EXPECT_EQ(quSampleId::normalize(wxString(id).Lower()), id);
    EXPECT_EQ(quSampleId::shapeOf(wxString(id).Lower()), Shape::VALID);
    struct Case { const char* text; Shape shape; };
    // The last two rows have the right length of 11, so only their final character can refuse
    // them.
    const Case cases[] = {
        {"", Shape::NOT_AN_ID},
        {"ABC", Shape::NOT_AN_ID},
        {"ABCDEFGHJKLM", Shape::NOT_AN_ID}, // 12 characters
        {"ABCDEFGHJK0", Shape::NOT_AN_ID},  // a zero is not of the alphabet
        {"ABCDEFGHJKI", Shape::NOT_AN_ID},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quSampleId::shapeOf(c.text), c.shape) << c.text;
}
