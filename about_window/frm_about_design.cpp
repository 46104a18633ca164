// The About window as data: sixteen display items, from the top of the stacking order
// down, on a light grey tool window. Nothing on it takes the keyboard focus.

#include "about_window/frm_about.h"

namespace zk {
namespace {

constexpr std::string_view kAbout = "frmAbout";

// Every run of blanks in these texts is the window's own and is kept as it is.
constexpr std::string_view kT1 =
    "Lorsque vous supprimez un fichier, si celui -ci n'apparait plus  sur votre  PC, il n'en "
    "reste pas moins présent sur votre disque dur. Ainsi, n'importe quel logiciel  dédié, "
    "disponible sur le Web,  permet de le restaurer facilement.";
constexpr std::string_view kT2 = "Que fait  \"Zerkane\" ?";
constexpr std::string_view kT3 =
    "Si vous ne disposez pas d'un \"éditeur Hexa\" il est facile d'avoir une idée de ce que "
    "contient un fichier en modifiant son extension en .txt   Par exemple test.doc (document "
    "Word)  devient test.txt  Tous les symboles alors visibles représentent  le texte et les "
    "outils nécessaires à sa prise en charge. ";
constexpr std::string_view kT4 =
    "Pour rendre ce fichier inexploitable, \"Zerkane\" va remplacer chacun des symboles  par "
    "un autre qui signifie \"vide\".  Il va ensuite renommer le fichier et l'appeler \"ax\", en "
    "supprimant  du même coup l'extension qui permettait de savoir de quel type de fichier  "
    "il s'agissait (texte, image, son). Ce  traitement  effectué,  le fichier, vidé de sa "
    "substance, est finalement  expédié dans votre corbeille.";
constexpr std::string_view kT5 =
    "L'utilisation de ce logiciel n'engage pas la responsabilité de son auteur ";

constexpr std::uint32_t kGrey = Rgb(128, 128, 128);
constexpr std::uint32_t kWhite = Rgb(255, 255, 255);

// Labels wrap between words within their width and clip what passes their height.
constexpr ControlDesign kControls[] = {
    // The grey title over the white one, 360 twips further right in a narrower box.
    {.name = "LblTitre2", .kind = Kind::Label, .container = kAbout,
     .left = 3360, .top = 120, .width = 2055, .height = 615, .text = "Zerkane", .fontSize = 24,
     .foreColor = kGrey, .wordWrap = true, .access = Access::Hidden},
    {.name = "Image1", .kind = Kind::Picture, .container = kAbout,
     .left = 4080, .top = 3720, .width = 480, .height = 480, .picture = "skull"},
    {.name = "Label12", .kind = Kind::Label, .container = kAbout,
     .left = 1080, .top = 4320, .width = 6255, .height = 255, .text = kT5, .fontSize = 8.25,
     .foreColor = Rgb(128, 0, 0), .align = Align::Center, .wordWrap = true},
    {.name = "Label6", .kind = Kind::Label, .container = kAbout,
     .left = 5400, .top = 360, .width = 495, .height = 255, .text = "V 1.1", .fontSize = 8.25,
     .bold = false, .wordWrap = true},
    {.name = "Label5", .kind = Kind::Label, .container = kAbout,
     .left = 120, .top = 2640, .width = 8175, .height = 975, .text = kT4, .fontSize = 8.25,
     .wordWrap = true},
    {.name = "Label4", .kind = Kind::Label, .container = kAbout,
     .left = 120, .top = 1800, .width = 8055, .height = 855, .text = kT3, .fontSize = 8.25,
     .wordWrap = true},
    {.name = "Label3", .kind = Kind::Label, .container = kAbout,
     .left = 3480, .top = 1440, .width = 1815, .height = 255, .text = kT2, .fontSize = 8.25,
     .wordWrap = true},
    // A two-tone separator: white above, grey 30 twips lower.
    {.name = "Line2", .kind = Kind::Line, .container = kAbout,
     .left = 7680, .top = 4680, .x2 = 600, .y2 = 4680, .foreColor = kWhite, .lineWidth = 2},
    {.name = "Line1", .kind = Kind::Line, .container = kAbout,
     .left = 7680, .top = 4710, .x2 = 600, .y2 = 4710, .foreColor = kGrey},
    {.name = "Label2", .kind = Kind::Label, .container = kAbout,
     .left = 120, .top = 840, .width = 8175, .height = 615, .text = kT1, .fontSize = 8.25,
     .wordWrap = true},
    {.name = "LblTitre1", .kind = Kind::Label, .container = kAbout,
     .left = 3000, .top = 120, .width = 2535, .height = 495, .text = "Zerkane", .fontSize = 24,
     .foreColor = kWhite, .align = Align::Center, .wordWrap = true},
    {.name = "Label10", .kind = Kind::Label, .container = kAbout,
     .left = 2880, .top = 4920, .width = 2415, .height = 255,
     .text = "Ce logiciel est libre de droit", .fontSize = 8.25, .align = Align::Center,
     .wordWrap = true},
    {.name = "Label13", .kind = Kind::Label, .container = kAbout,
     .left = 2880, .top = 5160, .width = 2415, .height = 255,
     .text = "Atelier Zerkane, 2026", .fontSize = 8.25, .wordWrap = true},
    // Reaches one pixel row into the link label, and takes the pointer there.
    {.name = "Label14", .kind = Kind::Label, .container = kAbout,
     .left = 2880, .top = 5400, .width = 2415, .height = 255,
     .text = "D'autres logiciels sur le site", .fontSize = 8.25, .align = Align::Right,
     .wordWrap = true},
    // The link: a pointing hand, as links have, where the design names no image.
    {.name = "Lblqelvo", .kind = Kind::Label, .container = kAbout,
     .left = 3480, .top = 5640, .width = 1455, .height = 255, .text = ZK_SITE_HOST,
     .fontSize = 8.25, .backColor = Rgb(128, 255, 128), .align = Align::Center,
     .wordWrap = true, .cursor = Cursor::Hand, .tooltip = " Bienvenu !  ", .access = Access::Link},
    // Beneath the opaque link and of its rectangle: only the outer half of the 3-pixel
    // outline shows, as a thin frame round the link.
    {.name = "Shape2", .kind = Kind::Shape, .container = kAbout,
     .left = 3480, .top = 5640, .width = 1455, .height = 255, .foreColor = Rgb(0, 255, 0),
     .lineWidth = 3},
};

constexpr FormDesign kFrmAbout{
    .name = kAbout,
    .title = "",
    .border = Border::FixedTool,
    .clientWidth = 8400,
    .clientHeight = 6000,
    .left = 2340,
    .top = 1815,
    .backColor = Rgb(224, 224, 224),
    .accessibleName = "A propos de Zerkane",
    .controls = kControls,
};

}  // namespace

const FormDesign& FrmAboutDesign() { return kFrmAbout; }

}  // namespace zk
