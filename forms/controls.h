#pragma once
// The run-time half of a built window's controls that no toolkit changes: what a
// windowless control holds, what the drive, folder and file lists do over the shared
// models, which controls take the focus and in what order, and the lists' row sizes.
// A backend derives its controls from these, draws them, and reports what the user
// did; the fault matrix derives headless ones and runs the same rules.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/design.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "platform/forms.h"

namespace zk {

// What a built window does for the controls it holds.
class ControlHost {
public:
    // The lists read their folders through it: one read per change.
    virtual SharedListing& Listing() = 0;
    // A windowless control looks otherwise: its container paints it again.
    virtual void Invalidate(const ControlDesign& control) = 0;
    // An event of a control, for the window's handlers.
    virtual void Raise(std::string_view control, Event event) = 0;
    // The user opened a folder in a folder list (double-click or Enter).
    virtual void OpenFolder(std::string_view control, const std::string& path) = 0;

protected:
    ~ControlHost() = default;
};

// A label, picture, line or shape: its visibility, caption and back colour, from the
// design at first. The container paints it again only when a value really changes,
// and a hidden control's caption or colour not even then.
class WindowlessControl : public Label {
public:
    WindowlessControl(ControlHost& host, const ControlDesign& design);

    void SetVisible(bool visible) override;
    bool Visible() const override { return visible_; }
    void SetCaption(const std::string& caption) override;
    std::string Caption() const override { return caption_; }
    void SetBackColor(std::uint32_t color) override;
    std::uint32_t BackColor() const override { return back_; }
    const ControlDesign& Design() const { return design_; }

private:
    ControlHost& host_;
    const ControlDesign& design_;
    bool visible_;
    std::string caption_;
    std::uint32_t back_;
};

// The drive list: the system's volumes, the one that holds the current folder chosen
// at start. Change is raised when the user chooses another drive.
class DriveListControl : public DriveList {
public:
    std::string Drive() const override;
    const std::vector<DriveItem>& Items() const { return items_; }
    int Chosen() const { return chosen_; }  // -1: none

protected:
    DriveListControl(ControlHost& host, const ControlDesign& design);
    // Reads the drives; called once the view exists.
    void Start();
    // The user chose a row, by mouse or keyboard.
    void UserChose(int row);
    // The view shows Items(), Chosen() as the field's.
    virtual void ShowDrives() = 0;

private:
    ControlHost& host_;
    std::string_view name_;
    std::vector<DriveItem> items_;
    int chosen_ = -1;
};

// The folder list over DirModel. Opening a row is the handlers' business (OpenFolder);
// a new path raises Change, with the list already showing it.
class DirListControl : public DirList {
public:
    std::string Path() const override { return model_.Path(); }
    Outcome SetPath(const std::string& path) override;
    const DirModel& Model() const { return model_; }

protected:
    DirListControl(ControlHost& host, const ControlDesign& design);
    // Opens the start folder, which raises no Change; called once the view exists.
    void Start(const std::string& folder);
    // The user opened a row (double-click, Enter); -1 or past the end: none.
    void UserOpened(int row);
    // The view shows Model().Items(), Model().CurrentIndex() highlighted and in sight.
    virtual void ShowFolders() = 0;

private:
    ControlHost& host_;
    std::string_view name_;
    DirModel model_;
};

// The file list over FileModel: one file selected at a time; Click is raised for the
// user's choice and for Choose, never while the list is being filled.
class FileListControl : public FileList {
public:
    std::string Path() const override { return model_.Path(); }
    Outcome SetPath(const std::string& path) override;
    std::string FileName() const override { return model_.FileName(); }
    FileId FolderIdentity() const override { return model_.Identity(); }
    bool Choose(const std::string& name) override;
    void Refresh() override;
    const FileModel& Model() const { return model_; }

protected:
    // What a read left for the view to show.
    enum class Read : std::uint8_t {
        Failed,     // nothing read: the names are as they were
        Again,      // the same folder read again: the view keeps its place
        NewFolder,  // another folder: shown from its first name
    };

    FileListControl(ControlHost& host, const ControlDesign& design);
    // Opens the start folder; called once the view exists.
    void Start(const std::string& folder);
    // The user selected a row, by mouse or keyboard; -1: none. Ignored while the list
    // is filled, since a view may report its own highlight as a selection.
    void UserSelected(int row);

    // The model is about to read (the names change from here), then it has read: the
    // view shows Model().Names() with Model().Selected() highlighted (-1: none).
    virtual void BeforeRead() {}
    virtual void AfterRead(Read read) = 0;
    // Choose's row: highlighted and brought into sight.
    virtual void ShowChosen(int row) = 0;

private:
    template <class ReadFn>
    Outcome Fill(ReadFn read, bool newFolder);

    ControlHost& host_;
    std::string_view name_;
    FileModel model_;
    bool filling_ = false;
};

// Lists and buttons take the focus; labels, pictures, lines, shapes, panels and the
// progress bar do not.
bool TakesFocus(Kind kind);
// The controls that take the focus, by their tab index; equal ones in design order.
std::vector<const ControlDesign*> TabOrder(const FormDesign& design);

// The lists' rows, in pixels, alike in both builds.
inline constexpr int kFolderRowHeight = 16;  // room for the folder pictures
inline constexpr int kFileRowHeight = 13;    // one line of the 8.25 pt font
inline constexpr int kDriveRowHeight = 16;
inline constexpr int kFolderIndent = 8;      // per level of the folder tree
inline constexpr int kDriveTextLeft = 22;    // a drive's name, right of its picture
int ListRowHeight(Kind kind);

}  // namespace zk
