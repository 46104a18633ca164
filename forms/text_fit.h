#pragma once
// How much room a text takes in a word-wrapped label, without a toolkit: each
// character is given a width at least as large as either build's font draws it
// (both backends' tests check their fonts against it). A text that fits this
// budget fits the label in both builds, since both break lines between words the
// same greedy way and a greedy break needs no more lines with narrower words.

#include <string>
#include <string_view>

namespace zk {

struct TextBudget {
    int width = 0;  // pixels of one line
    int lines = 0;
};

// The status label Label1: its design's width, two lines of its 9.75 pt bold font.
inline constexpr TextBudget kStatusLabel{401, 2};

// The budget of one character (a code point) at the status label's font, in pixels.
int BudgetWidth(char32_t c);
// Of a UTF-8 text.
int BudgetWidth(std::string_view utf8);
// Lines the text takes in the budget's width, broken between words (blanks) as the
// labels break it; a word wider than a line counts as one line more than allowed.
int BudgetLines(std::string_view utf8, const TextBudget& budget);

// The name as one line of a label shows it: control characters (a newline among
// them) and other breaks become "?", so that a name never splits the label.
std::string VisibleName(std::string_view utf8);

// `text` with the first `name` in it shortened in its middle (an ellipsis in place of
// what goes) until the whole fits the budget; the words around it are never cut.
// Unchanged when it fits already, or when the name is not in it.
std::string FitName(const std::string& text, const std::string& name, const TextBudget& budget);

}  // namespace zk
