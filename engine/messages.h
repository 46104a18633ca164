#pragma once
// Every French text the engine shows in the status label, in one place.

#include <string>

#include "platform/outcome.h"

namespace zk::text {

inline constexpr const char* kDestroyed = " a été détruit";
inline constexpr const char* kChooseFile = "Vous devez choisir un fichier";

// 85 blanks and the words: centred, the text sits on the label's second line.
std::string Running();
std::string Cause(Outcome outcome);

std::string CounterFull();
// Nothing was overwritten; the file keeps (or got back) its own name.
std::string NotDestroyed(const std::string& name, Outcome why);
// Overwriting had begun or the file could not get its name back.
std::string LeftAs(const std::string& name, const std::string& temporary, Outcome why);
std::string FlushFailed(const std::string& name, const std::string& temporary, Outcome why);
std::string NotRecycled(const std::string& name, const std::string& temporary);

}  // namespace zk::text
