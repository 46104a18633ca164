// Every status text with the longest names a folder can hold: it fits the status
// label's two lines, its words whole, the name shortened in its middle; a name's
// control characters never break a line.

#include <gtest/gtest.h>

#include <string>

#include "engine/messages.h"
#include "forms/text_fit.h"
#include "main_window/form1.h"
#include "tests/fakes/long_messages.h"

namespace zk {
namespace {

TEST(TextFit, TheBudgetIsTheStatusLabelOfTheDesign) {
    const ControlDesign& label = *Form1Design().Find("Label1");
    EXPECT_EQ(Px(label.left + label.width) - Px(label.left), kStatusLabel.width);
    EXPECT_TRUE(label.wordWrap);
}

TEST(TextFit, EveryMessageFitsWithALongNameAndKeepsItsWords) {
    for (const auto& [kind, name] : fake::LongNames()) {
        for (const auto& [what, make] : fake::NameMessages()) {
            SCOPED_TRACE(kind + ", " + what);
            const std::string full = make(name);
            const std::size_t at = full.find(name);
            ASSERT_NE(at, std::string::npos);
            const std::string before = full.substr(0, at), after = full.substr(at + name.size());
            const std::string fitted = FitName(full, name, kStatusLabel);
            EXPECT_LE(BudgetLines(fitted, kStatusLabel), kStatusLabel.lines) << fitted;
            EXPECT_TRUE(fitted.starts_with(before) && fitted.ends_with(after)) << fitted;
            if (fitted != full) {
                // The middle gives way: what stays of the name is its start and its end.
                const std::string kept = fitted.substr(before.size(), fitted.size() - before.size() - after.size());
                const std::size_t dots = kept.find("\xE2\x80\xA6");
                ASSERT_NE(dots, std::string::npos) << kept;
                EXPECT_TRUE(name.starts_with(kept.substr(0, dots))) << kept;
                EXPECT_TRUE(name.ends_with(kept.substr(dots + 3))) << kept;
                EXPECT_GT(kept.size(), 3u) << "nothing left of the name: " << fitted;
            }
        }
    }
    // A short name in a short text is left alone.
    EXPECT_EQ(FitName("rapport.doc a été détruit", "rapport.doc", kStatusLabel), "rapport.doc a été détruit");
}

TEST(TextFit, ControlCharactersInANameAreShownAsMarks) {
    const struct {
        std::string name, shown;
    } cases[] = {
        {"ligne\nsuite", "ligne?suite"},
        {"retour\r\tet\x7f", "retour??et?"},
        {"sauts\u2028\u2029", "sauts??"},
        {"c1\u0085", "c1?"},
        {"été.txt", "été.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VisibleName(c.name), c.shown);
        EXPECT_EQ(BudgetLines(text::NotDestroyed(VisibleName(c.name), Fail(Fault::Io)), kStatusLabel), 1);
    }
}

TEST(TextFit, LinesAreCountedAsTheLabelsBreakThem) {
    const TextBudget b{54, 2};  // 50 px, and a blank to spare
    const struct {
        const char* text;
        int lines;
    } cases[] = {
        {"", 1},
        {"aaaaaaa", 1},             // 49 px
        {"aaaaa aaaaa", 2},         // a blank and the next word pass 50 px
        {"aaaaaaaa", 3},            // one word wider than a line: clipped
        {"aa\naa", 2},              // a line end
        {"          aaaaa", 2},     // the opening blanks stay on the first line
        {"aaa aa", 1},              // 21 + 4 + 14
        {"aaaaa ; a", 2},           // ";" stays with "aaaaa": 35 + 4 + 4 wide, then "a"
        {"aaaaaaa ;", 3},           // and makes one piece too wide for a line
    };
    for (const auto& c : cases) EXPECT_EQ(BudgetLines(c.text, b), c.lines) << c.text;
}

}  // namespace
}  // namespace zk
