#pragma once
// Every French text the engine shows in the status label, in one place.

#include <cstdint>
#include <string>

#include "engine/verdict.h"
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
std::string NotRecycled(const std::string& name, const std::string& temporary, Outcome why);
// The file kept growing while it was overwritten: its tail was never reached.
std::string StillGrowing(const std::string& name, const std::string& temporary);
// Emptied and gone, but the old content may still be on the disk.
std::string Elsewhere(const std::string& name, const Verdict& verdict);
// Emptied and gone, but the system does not tell where its old blocks were.
std::string Unknown(const std::string& name);
// The words for a verdict that is not "in place" (Elsewhere or Unknown), with the
// fact that the volume had no Recycle Bin and the file was deleted for good.
std::string Judged(const std::string& name, const Verdict& verdict, bool deletedForGood);
// No Recycle Bin on that volume: the emptied file was deleted.
std::string DeletedForGood(const std::string& name);
// Other names of the same file saw their content emptied too.
std::string SharedNames(const std::string& name, std::uint32_t others);

}  // namespace zk::text
