#include "main_window/form1.h"

#include <array>

#include "engine/messages.h"

namespace zk {

namespace {

constexpr const char* kDriveUnavailable = "périphérique non disponible";
constexpr const char* kFolderUnavailable = "dossier inaccessible";

constexpr const char* kStartMissing = "Le chemin donné au démarrage est introuvable";
constexpr const char* kStartRefused = "Le chemin donné au démarrage est inaccessible : ";
constexpr const char* kStartSpecial =
    "Le chemin donné au démarrage n'est ni un dossier ni un fichier ordinaire";
constexpr const char* kStartLink =
    "Le chemin donné au démarrage est un lien : choisissez le fichier lui-même";
constexpr const char* kStartAmbiguous =
    "Plusieurs fichiers portent ce nom, aux majuscules près : choisissez-le dans la liste";
constexpr const char* kCurrentUnlisted = "Le dossier courant ne peut pas être lu : ";
constexpr const char* kNoCurrent = "Le dossier courant est introuvable ou trop profond";
constexpr const char* kStartSeveral = "Zerkane détruit un seul fichier à la fois : choisissez-en un";
constexpr const char* kStartNotListed = "Ce fichier est caché : il n'est pas dans la liste";

using B = Binding<Form1>;

// The size is written out, so a new row needs a higher count to compile. The hover pictures have
// Click rows but no MouseMove rows: moving over one changes nothing, and it stays in view until
// the pointer reaches the bare form.
constexpr std::array<B, 13> kBindings = {{
    {"Form1", Event::MouseDown, [](Form1& f, const MouseArgs& a) { f.Form_MouseDown(a); }},
    {"Form1", Event::MouseMove, [](Form1& f, const MouseArgs&) { f.Form_MouseMove(); }},
    {"Drive1", Event::Change, [](Form1& f, const MouseArgs&) { f.Drive1_Change(); }},
    {"Dir1", Event::Change, [](Form1& f, const MouseArgs&) { f.Dir1_Change(); }},
    {"File1", Event::Click, [](Form1& f, const MouseArgs&) { f.File1_Click(); }},
    {"ImAlire1", Event::MouseMove, [](Form1& f, const MouseArgs&) { f.ImAlire1_MouseMove(); }},
    {"ImaDetruit1", Event::MouseMove, [](Form1& f, const MouseArgs&) { f.ImaDetruit1_MouseMove(); }},
    {"Imquit1", Event::MouseMove, [](Form1& f, const MouseArgs&) { f.Imquit1_MouseMove(); }},
    {"ImAlire2", Event::Click, [](Form1& f, const MouseArgs&) { f.ImAlire2_Click(); }},
    {"ImaDetruit2", Event::Click, [](Form1& f, const MouseArgs&) { f.ImaDetruit2_Click(); }},
    {"Imquit2", Event::Click, [](Form1& f, const MouseArgs&) { f.Imquit2_Click(); }},
    {"CmdOUI", Event::Click, [](Form1& f, const MouseArgs&) { f.CmdOUI_Click(); }},
    {"Command1", Event::Click, [](Form1& f, const MouseArgs&) { f.Command1_Click(); }},
}};

}  // namespace

Form1Controls BindForm1(ControlLookup& form, Application& app, WindowPlacement& placement) {
    // The members are references, so the controls, the application and the placement must outlive
    // the Form1 built on them.
    return Form1Controls{.app = app,
                         .Drive1 = DriveListNamed(form, "Drive1"),
                         .Dir1 = DirListNamed(form, "Dir1"),
                         .File1 = FileListNamed(form, "File1"),
                         .ProgressBar1 = ProgressBarNamed(form, "ProgressBar1"),
                         .Label1 = LabelNamed(form, "Label1"),
                         .Frame1 = ControlNamed(form, "Frame1"),
                         .ImAlire1 = ControlNamed(form, "ImAlire1"),
                         .ImaDetruit1 = ControlNamed(form, "ImaDetruit1"),
                         .Imquit1 = ControlNamed(form, "Imquit1"),
                         .placement = placement};
}

bool Form1::Dispatch(std::string_view control, Event event, const MouseArgs& args) {
    // The zk:: is needed: inside the class, the member Dispatch hides the free function of the
    // same name.
    return zk::Dispatch(std::span<const B>(kBindings), *this, control, event, args);
}

void Form1::Report(const char* message) {
    c_.app.Beep();
    c_.Label1.SetVisible(true);
    c_.Label1.SetCaption(message);
}

void Form1::Drive1_Change() {
    // Cleared before SetPath, which can run Dir1_Change; a failure left from an earlier change
    // would otherwise be taken for this one.
    folderFailed_ = false;
    if (!c_.Dir1.SetPath(c_.Drive1.Drive())) return Report(kDriveUnavailable);
    // The folder change inside has said why it could not follow; keep its message.
    if (folderFailed_) return;
    c_.Label1.SetVisible(false);
    c_.Label1.SetCaption("");
}

void Form1::Dir1_Change() {
    // Without this return, the change raised by putting Dir1 back would succeed and wipe the
    // message that was just reported.
    if (reverting_) return;
    const std::string path = c_.Dir1.Path();
    // File1 is moved first, and the module's state changes after it has followed; on failure the
    // state still describes the previous folder.
    if (!c_.File1.SetPath(path)) {
        folderFailed_ = true;
        Report(kFolderUnavailable);
        // The user reads the chosen file's folder off Dir1: the two lists must
        // show one folder, so Dir1 goes back to the folder File1 kept.
        const std::string previous = c_.File1.Path();
        if (previous != path) {
            reverting_ = true;
            (void)c_.Dir1.SetPath(previous);
            reverting_ = false;
        }
        return;
    }
    module.state.CurrentFolder = c_.File1.Path();
    module.Forget();
    c_.Label1.SetVisible(false);
    c_.Label1.SetCaption("");
}

void Form1::Dir1_Open(const std::string& path) {
    // Covers a folder that Dir1 itself cannot enter. If Dir1 enters it but File1 cannot follow,
    // Dir1_Change does the reporting.
    if (!c_.Dir1.SetPath(path)) Report(kFolderUnavailable);
}

void Form1::File1_Click() {
    module.state.SelectedFileName = c_.File1.FileName();
    module.Choose(c_.File1.Path(), module.state.SelectedFileName, c_.File1.FolderIdentity());
    c_.Label1.SetVisible(false);
    c_.Label1.SetCaption("");
}

void Form1::Open(const StartPath& start) {
    using K = StartPath::Kind;
    switch (start.kind) {
    case K::None: return;
    case K::Missing: return Report(kStartMissing);
    case K::Refused: return Report((kStartRefused + text::Cause(start.why)).c_str());
    case K::Special: return Report(kStartSpecial);
    case K::Link: return Report(kStartLink);
    case K::Unlisted: return Report((kCurrentUnlisted + text::Cause(start.why)).c_str());
    case K::NoCurrent: return Report(kNoCurrent);
    case K::Several: return Report(kStartSeveral);
    case K::Folder:
    case K::File:
    case K::Ambiguous: break;
    }
    folderFailed_ = false;
    Dir1_Change();
    if (folderFailed_) return;
    if (start.kind == K::Ambiguous) return Report(kStartAmbiguous);
    if (start.kind != K::File) return;
    if (!c_.File1.Choose(start.name)) Report(kStartNotListed);
}

void Form1::Form_MouseMove() {
    // The pointer is on the bare form, so the resting pictures come back and cover their hover
    // pictures.
    c_.ImAlire1.SetVisible(true);
    c_.Imquit1.SetVisible(true);
    c_.ImaDetruit1.SetVisible(true);
}

void Form1::Form_MouseDown(const MouseArgs& args) {
    if (args.button != kLeftButton) return;
    c_.placement.MakeTopmost();
    // The press gave the mouse to the form, so it is let go before the window move takes over the
    // pointer.
    c_.placement.ReleaseCapture();
    c_.placement.StartMove();
}

// Hiding the resting picture uncovers ImAlire2 in the same rectangle, which then takes the pointer
// and the click.
void Form1::ImAlire1_MouseMove() { c_.ImAlire1.SetVisible(false); }

void Form1::ImaDetruit1_MouseMove() {
    c_.ImaDetruit1.SetVisible(false);
    c_.Label1.SetVisible(false);
}

void Form1::Imquit1_MouseMove() { c_.Imquit1.SetVisible(false); }

void Form1::ImAlire2_Click() { about_.Show(); }

void Form1::ImaDetruit2_Click() {
    // Showing the panel does not wait for an answer: that arrives later as a click on CmdOUI or
    // Command1.
    if (!c_.File1.FileName().empty()) return c_.Frame1.SetVisible(true);
    Report(text::kChooseFile);
}

void Form1::Imquit2_Click() { c_.app.End(); }

void Form1::CmdOUI_Click() {
    c_.Frame1.SetVisible(false);
    // Lets the hidden panel disappear from the screen before the work starts, since it covers the
    // progress bar's place. Other handlers may run in here, so the selection is tested after this
    // call and not before.
    c_.app.DoEvents();
    // The panel may have stayed open while the folder changed: the selection that
    // counts is the one the destruction is about to read.
    if (c_.File1.FileName().empty()) return Report(text::kChooseFile);
    module.DestroySelectedFile();
}

void Form1::Command1_Click() { c_.Frame1.SetVisible(false); }

}  // namespace zk
