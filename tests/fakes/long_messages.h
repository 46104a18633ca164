#pragma once
// Every text the engine shows around a file's name, and the longest names a folder
// can hold (255 bytes) of the widest and narrowest kinds: the table both builds'
// label tests go through.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/messages.h"

namespace zk::fake {

inline std::string Repeat(const std::string& unit, std::size_t bytes) {
    std::string s;
    while (s.size() + unit.size() <= bytes) s += unit;
    return s;
}

using MessageOf = std::function<std::string(const std::string& name)>;

inline std::vector<std::pair<std::string, MessageOf>> NameMessages() {
    std::vector<std::pair<std::string, MessageOf>> all;
    for (Fault f : {Fault::NotFound, Fault::Exists, Fault::Denied, Fault::Busy, Fault::NotRegular,
                    Fault::Changed, Fault::NoSpace, Fault::Io, Fault::BadName, Fault::TooLong,
                    Fault::Unavailable, Fault::TooLarge, Fault::ReadOnly, Fault::NotDurable, Fault::Other}) {
        const Outcome o = Fail(f, 2147483647);
        // Appended: GCC 12 warns wrongly of an overlapping copy for " " + to_string().
        std::string n = " ";
        n += std::to_string(static_cast<int>(f));
        all.push_back({"NotDestroyed" + n, [o](const std::string& s) { return text::NotDestroyed(s, o); }});
        all.push_back({"LeftIntact" + n, [o](const std::string& s) { return text::LeftIntact(s, "a32767", o); }});
        all.push_back({"LeftAs" + n, [o](const std::string& s) { return text::LeftAs(s, "a32767", o); }});
        all.push_back({"LeftAs moved" + n, [o](const std::string& s) { return text::LeftAs(s, "", o); }});
        all.push_back({"FlushFailed" + n, [o](const std::string& s) { return text::FlushFailed(s, "a32767", o); }});
        all.push_back({"FlushFailed moved" + n, [o](const std::string& s) { return text::FlushFailed(s, "", o); }});
        all.push_back({"NotRecycled" + n, [o](const std::string& s) { return text::NotRecycled(s, "a32767", o); }});
        all.push_back({"NotRecycled moved" + n, [o](const std::string& s) { return text::NotRecycled(s, "", o); }});
    }
    all.push_back({"NameTaken", [](const std::string& s) { return text::NameTaken(s, "a32767"); }});
    all.push_back({"NotTaken", [](const std::string& s) { return text::NotTaken(s, "a32767"); }});
    all.push_back({"StillGrowing", [](const std::string& s) { return text::StillGrowing(s, "a32767"); }});
    all.push_back({"StillGrowing moved", [](const std::string& s) { return text::StillGrowing(s, ""); }});
    // Refused before anything changes, in an overlay's lower layer (or maybe in one).
    for (int code : {0, 1})
        all.push_back({"NotDestroyed lower layer " + std::to_string(code),
                       [code](const std::string& s) { return text::NotDestroyed(s, Fail(Fault::LowerLayer, code)); }});
    for (Why w : {Why::CopyOnWrite, Why::Shared, Why::Encoded, Why::Journal, Why::Inline, Why::Below,
                  Why::Moved}) {
        const Verdict v{Reach::Elsewhere, w, "bcachefs"};
        const std::string n = std::to_string(static_cast<int>(w));
        all.push_back({"Elsewhere " + n, [v](const std::string& s) { return text::Elsewhere(s, v); }});
        all.push_back({"Judged, deleted for good " + n, [v](const std::string& s) { return text::Judged(s, v, true); }});
    }
    all.push_back({"Unknown", [](const std::string& s) { return text::Unknown(s); }});
    all.push_back({"Judged unknown, deleted for good",
                   [](const std::string& s) { return text::Judged(s, Verdict{Reach::Unknown, Why::None, "xfs"}, true); }});
    for (Disposal d : {Disposal::DeletedForGood, Disposal::TrashRefused})
        all.push_back({"DeletedForGood " + std::to_string(static_cast<int>(d)),
                       [d](const std::string& s) { return text::DeletedForGood(s, d); }});
    all.push_back({"SharedNames", [](const std::string& s) { return text::SharedNames(s, 65000); }});
    all.push_back({"Destroyed", [](const std::string& s) { return s + text::kDestroyed; }});
    all.push_back({"DestroyedElsewhere", [](const std::string& s) { return text::DestroyedElsewhere(s); }});
    return all;
}

// Names of 255 bytes (UTF-8), and a short one.
inline std::vector<std::pair<std::string, std::string>> LongNames() {
    return {
        {"wide letters", Repeat("W", 255)},
        {"narrow letters", Repeat("i", 255)},
        {"accented capitals", Repeat("\xC3\x86", 255)},  // Æ
        {"ideographs", Repeat("\xE4\xB8\xAD", 255)},     // 中
        {"words", Repeat("mot ", 255)},
        {"one long word among short ones", "a " + Repeat("M", 250) + " b"},
        {"short", "rapport.doc"},
    };
}

}  // namespace zk::fake
