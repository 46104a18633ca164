#pragma once
// A window's design as data, like a form file: every control with its kind,
// container, geometry in twips, text, font, colours, pointer, picture and start state.
// Both backends build their widgets from these tables.

#include <cstdint>
#include <span>
#include <string_view>

namespace zk {

enum class Kind : std::uint8_t {
    Frame, ProgressBar, FileList, DriveList, DirList, Button,  // windowed
    Label, Picture, Line, Shape,                               // windowless: painted on the container
};

constexpr bool IsWindowless(Kind k) { return k >= Kind::Label; }

enum class Align : std::uint8_t { Left, Center, Right };
enum class Cursor : std::uint8_t { Arrow, Hand };
// None: no title bar and no border. FixedTool: thin fixed border, small title bar with
// the close button only. Neither window has a task-bar button.
enum class Border : std::uint8_t { None, FixedTool };

// Colours are 0x00BBGGRR; these stand for the system's own colours.
inline constexpr std::uint32_t kSystemText = 0xFF000012u;  // button and control text
inline constexpr std::uint32_t kSystemFace = 0xFF00000Fu;  // button face
inline constexpr std::uint32_t kNoColor = 0xFFFFFFFFu;

// What assistive technology is told a control is. Default: by its kind (a label reads
// its text; a picture, line or shape is decoration). Command: a picture that acts as
// a button. Status: a label whose changes are announced. Link: a label that opens an
// address. Hidden: a second drawing of what another control already says.
enum class Access : std::uint8_t { Default, Command, Status, Link, Hidden };

constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16; }

struct ControlDesign {
    std::string_view name;
    Kind kind;
    std::string_view container;       // the window's name, or a panel's
    int left = 0, top = 0;            // twips, from the container's top-left; a line's first end
    int width = 0, height = 0;        // twips
    int x2 = 0, y2 = 0;               // a line's second end
    std::string_view text = {};       // UTF-8, every blank kept
    double fontSize = 0;              // points; 0 for controls without text
    bool bold = true;
    std::uint32_t foreColor = kSystemText;  // text; a frame's caption; a line's or shape's colour
    std::uint32_t backColor = kNoColor;  // kNoColor: transparent
    Align align = Align::Left;
    bool wordWrap = false;
    Cursor cursor = Cursor::Arrow;
    std::string_view picture = {};    // resource name
    bool visible = true;
    int tabIndex = -1;
    int lineWidth = 1;                // pixels, lines and shapes
    std::string_view tooltip = {};
    std::string_view accessibleName = {};  // French; empty: the control's own text
    Access access = Access::Default;
};

struct FormDesign {
    std::string_view name;
    std::string_view title;
    Border border = Border::None;
    int clientWidth, clientHeight;    // twips
    int left = -1, top = -1;          // twips on the screen; -1: the system's default position
    std::uint32_t backColor = kNoColor;
    std::string_view picture = {};    // background, drawn unscaled from the top-left corner
    std::string_view icon = {};
    std::string_view font = "MS Sans Serif";
    std::string_view accessibleName = {};  // French, for assistive technology
    std::span<const ControlDesign> controls;  // front to back within each container

    const ControlDesign* Find(std::string_view control) const {
        for (const auto& c : controls)
            if (c.name == control) return &c;
        return nullptr;
    }
};

inline constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch
constexpr int Px(int twips) { return (twips * 2 + kTwipsPerPixel) / (2 * kTwipsPerPixel); }

}  // namespace zk
