// Every status text with the longest names a folder can hold: it fits the status
// label's two lines, its words whole, the name shortened in its middle; a name's
// control characters never break a line.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "forms/text_fit.h"
#include "main_window/form1.h"

namespace zk {
namespace {

std::string Repeat(const std::string& unit, std::size_t bytes) {
    std::string s;
    while (s.size() + unit.size() <= bytes) s += unit;
    return s;
}

// The engine's texts, each built around a name.
std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>> Messages() {
    std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>> all;
    for (Fault f : {Fault::NotFound, Fault::Exists, Fault::Denied, Fault::Busy, Fault::NotRegular,
                    Fault::Changed, Fault::NoSpace, Fault::Io, Fault::BadName, Fault::TooLong,
                    Fault::Unavailable, Fault::TooLarge, Fault::ReadOnly, Fault::NotDurable, Fault::Other}) {
        const Outcome o = Fail(f, 2147483647);
        const std::string n = std::to_string(static_cast<int>(f));
        all.push_back({"NotDestroyed " + n, [o](const std::string& s) { return text::NotDestroyed(s, o); }});
        all.push_back({"LeftIntact " + n, [o](const std::string& s) { return text::LeftIntact(s, "a32767", o); }});
        all.push_back({"LeftAs " + n, [o](const std::string& s) { return text::LeftAs(s, "a32767", o); }});
        all.push_back({"LeftAs moved " + n, [o](const std::string& s) { return text::LeftAs(s, "", o); }});
        all.push_back({"FlushFailed " + n, [o](const std::string& s) { return text::FlushFailed(s, "a32767", o); }});
        all.push_back({"NotRecycled " + n, [o](const std::string& s) { return text::NotRecycled(s, "a32767", o); }});
        all.push_back({"NotRecycled moved " + n, [o](const std::string& s) { return text::NotRecycled(s, "", o); }});
    }
    all.push_back({"NameTaken", [](const std::string& s) { return text::NameTaken(s, "a32767"); }});
    all.push_back({"NotTaken", [](const std::string& s) { return text::NotTaken(s, "a32767"); }});
    all.push_back({"StillGrowing", [](const std::string& s) { return text::StillGrowing(s, "a32767"); }});
    for (Why w : {Why::CopyOnWrite, Why::Shared, Why::Encoded, Why::Journal, Why::Inline, Why::Moved}) {
        const Verdict v{Reach::Elsewhere, w, "bcachefs"};
        all.push_back({"Elsewhere " + std::to_string(static_cast<int>(w)),
                       [v](const std::string& s) { return text::Elsewhere(s, v); }});
    }
    for (Disposal d : {Disposal::DeletedForGood, Disposal::TrashRefused})
        all.push_back({"DeletedForGood " + std::to_string(static_cast<int>(d)),
                       [d](const std::string& s) { return text::DeletedForGood(s, d); }});
    all.push_back({"SharedNames", [](const std::string& s) { return text::SharedNames(s, 65000); }});
    all.push_back({"Destroyed", [](const std::string& s) { return s + text::kDestroyed; }});
    return all;
}

TEST(TextFit, TheBudgetIsTheStatusLabelOfTheDesign) {
    const ControlDesign& label = *Form1Design().Find("Label1");
    EXPECT_EQ(Px(label.left + label.width) - Px(label.left), kStatusLabel.width);
    EXPECT_TRUE(label.wordWrap);
}

TEST(TextFit, EveryMessageFitsWithALongNameAndKeepsItsWords) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"wide letters", Repeat("W", 255)},
        {"narrow letters", Repeat("i", 255)},
        {"accented letters", Repeat("é", 255)},
        {"ideographs", Repeat("中", 255)},
        {"words", Repeat("mot ", 255)},
        {"one long word among short ones", "a " + Repeat("M", 250) + " b"},
        {"short", "rapport.doc"},
    };
    for (const auto& [kind, name] : names) {
        for (const auto& [what, make] : Messages()) {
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
    const TextBudget b{50, 2};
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
    };
    for (const auto& c : cases) EXPECT_EQ(BudgetLines(c.text, b), c.lines) << c.text;
}

}  // namespace
}  // namespace zk
