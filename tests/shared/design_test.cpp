// The two window designs against the values the windows are drawn from: order,
// geometry, texts to the last blank, fonts, colours, pointers and start states.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "about_window/frm_about.h"
#include "forms/controls.h"
#include "forms/design.h"
#include "main_window/form1.h"

namespace zk {
namespace {

// Characters, not bytes: the texts hold accented letters.
std::size_t Chars(std::string_view utf8) {
    // Counts the bytes that start a UTF-8 character and skips the continuation bytes, which have
    // the form 10xxxxxx. The letter é is C3 A9: C3 masked gives C0 and counts, A9 masked gives 80
    // and does not, so it is one character in two bytes.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// Lists the controls placed directly in the named container, in the design's own order. A control
// inside a nested container appears under that container and not here.
std::vector<std::string_view> Names(const FormDesign& f, std::string_view container) {
    std::vector<std::string_view> names;
    for (const auto& c : f.controls)
        if (c.container == container) names.push_back(c.name);
    return names;
}

// Throws for an unknown name, so that callers can use the reference without a null check. A
// missing control then ends the test at that point instead of crashing it.
const ControlDesign& Get(const FormDesign& f, std::string_view name) {
    const ControlDesign* c = f.Find(name);
    if (!c) throw std::string(name) + " is not in " + std::string(f.name);
    return *c;
}

// Lengths are in twips, 15 to a pixel. Positions count from the corner of the control's container,
// not of the window: the buttons at 240 and 600 lie within the 975 height of Frame1, which itself
// starts at 4200.
struct Geometry {
    std::string_view name;
    Kind kind;
    std::string_view container;
    int left, top, width, height;
};

// The tables fill this by position, so the order of the fields must match the columns named at the
// head of each table. Swapping two fields of the same type, such as fore and back, would compile
// and compare the wrong values.
struct Look {
    std::string_view name;
    std::string_view text;
    double fontSize;
    bool bold;
    std::uint32_t fore, back;
    Align align;
    bool wordWrap;
    Cursor cursor;
    std::string_view picture;
    bool visible;
    int tabIndex;
};

// A line is given by its two end points where other controls have a width and height, so it has
// its own row type and its own check.
struct Line {
    std::string_view name;
    int x1, y1, x2, y2;
    std::uint32_t color;
    int width;
};

// Goes through the expected rows, so a control missing from the design is caught but an extra one
// is not; the order tests catch that by comparing whole name lists and the total count. The checks
// do not stop at the first mismatch, and the trace names the control concerned.
void CheckGeometry(const FormDesign& f, const std::vector<Geometry>& rows) {
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.name));
        const auto& c = Get(f, r.name);
        EXPECT_EQ(c.kind, r.kind);
        EXPECT_EQ(c.container, r.container);
        EXPECT_EQ(c.left, r.left);
        EXPECT_EQ(c.top, r.top);
        EXPECT_EQ(c.width, r.width);
        EXPECT_EQ(c.height, r.height);
    }
}

void CheckLook(const FormDesign& f, const std::vector<Look>& rows) {
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.name));
        const auto& c = Get(f, r.name);
        EXPECT_EQ(c.text, r.text);
        EXPECT_DOUBLE_EQ(c.fontSize, r.fontSize);
        // Rows for controls without text have size 0, and their bold column is only a filler.
        // Comparing it would tie the test to a value that has no effect.
        if (r.fontSize > 0) {
            EXPECT_EQ(c.bold, r.bold);
        }
        EXPECT_EQ(c.foreColor, r.fore);
        EXPECT_EQ(c.backColor, r.back);
        EXPECT_EQ(c.align, r.align);
        EXPECT_EQ(c.wordWrap, r.wordWrap);
        EXPECT_EQ(c.cursor, r.cursor);
        EXPECT_EQ(c.picture, r.picture);
        EXPECT_EQ(c.visible, r.visible);
        EXPECT_EQ(c.tabIndex, r.tabIndex);
    }
}

void CheckLines(const FormDesign& f, const std::vector<Line>& rows) {
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.name));
        const auto& c = Get(f, r.name);
        EXPECT_EQ(c.kind, Kind::Line);
        // The design keeps a line's first point in left and top. The four numbers are compared
        // together so that a failure prints the whole line, and the extra parentheses keep the
        // commas in the braces from splitting the macro's arguments.
        EXPECT_EQ((std::vector{c.left, c.top, c.x2, c.y2}), (std::vector{r.x1, r.y1, r.x2, r.y2}));
        // The colour of a line is held in the field that gives other controls their text colour.
        EXPECT_EQ(c.foreColor, r.color);
        EXPECT_EQ(c.lineWidth, r.width);
    }
}

// One-letter names keep each table row short enough to read as columns. N marks a colour that is
// not set, such as the back of a label that lets the window show through.
constexpr std::uint32_t N = kNoColor, S = kSystemText;
constexpr auto L = Align::Left, C = Align::Center, R = Align::Right;
constexpr auto A = Cursor::Arrow, H = Cursor::Hand;

// ---- Form1 ----

TEST(Form1Design, Window) {
    const FormDesign& f = Form1Design();
    EXPECT_EQ(f.name, "Form1");
    EXPECT_EQ(f.title, "Form1");
    EXPECT_EQ(f.border, Border::None);
    EXPECT_EQ(f.clientWidth, 7035);
    EXPECT_EQ(f.clientHeight, 5685);
    // The size must convert to whole pixels: 7035 / 15 = 469 and 5685 / 15 = 379.
    EXPECT_EQ(Px(f.clientWidth), 469);
    EXPECT_EQ(Px(f.clientHeight), 379);
    EXPECT_EQ(f.left, -1);
    EXPECT_EQ(f.top, -1);
    EXPECT_EQ(f.picture, "background");
    EXPECT_EQ(f.icon, "shredder");
    EXPECT_EQ(f.font, "MS Sans Serif");
}

// The order decides which control covers which. Frame1 and ProgressBar1 share their left, top and
// width, so Frame1 has to come first to lie in front when it is shown. Each picture ending in 1
// likewise precedes its twin ending in 2.
TEST(Form1Design, FrontToBackOrderOfEachContainer) {
    const FormDesign& f = Form1Design();
    EXPECT_EQ(Names(f, "Form1"),
              (std::vector<std::string_view>{"Frame1", "ProgressBar1", "File1", "Drive1", "Dir1",
                                             "Label1", "LblTitre2", "LblTitre1", "Imquit1",
                                             "Imquit2", "ImaDetruit1", "ImaDetruit2", "ImAlire1",
                                             "ImAlire2"}));
    EXPECT_EQ(Names(f, "Frame1"), (std::vector<std::string_view>{"Command1", "CmdOUI", "Line2",
                                                                 "Line1", "Label2"}));
    EXPECT_EQ(f.controls.size(), 19u);  // nothing outside the two containers
}

TEST(Form1Design, Geometry) {
    // The two pictures of a pair have the same rectangle, so showing one in place of the other
    // moves nothing. LblTitre2 stands 15 twips, one pixel, to the right of and below LblTitre1,
    // which makes the two read as one title with an edge.
    CheckGeometry(Form1Design(), {
        {"Frame1", Kind::Frame, "Form1", 600, 4200, 6015, 975},
        {"ProgressBar1", Kind::ProgressBar, "Form1", 600, 4200, 6015, 255},
        {"File1", Kind::FileList, "Form1", 3480, 1200, 3135, 2820},
        {"Drive1", Kind::DriveList, "Form1", 600, 1200, 2655, 315},
        {"Dir1", Kind::DirList, "Form1", 600, 1680, 2655, 2340},
        {"Label1", Kind::Label, "Form1", 600, 4080, 6015, 550},
        {"LblTitre2", Kind::Label, "Form1", 1095, 4575, 1935, 555},
        {"LblTitre1", Kind::Label, "Form1", 1080, 4560, 1815, 615},
        // Pictures are as large as their artwork: 30 x 30 and 100 x 30 pixels.
        {"Imquit1", Kind::Picture, "Form1", 6195, 480, 30 * 15, 30 * 15},
        {"Imquit2", Kind::Picture, "Form1", 6195, 480, 30 * 15, 30 * 15},
        {"ImaDetruit1", Kind::Picture, "Form1", 4305, 4680, 100 * 15, 30 * 15},
        {"ImaDetruit2", Kind::Picture, "Form1", 4305, 4680, 100 * 15, 30 * 15},
        {"ImAlire1", Kind::Picture, "Form1", 600, 480, 100 * 15, 30 * 15},
        {"ImAlire2", Kind::Picture, "Form1", 600, 480, 100 * 15, 30 * 15},
        {"Command1", Kind::Button, "Frame1", 4920, 600, 855, 255},
        {"CmdOUI", Kind::Button, "Frame1", 4920, 240, 855, 255},
        {"Label2", Kind::Label, "Frame1", 480, 240, 4455, 615},
    });
    // Together with the 17 rows above, these two lines account for all 19 controls. They lie 10
    // twips apart, less than a pixel, so the exact values matter: rounding decides the pixel row
    // each falls on.
    CheckLines(Form1Design(), {
        {"Line2", 120, 130, 2165, 130, 0x00FFFFFF, 1},
        {"Line1", 115, 120, 2160, 120, 0x00C0C0C0, 1},
    });
}

TEST(Form1Design, TextFontColoursAndStartState) {
    // Colours hold blue in the high byte and red in the low one. 0x00FFFFC0 is blue 255, green 255
    // and red 192, a light cyan, and the 0x000000FF of the frame's caption is pure red.
    constexpr std::uint32_t kListBack = 0x00404040, kCyan = 0x00FFFFC0;
    // Frame1, ProgressBar1 and Label1 start hidden. The controls inside Frame1 are marked visible
    // all the same: they appear with the frame and need no switching of their own. Pictures have a
    // tab index of -1, as they have no place in the keyboard order.
    CheckLook(Form1Design(), {
        // name, text, size, bold, fore, back, align, wrap, cursor, picture, visible, tab
        {"Frame1", "                                    ATTENTION ! ", 9.75, true, 0x000000FF,
         0x00E0E0E0, L, false, A, "", false, 7},
        {"ProgressBar1", "", 0, true, S, N, L, false, A, "", false, 3},
        {"File1", "", 8.25, true, kCyan, kListBack, L, false, H, "", true, 2},
        {"Drive1", "", 8.25, true, kCyan, kListBack, L, false, H, "", true, 1},
        {"Dir1", "", 8.25, true, kCyan, kListBack, L, false, H, "", true, 0},
        {"Label1", "", 9.75, true, kCyan, N, C, true, A, "", false, 6},
        {"LblTitre2", "Zerkane", 24, true, 0x00808080, N, L, false, A, "", true, 5},
        {"LblTitre1", "Zerkane", 24, true, 0x00E0E0E0, N, L, false, A, "", true, 4},
        {"Imquit1", "", 0, true, S, N, L, false, A, "quit_rest", true, -1},
        {"Imquit2", "", 0, true, S, N, L, false, H, "quit_hover", true, -1},
        {"ImaDetruit1", "", 0, true, S, N, L, false, A, "destroy_rest", true, -1},
        {"ImaDetruit2", "", 0, true, S, N, L, false, H, "destroy_hover", true, -1},
        {"ImAlire1", "", 0, true, S, N, L, false, A, "about_rest", true, -1},
        {"ImAlire2", "", 0, true, S, N, L, false, H, "about_hover", true, -1},
        {"Command1", "NON", 9.75, true, S, kSystemFace, L, false, A, "", true, 9},
        {"CmdOUI", "OUI", 9.75, true, S, kSystemFace, L, false, A, "", true, 8},
        {"Label2", "Etes-vous toujours d'accord pour détruire ce fichier définitivement ?", 12,
         true, S, N, L, true, A, "", true, 10},
    });
}

TEST(Form1Design, FrameCaptionKeepsItsBlanks) {
    std::string_view caption = Get(Form1Design(), "Frame1").text;
    // 36 blanks and the 12 characters of the warning, its last blank included, make 48. The text
    // is plain ASCII, so bytes and characters agree. Stated as numbers because a lost blank is
    // hard to see in the table.
    EXPECT_EQ(caption.size(), 48u);
    EXPECT_EQ(caption.find_first_not_of(' '), 36u);
    EXPECT_EQ(caption.substr(36), "ATTENTION ! ");
}

TEST(Form1Design, KeyboardOrderOfTheFocusTakers) {
    std::vector<std::string_view> order;
    // The indexes of the five are 0, 1, 2, 8 and 9; the gaps belong to labels, the progress bar
    // and the frame. The buttons are listed although their frame starts hidden, so the order comes
    // from the design and not from what is on screen.
    for (const ControlDesign* c : TabOrder(Form1Design())) order.push_back(c->name);
    EXPECT_EQ(order, (std::vector<std::string_view>{"Dir1", "Drive1", "File1", "CmdOUI",
                                                    "Command1"}));
}

// Only lists and buttons take the focus, whatever their tab index; equal indexes
// keep the design's order.
TEST(TabOrder, ListsAndButtonsByTabIndexThenDesignOrder) {
    // The label, the bar and the panel have index 0 and would come first if the kind were not
    // checked. The files and drives share index 1 and must keep the order they have here, which a
    // sort that is not stable could reverse. The button sits in another container, to show that
    // the order runs across containers.
    const ControlDesign controls[] = {
        {.name = "label", .kind = Kind::Label, .container = "F", .tabIndex = 0},
        {.name = "yes", .kind = Kind::Button, .container = "P", .tabIndex = 3},
        {.name = "files", .kind = Kind::FileList, .container = "F", .tabIndex = 1},
        {.name = "bar", .kind = Kind::ProgressBar, .container = "F", .tabIndex = 0},
        {.name = "panel", .kind = Kind::Frame, .container = "F", .tabIndex = 0},
        {.name = "drives", .kind = Kind::DriveList, .container = "F", .tabIndex = 1},
        {.name = "folders", .kind = Kind::DirList, .container = "F", .tabIndex = 0},
    };
    // Fields not named here keep their defaults; the order depends on the controls alone.
    const FormDesign form{.name = "F", .title = "", .clientWidth = 100, .clientHeight = 100,
                          .controls = controls};
    std::vector<std::string_view> order;
    for (const ControlDesign* c : TabOrder(form)) order.push_back(c->name);
    EXPECT_EQ(order, (std::vector<std::string_view>{"folders", "files", "drives", "yes"}));
}

// ---- frmAbout ----

constexpr std::string_view kT1 =
    "Lorsque vous supprimez un fichier, si celui -ci n'apparait plus  sur votre  PC, il n'en "
    "reste pas moins présent sur votre disque dur. Ainsi, n'importe quel logiciel  dédié, "
    "disponible sur le Web,  permet de le restaurer facilement.";
// The doubled blank is part of the expected text: with it the line has the 21 characters counted
// further down.
constexpr std::string_view kT2 = "Que fait  \"Zerkane\" ?";
// Neighbouring literals are joined with nothing between them, so the blank at each break has to
// stand inside one of the two. Spacing and spelling follow the design exactly; tidying them here
// alone fails the comparison.
constexpr std::string_view kT3 =
    "Si vous ne disposez pas d'un \"éditeur Hexa\" il est facile d'avoir une idée de ce que "
    "contient un fichier en modifiant son extension en .txt   Par exemple test.doc (document "
    "Word)  devient test.txt  Tous les symboles alors visibles représentent  le texte et les "
    "outils nécessaires à sa prise en charge. ";
constexpr std::string_view kT4 =
    "Pour rendre ce fichier inexploitable, \"Zerkane\" va remplacer chacun des symboles  par un "
    "autre qui signifie \"vide\".  Il va ensuite renommer le fichier et l'appeler \"ax\", en "
    "supprimant  du même coup l'extension qui permettait de savoir de quel type de fichier  il "
    "s'agissait (texte, image, son). Ce  traitement  effectué,  le fichier, vidé de sa "
    "substance, est finalement  expédié dans votre corbeille.";
// Ends with a blank, which is the last of its 74 characters.
constexpr std::string_view kT5 =
    "L'utilisation de ce logiciel n'engage pas la responsabilité de son auteur ";

TEST(FrmAboutDesign, Window) {
    const FormDesign& f = FrmAboutDesign();
    EXPECT_EQ(f.name, "frmAbout");
    EXPECT_EQ(f.title, "");
    EXPECT_EQ(f.border, Border::FixedTool);
    // In pixels the window is 8400 / 15 = 560 wide and 6000 / 15 = 400 high.
    EXPECT_EQ(f.clientWidth, 8400);
    EXPECT_EQ(f.clientHeight, 6000);
    EXPECT_EQ(f.left, 2340);
    EXPECT_EQ(f.top, 1815);
    EXPECT_EQ(f.backColor, 0x00E0E0E0u);
    EXPECT_EQ(f.icon, "");
    EXPECT_EQ(f.picture, "");
}

// Two neighbours in this order matter to the pointer and the drawing. Label14 comes before
// Lblqelvo and so owns the strip from 5640 to 5655 where they overlap. Shape2 comes last, behind
// the link whose rectangle it shares.
TEST(FrmAboutDesign, SixteenItemsTopToBottom) {
    EXPECT_EQ(Names(FrmAboutDesign(), "frmAbout"),
              (std::vector<std::string_view>{"LblTitre2", "Image1", "Label12", "Label6", "Label5",
                                             "Label4", "Label3", "Line2", "Line1", "Label2",
                                             "LblTitre1", "Label10", "Label13", "Label14",
                                             "Lblqelvo", "Shape2"}));
    EXPECT_EQ(FrmAboutDesign().controls.size(), 16u);
    for (const auto& c : FrmAboutDesign().controls) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_TRUE(IsWindowless(c.kind));  // nothing takes the keyboard focus
    }
}

TEST(FrmAboutDesign, TextsToTheLastBlank) {
    struct Row {
        std::string_view name, text;
        // Kept beside the text as a second check: if a constant above and the design were changed
        // in the same way, the texts would still match but the count would not.
        std::size_t chars;
    };
    for (const auto& r : std::vector<Row>{{"Label2", kT1, 231},
                                          {"Label3", kT2, 21},
                                          {"Label4", kT3, 302},
                                          {"Label5", kT4, 401},
                                          {"Label12", kT5, 74}}) {
        SCOPED_TRACE(std::string(r.name));
        const auto& c = Get(FrmAboutDesign(), r.name);
        EXPECT_EQ(c.text, r.text);
        // Counted in characters, since an accented letter takes two bytes and size() would give a
        // larger number.
        EXPECT_EQ(Chars(c.text), r.chars);
    }
}

TEST(FrmAboutDesign, GeometryAndLook) {
    const FormDesign& f = FrmAboutDesign();
    // These 14 rows and the two lines below cover all 16 items. Lblqelvo and Shape2 have equal
    // rectangles on purpose, as the shape is the frame drawn around the link; moving one means
    // moving the other.
    CheckGeometry(f, {
        {"LblTitre2", Kind::Label, "frmAbout", 3360, 120, 2055, 615},
        {"Image1", Kind::Picture, "frmAbout", 4080, 3720, 480, 480},
        {"Label12", Kind::Label, "frmAbout", 1080, 4320, 6255, 255},
        {"Label6", Kind::Label, "frmAbout", 5400, 360, 495, 255},
        {"Label5", Kind::Label, "frmAbout", 120, 2640, 8175, 975},
        {"Label4", Kind::Label, "frmAbout", 120, 1800, 8055, 855},
        {"Label3", Kind::Label, "frmAbout", 3480, 1440, 1815, 255},
        {"Label2", Kind::Label, "frmAbout", 120, 840, 8175, 615},
        {"LblTitre1", Kind::Label, "frmAbout", 3000, 120, 2535, 495},
        {"Label10", Kind::Label, "frmAbout", 2880, 4920, 2415, 255},
        {"Label13", Kind::Label, "frmAbout", 2880, 5160, 2415, 255},
        {"Label14", Kind::Label, "frmAbout", 2880, 5400, 2415, 255},
        {"Lblqelvo", Kind::Label, "frmAbout", 3480, 5640, 1455, 255},
        {"Shape2", Kind::Shape, "frmAbout", 3480, 5640, 1455, 255},
    });
    // Both lines run from right to left, from 7680 to 600. The order of the end points is compared
    // as well, so swapping them fails although the drawn line would look the same. The two are 30
    // twips, or 2 pixels, apart.
    CheckLines(f, {
        {"Line2", 7680, 4680, 600, 4680, Rgb(255, 255, 255), 2},
        {"Line1", 7680, 4710, 600, 4710, Rgb(128, 128, 128), 1},
    });
    // The link's caption is taken from the same function the program uses, so the table stays
    // right when the host changes.
    const std::string_view host = AuthorSiteHost();
    // Label13 has no row here; it is checked at the end of the test. The two lines have none
    // either, as their colours and widths are compared above.
    CheckLook(f, {
        // name, text, size, bold, fore, back, align, wrap, cursor, picture, visible, tab
        {"LblTitre2", "Zerkane", 24, true, Rgb(128, 128, 128), N, L, true, A, "", true, -1},
        {"Image1", "", 0, true, S, N, L, false, A, "skull", true, -1},
        {"Label12", kT5, 8.25, true, Rgb(128, 0, 0), N, C, true, A, "", true, -1},
        {"Label6", "V 1.1", 8.25, false, S, N, L, true, A, "", true, -1},
        {"Label5", kT4, 8.25, true, S, N, L, true, A, "", true, -1},
        {"Label4", kT3, 8.25, true, S, N, L, true, A, "", true, -1},
        {"Label3", kT2, 8.25, true, S, N, L, true, A, "", true, -1},
        {"Label2", kT1, 8.25, true, S, N, L, true, A, "", true, -1},
        {"LblTitre1", "Zerkane", 24, true, Rgb(255, 255, 255), N, C, true, A, "", true, -1},
        {"Label10", "Ce logiciel est libre de droit", 8.25, true, S, N, C, true, A, "", true, -1},
        {"Label14", "D'autres logiciels sur le site", 8.25, true, S, N, R, true, A, "", true, -1},
        {"Lblqelvo", host, 8.25, true, S, Rgb(128, 255, 128), C, true, H, "", true, -1},
        {"Shape2", "", 0, true, Rgb(0, 255, 0), N, L, false, A, "", true, -1},
    });
    // The table builds this colour with Rgb, so the plain number is a check on Rgb as well: 128,
    // 255, 128 must pack to 80 FF 80. It is also the resting colour the About window's tests
    // expect.
    EXPECT_EQ(Get(f, "Lblqelvo").backColor, 0x0080FF80u);
    EXPECT_EQ(Get(f, "Lblqelvo").tooltip, " Bienvenu !  ");
    // The line width has no column in the table, because Shape2 is the only one of these rows that
    // draws with it.
    EXPECT_EQ(Get(f, "Shape2").lineWidth, 3);
    const auto& author = Get(f, "Label13");
    // The text only has to be there. Its wording is left free, so changing it in the design needs
    // no change here.
    EXPECT_FALSE(author.text.empty());
    EXPECT_EQ(author.align, Align::Left);
    EXPECT_TRUE(author.bold);
}

TEST(FrmAboutDesign, TheLinkOpensAnAddressOnItsHost) {
    // Checked first because an empty string is found in any text, at position 0, so the search
    // below would pass without proving anything.
    EXPECT_FALSE(AuthorSiteHost().empty());
    EXPECT_NE(AuthorSiteAddress().find(AuthorSiteHost()), std::string_view::npos);
}

}  // namespace
}  // namespace zk
