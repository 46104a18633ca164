#include "forms/accessible.h"

namespace zk {

std::string AccessibleName(const ControlDesign& c, const std::string& caption) {
    if (!c.accessibleName.empty()) return std::string(c.accessibleName);
    std::string name;
    bool blank = false;
    for (const char ch : caption) {
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f') {
            blank = !name.empty();
            continue;
        }
        if (blank) name.push_back(' ');
        blank = false;
        name.push_back(ch);
    }
    return name;
}

std::string AccessibleDescription(const ControlDesign& c) {
    const std::string_view tip = c.tooltip;
    const auto first = tip.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(tip.substr(first, tip.find_last_not_of(' ') - first + 1));
}

}  // namespace zk
