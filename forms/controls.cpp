/*
 * Keeps the state of the controls and decides when the window repaints or hears an event. User
 * actions come in through UserChose, UserOpened and UserSelected, which update the control before
 * calling the host, so a handler reads the new value. Drawing goes out through the virtual Show
 * and Read hooks of the derived classes. Start must come before user input, since it fills the
 * lists.
 */
#include "forms/controls.h"

#include <algorithm>
#include <cstddef>

namespace zk {

// ---- windowless controls ----

WindowlessControl::WindowlessControl(ControlHost& host, const ControlDesign& design)
    : host_(host),
      design_(design),
      visible_(design.visible),
      caption_(design.text),
      back_(design.backColor) {}

void WindowlessControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // Repainted both ways: hiding must also clear what was drawn.
    host_.Invalidate(design_);
}

void WindowlessControl::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    // A hidden control still stores the caption; SetVisible(true) repaints with it later.
    if (visible_) host_.Invalidate(design_);
}

void WindowlessControl::SetBackColor(std::uint32_t color) {
    if (color == back_) return;
    back_ = color;
    if (visible_) host_.Invalidate(design_);
}

// ---- drive list ----

DriveListControl::DriveListControl(ControlHost& host, const ControlDesign& design)
    : host_(host), name_(design.name) {}

void DriveListControl::Start() {
    Folders& folders = host_.Listing();
    const std::vector<Volume> volumes = folders.Volumes();
    // Items and chosen row come from the same reading of the volumes, so they describe the same
    // drives.
    items_ = DriveItems(volumes, folders);
    chosen_ = DriveIndex(volumes, folders.CurrentFolder(), folders.Separator());
    ShowDrives();
}

void DriveListControl::UserChose(int row) {
    // Choosing the current row again raises no Change.
    if (row < 0 || row >= static_cast<int>(items_.size()) || row == chosen_) return;
    chosen_ = row;
    host_.Raise(name_, Event::Change);
}

std::string DriveListControl::Drive() const {
    if (chosen_ < 0 || chosen_ >= static_cast<int>(items_.size())) return {};
    return items_[static_cast<std::size_t>(chosen_)].drive;
}

// ---- folder list ----

DirListControl::DirListControl(ControlHost& host, const ControlDesign& design)
    : host_(host), name_(design.name), model_(host.Listing()) {}

void DirListControl::Start(const std::string& folder) {
    // If the folder cannot be opened the view is not filled, but the change callback is still
    // installed for later paths.
    if (model_.Open(folder)) ShowFolders();
    // Only the later folders are changes.
    model_.SetOnChange([this] {
        ShowFolders();
        host_.Raise(name_, Event::Change);
    });
}

Outcome DirListControl::SetPath(const std::string& path) {
    // The file list that follows the change reads the folder this list reads.
    const SharedListing::Hold change(host_.Listing());
    const Outcome o = model_.Open(path);
    // The change handler may have moved the list on again: show where it ended.
    if (o) ShowFolders();
    // The outcome is that of the requested path, even when a handler has since moved the list
    // elsewhere.
    return o;
}

void DirListControl::UserOpened(int row) {
    const auto& items = model_.Items();
    if (row < 0 || row >= static_cast<int>(items.size())) return;
    // A copy: opening rebuilds the items.
    const std::string path = items[static_cast<std::size_t>(row)].path;
    host_.OpenFolder(name_, path);
}

// ---- file list ----

FileListControl::FileListControl(ControlHost& host, const ControlDesign& design)
    : host_(host), name_(design.name), model_(host.Listing()) {}

template <class ReadFn>
Outcome FileListControl::Fill(ReadFn read, bool newFolder) {
    // Set around both hooks as well as the read, because refilling a view can make it report
    // selections that UserSelected must drop.
    filling_ = true;
    BeforeRead();
    const Outcome o = read();
    // A failure outranks newFolder, and AfterRead runs even then, so each BeforeRead gets its
    // counterpart.
    AfterRead(!o ? Read::Failed : newFolder ? Read::NewFolder : Read::Again);
    filling_ = false;
    return o;
}

void FileListControl::Start(const std::string& folder) {
    (void)Fill([&] { return model_.Open(folder); }, true);
}

Outcome FileListControl::SetPath(const std::string& path) {
    return Fill([&] { return model_.Open(path); }, true);
}

void FileListControl::Refresh() {
    (void)Fill([&] {
        model_.Refresh();
        // A refresh thus reaches AfterRead as Again, never as Failed.
        return Outcome::Ok();
    }, false);
}

bool FileListControl::Choose(const std::string& name) {
    const std::vector<std::string>& names = model_.Names();
    const auto it = std::find(names.begin(), names.end(), name);
    // An unknown name leaves the selection alone and raises no Click.
    if (it == names.end()) return false;
    const int row = static_cast<int>(it - names.begin());
    // Keeps the view's echo of this highlight from raising a second Click.
    filling_ = true;
    ShowChosen(row);
    filling_ = false;
    // As the user's choice: the handler sees it selected.
    model_.Select(row);
    host_.Raise(name_, Event::Click);
    // Compared after the handlers ran, since they may have changed the selection.
    return model_.FileName() == name;
}

void FileListControl::UserSelected(int row) {
    if (filling_) return;
    model_.Select(row);
    host_.Raise(name_, Event::Click);
}

// ---- focus ----

bool TakesFocus(Kind kind) {
    return kind == Kind::DirList || kind == Kind::DriveList || kind == Kind::FileList ||
           kind == Kind::Button;
}

// The pointers lead into design.controls, so the design must outlive the result.
std::vector<const ControlDesign*> TabOrder(const FormDesign& design) {
    std::vector<const ControlDesign*> order;
    for (const ControlDesign& c : design.controls)
        if (TakesFocus(c.kind)) order.push_back(&c);
    // Stability keeps ties in design order: tab indexes 2, 1, 1 give the second, third, then first
    // control.
    std::stable_sort(order.begin(), order.end(), [](const ControlDesign* a, const ControlDesign* b) {
        return a->tabIndex < b->tabIndex;
    });
    return order;
}

int ListRowHeight(Kind kind) {
    switch (kind) {
        case Kind::DirList: return kFolderRowHeight;
        case Kind::DriveList: return kDriveRowHeight;
        default: return kFileRowHeight;
    }
}

}  // namespace zk
