#pragma once
// Controls that remember their state and log every operation in one shared list,
// so a test can check the order in which a handler used them.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/shell.h"

namespace zk::fake {

using Log = std::vector<std::string>;

class FakeApp : public Application {
public:
    explicit FakeApp(Log& log) : log_(log) {}
    void SetPointer(Pointer p) override {
        pointer = p;
        log_.push_back("pointer " + std::to_string(static_cast<int>(p)));
    }
    void Beep() override { ++beeps; log_.push_back("beep"); }
    void DoEvents() override { ++events; log_.push_back("doevents"); }
    // The start of a run is not logged, only its end; a test sees it in runs and inRun.
    void BeginRun() override { ++runs; inRun = true; }
    void EndRun() override { inRun = false; log_.push_back("endrun"); }
    // Leaves by exception because the function may not return; a test catches Ended where the
    // program would have stopped.
    [[noreturn]] void End() override { throw Ended{}; }
    struct Ended {};

    Pointer pointer = Pointer::Default;
    int beeps = 0, events = 0, runs = 0;
    bool inRun = false;

private:
    Log& log_;
};

// Visibility that logs itself; mixed into each fake control.
class FakeVisibility {
public:
    FakeVisibility(Log& log, std::string name, bool visible)
        : log_(log), name_(std::move(name)), visible_(visible) {}
    // Logs even when the state does not change, so hiding a hidden control still adds a line.
    void SetVisible(bool v) {
        visible_ = v;
        log_.push_back(name_ + (v ? " show" : " hide"));
    }
    bool Visible() const { return visible_; }

protected:
    Log& log_;
    std::string name_;
    bool visible_;
};

class FakeControl : public Control, public FakeVisibility {
public:
    FakeControl(Log& log, std::string name, bool visible = true)
        : FakeVisibility(log, std::move(name), visible) {}
    // Both bases declare SetVisible and Visible, so these overrides answer for the interface and
    // pass on to the logging base by qualified name.
    void SetVisible(bool v) override { FakeVisibility::SetVisible(v); }
    bool Visible() const override { return FakeVisibility::Visible(); }
};

class FakeLabel : public Label, public FakeVisibility {
public:
    FakeLabel(Log& log, std::string name, bool visible = false, std::uint32_t back = 0)
        : FakeVisibility(log, std::move(name), visible), back_(back) {}
    void SetVisible(bool v) override { FakeVisibility::SetVisible(v); }
    bool Visible() const override { return FakeVisibility::Visible(); }
    void SetCaption(const std::string& c) override {
        caption_ = c;
        log_.push_back(name_ + " caption " + c);
    }
    std::string Caption() const override { return caption_; }
    // Not logged; a test reads the colour back.
    void SetBackColor(std::uint32_t c) override { back_ = c; }
    std::uint32_t BackColor() const override { return back_; }

private:
    std::string caption_;
    std::uint32_t back_;
};

class FakeProgress : public ProgressBar, public FakeVisibility {
public:
    explicit FakeProgress(Log& log) : FakeVisibility(log, "ProgressBar1", false) {}
    void SetVisible(bool v) override { FakeVisibility::SetVisible(v); }
    bool Visible() const override { return FakeVisibility::Visible(); }
    void SetMax(double m) override { max_ = m; log_.push_back("max " + Num(m)); }
    double Max() const override { return max_; }
    void SetValue(double v) override { value_ = v; log_.push_back("value " + Num(v)); }
    double Value() const override { return value_; }

private:
    // Drops the fraction for the log only: 12.9 is logged as 12 while Value() still gives 12.9.
    static std::string Num(double d) { return std::to_string(static_cast<long long>(d)); }
    double max_ = 100, value_ = 0;
};

class FakeDirList : public DirList {
public:
    explicit FakeDirList(Log& log, std::string start) : log_(log), path(std::move(start)) {}
    std::string Path() const override { return path; }
    Outcome SetPath(const std::string& p) override {
        log_.push_back("Dir1 path " + p);
        // The attempt is already logged, but the path stays and no change is raised.
        if (!fault) return fault;
        const bool moved = p != path;
        path = p;
        // Runs after path is set, so the handler reads the new folder. Setting the same path again
        // raises nothing, so a handler that does so does not recurse.
        if (moved && changed) changed();  // the real list raises Change right here
        return Outcome::Ok();
    }
    Log& log_;
    std::string path;
    Outcome fault;
    std::function<void()> changed;
};

class FakeFileList : public FileList {
public:
    explicit FakeFileList(Log& log, std::string start) : log_(log), path(std::move(start)) {}
    std::string Path() const override { return path; }
    Outcome SetPath(const std::string& p) override {
        log_.push_back("File1 path " + p);
        if (!fault) return fault;
        path = p;
        // Dropped even when the path is unchanged.
        selected.clear();
        return Outcome::Ok();
    }
    std::string FileName() const override { return selected; }
    FileId FolderIdentity() const override { return identity; }
    FileId identity;  // zero: the list cannot tell
    bool Choose(const std::string& name) override {
        log_.push_back("File1 choose " + name);
        // The test fills names; SetPath and Refresh leave it alone. An unlisted name keeps the old
        // selection.
        if (std::find(names.begin(), names.end(), name) == names.end()) return false;
        selected = name;
        // Raised even if name was already selected, and after selected is set, so the handler
        // finds it in FileName().
        if (clicked) clicked();  // the real list raises Click right here
        return true;
    }
    void Refresh() override { ++refreshes; log_.push_back("File1 refresh"); }
    Log& log_;
    std::string path, selected;
    std::vector<std::string> names;  // what the list shows
    std::function<void()> clicked;
    Outcome fault;
    int refreshes = 0;
};

class FakeShell : public Shell {
public:
    Outcome DeleteToRecycleBin(Folder& folder, const std::string& name, const FileId&,
                               Disposal& how) override {
        recycled.push_back(folder.Path() + separator + name);
        how = disposal;
        if (!recycles) return Fail(Fault::Other, 1223);
        if (take) take(folder.Path() + separator + name);
        return Outcome::Ok();
    }
    Outcome OpenWebAddress(const std::string& address) override {
        opened.push_back(address);
        return openResult;
    }
    std::vector<std::string> recycled, opened;
    char separator = '\\';
    bool recycles = true;
    Disposal disposal = Disposal::Recycled;
    Outcome openResult;
    // Takes the file away from its folder, as the Recycle Bin does (the rig's files).
    std::function<void(const std::string& path)> take;
};

}  // namespace zk::fake
