// The main window as data: a borderless picture window with the three lists, the
// status label, the progress bar, the three two-state commands, the title drawn twice
// and the confirmation panel. Within each container, front to back.

#include "main_window/form1.h"

namespace zk {
namespace {

constexpr std::uint32_t kListBack = 0x00404040;  // dark grey
constexpr std::uint32_t kListText = 0x00FFFFC0;  // light cyan

constexpr ControlDesign kControls[] = {
    // Windowed controls first: they always cover the windowless ones.
    {.name = "Frame1", .kind = Kind::Frame, .container = "Form1",
     .left = 600, .top = 4200, .width = 6015, .height = 975,
     // The blanks push the words right; Line1 and Line2 carry the border under them.
     .text = "                                    ATTENTION ! ", .fontSize = 9.75,
     .foreColor = 0x000000FF, .backColor = 0x00E0E0E0, .visible = false, .tabIndex = 7},
    {.name = "ProgressBar1", .kind = Kind::ProgressBar, .container = "Form1",
     .left = 600, .top = 4200, .width = 6015, .height = 255, .visible = false, .tabIndex = 3,
     .accessibleName = "Destruction en cours"},
    {.name = "File1", .kind = Kind::FileList, .container = "Form1",
     .left = 3480, .top = 1200, .width = 3135, .height = 2820, .fontSize = 8.25,
     .foreColor = kListText, .backColor = kListBack, .cursor = Cursor::Hand, .tabIndex = 2,
     .accessibleName = "Fichiers"},
    {.name = "Drive1", .kind = Kind::DriveList, .container = "Form1",
     .left = 600, .top = 1200, .width = 2655, .height = 315, .fontSize = 8.25,
     .foreColor = kListText, .backColor = kListBack, .cursor = Cursor::Hand, .tabIndex = 1,
     .accessibleName = "Lecteurs"},
    {.name = "Dir1", .kind = Kind::DirList, .container = "Form1",
     .left = 600, .top = 1680, .width = 2655, .height = 2340, .fontSize = 8.25,
     .foreColor = kListText, .backColor = kListBack, .cursor = Cursor::Hand, .tabIndex = 0,
     .accessibleName = "Dossiers"},

    // Two lines of its font fit the height; a third is cut off.
    {.name = "Label1", .kind = Kind::Label, .container = "Form1",
     .left = 600, .top = 4080, .width = 6015, .height = 550, .fontSize = 9.75,
     .foreColor = kListText, .align = Align::Center, .wordWrap = true, .visible = false,
     .tabIndex = 6, .access = Access::Status},
    // The grey copy one pixel right and down of the light one gives the title its edge.
    {.name = "LblTitre2", .kind = Kind::Label, .container = "Form1",
     .left = 1095, .top = 4575, .width = 1935, .height = 555, .text = "Zerkane", .fontSize = 24,
     .foreColor = 0x00808080, .tabIndex = 5, .access = Access::Hidden},
    {.name = "LblTitre1", .kind = Kind::Label, .container = "Form1",
     .left = 1080, .top = 4560, .width = 1815, .height = 615, .text = "Zerkane", .fontSize = 24,
     .foreColor = 0x00E0E0E0, .tabIndex = 4},

    // Each resting picture lies above its hover picture, in the same rectangle.
    {.name = "Imquit1", .kind = Kind::Picture, .container = "Form1",
     .left = 6195, .top = 480, .width = 450, .height = 450, .picture = "quit_rest"},
    {.name = "Imquit2", .kind = Kind::Picture, .container = "Form1",
     .left = 6195, .top = 480, .width = 450, .height = 450, .cursor = Cursor::Hand,
     .picture = "quit_hover", .accessibleName = "Quitter", .access = Access::Command},
    {.name = "ImaDetruit1", .kind = Kind::Picture, .container = "Form1",
     .left = 4305, .top = 4680, .width = 1500, .height = 450, .picture = "destroy_rest"},
    {.name = "ImaDetruit2", .kind = Kind::Picture, .container = "Form1",
     .left = 4305, .top = 4680, .width = 1500, .height = 450, .cursor = Cursor::Hand,
     .picture = "destroy_hover", .accessibleName = "Détruire", .access = Access::Command},
    {.name = "ImAlire1", .kind = Kind::Picture, .container = "Form1",
     .left = 600, .top = 480, .width = 1500, .height = 450, .picture = "about_rest"},
    {.name = "ImAlire2", .kind = Kind::Picture, .container = "Form1",
     .left = 600, .top = 480, .width = 1500, .height = 450, .cursor = Cursor::Hand,
     .picture = "about_hover", .accessibleName = "A lire", .access = Access::Command},

    // The panel's contents, relative to the panel. Neither button is the default or
    // the cancel button: Enter and Esc do not answer the question.
    {.name = "Command1", .kind = Kind::Button, .container = "Frame1",
     .left = 4920, .top = 600, .width = 855, .height = 255, .text = "NON", .fontSize = 9.75,
     .backColor = kSystemFace, .tabIndex = 9},
    {.name = "CmdOUI", .kind = Kind::Button, .container = "Frame1",
     .left = 4920, .top = 240, .width = 855, .height = 255, .text = "OUI", .fontSize = 9.75,
     .backColor = kSystemFace, .tabIndex = 8},
    // Both rules continue the top border under the caption's leading blanks.
    {.name = "Line2", .kind = Kind::Line, .container = "Frame1",
     .left = 120, .top = 130, .x2 = 2165, .y2 = 130, .foreColor = 0x00FFFFFF},
    {.name = "Line1", .kind = Kind::Line, .container = "Frame1",
     .left = 115, .top = 120, .x2 = 2160, .y2 = 120, .foreColor = 0x00C0C0C0},
    {.name = "Label2", .kind = Kind::Label, .container = "Frame1",
     .left = 480, .top = 240, .width = 4455, .height = 615,
     .text = "Etes-vous toujours d'accord pour détruire ce fichier définitivement ?",
     .fontSize = 12, .wordWrap = true, .tabIndex = 10},
};

constexpr FormDesign kForm1{
    .name = "Form1",
    .title = "Form1",  // never drawn: there is no title bar
    .border = Border::None,
    .clientWidth = 7035,
    .clientHeight = 5685,
    .picture = "background",
    .icon = "shredder",
    .accessibleName = "Zerkane",
    .controls = kControls,
};

}  // namespace

const FormDesign& Form1Design() { return kForm1; }

}  // namespace zk
