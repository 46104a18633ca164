#pragma once
// The controls as the handlers and the engine see them. Each backend (Win32, Qt)
// implements these over its real widgets; the tests implement them over fakes.
// Captions are UTF-8; paths and file names are the system's own bytes.

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/outcome.h"

namespace zk {

enum class Pointer : std::uint8_t { Default = 0, Hourglass = 11 };

class Application {
public:
    virtual ~Application() = default;
    // The pointer over every window of the program.
    virtual void SetPointer(Pointer pointer) = 0;
    virtual void Beep() = 0;
    // One pass over the events already waiting; returns when none is left.
    virtual void DoEvents() = 0;
    // A destruction runs between these two. Meanwhile the signals that would end the
    // program wait for its end, and the windows raise no handler and refuse to
    // close; at its end the pointer and key input that came in during it is dropped
    // (repaints still happen), so that no queued click lands on a list whose rows
    // have moved.
    virtual void BeginRun() = 0;
    virtual void EndRun() = 0;
    // Ends the process at once.
    [[noreturn]] virtual void End() = 0;
};

class Control {
public:
    virtual ~Control() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() const = 0;
};

class Label : public Control {
public:
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetBackColor(std::uint32_t color) = 0;  // 0x00BBGGRR
    virtual std::uint32_t BackColor() const = 0;
};

class ProgressBar : public Control {
public:
    virtual void SetMax(double max) = 0;
    virtual double Max() const = 0;
    // Repaints at a bounded rate, also while the program is busy; then the windows
    // repaint what was exposed and answer the system.
    virtual void SetValue(double value) = 0;
    virtual double Value() const = 0;
};

class DriveList {
public:
    virtual ~DriveList() = default;
    virtual std::string Drive() const = 0;  // the chosen drive, as DirList::SetPath takes it
};

class DirList {
public:
    virtual ~DirList() = default;
    virtual std::string Path() const = 0;
    // Opens the folder (a bare drive opens that drive's folder); raises Change when
    // the path changes. On failure the list keeps its previous folder.
    virtual Outcome SetPath(const std::string& path) = 0;
};

class FileList {
public:
    virtual ~FileList() = default;
    virtual std::string Path() const = 0;
    virtual Outcome SetPath(const std::string& path) = 0;  // shows that folder, none selected
    virtual std::string FileName() const = 0;  // the selected name; empty when none
    // The shown folder's identity from the reading of it that gave the names; all
    // zero when unknown.
    virtual FileId FolderIdentity() const { return {}; }
    // Selects the named file as a user's click would, raising Click; false when the
    // list does not show that name.
    virtual bool Choose(const std::string& name) = 0;
    virtual void Refresh() = 0;                 // reads the folder again
};

}  // namespace zk
