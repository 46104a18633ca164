#pragma once
// The windowed controls of a design, over Qt widgets.

#include <QComboBox>
#include <QElapsedTimer>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>

#include "forms/controls.h"
#include "forms/design.h"
#include "platform/forms.h"
#include "platform/linux/qt/form_window.h"

namespace zk::qtui {

// The top-level window's face: its background colour and picture.
class WindowSurface final : public Surface {
public:
    WindowSurface(FormWindow& form, const FormDesign& design);

protected:
    void PaintFace(QPainter& painter) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const FormDesign& design_;
    QPixmap picture_;
};

// A panel (Frame): a face in its colour, an etched border, and its caption written
// over the border's top edge with the face colour behind every character, blanks
// included; then the panel's own windowless controls.
class PanelSurface final : public Surface {
public:
    PanelSurface(FormWindow& form, const ControlDesign& design, QWidget* parent);
    // Where the border's top edge runs (pixels).
    int BorderTop() const;

protected:
    void PaintFace(QPainter& painter) override;

private:
    const ControlDesign& design_;
    QFont font_;
};

// A command button that is neither default nor cancel: Esc never presses it, and
// Enter presses it only while it holds the focus.
class PanelButton final : public QPushButton {
public:
    PanelButton(FormWindow& form, const ControlDesign& design, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The progress bar keeps its maximum and value as the engine gives them and shows
// their ratio. The engine never yields while it runs, so the bar repaints the window
// itself, at a bounded rate, and lets the event loop turn then without user input
// (KeepAliveDuringRun): exposed parts repaint, the window manager gets its answer.
class ProgressBarWidget final : public QProgressBar, public ProgressBar {
public:
    static constexpr int kSteps = 10000;
    static constexpr int kRepaintMs = 33;  // about 30 pictures a second

    explicit ProgressBarWidget(QWidget* parent);

    void SetVisible(bool visible) override { setVisible(visible); }
    bool Visible() const override { return !isHidden(); }
    void SetMax(double max) override;
    double Max() const override { return max_; }
    void SetValue(double value) override;
    double Value() const override { return value_; }

protected:
    // The bar takes the pointer over its rectangle: nothing beneath it sees a press.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The style draws the fill's end within this many pixels of it (Fusion: 3 to
    // its left, 1 to its right; styles drawn in blocks, a block).
    static constexpr int kEndReach = 12;

    void Follow();
    // Shows steps, repainting the columns that change.
    void Show(int steps);
    // The columns that differ between the bar at a steps and at b steps.
    QRect Between(int a, int b) const;

    double max_ = 100;
    double value_ = 0;
    int target_ = 0;       // the steps that the values ask for
    bool pending_ = false;  // a later update of the shown steps is on its way
    QElapsedTimer sinceRepaint_;
};

// The drive list in the lists' own look: a sunken edge, the flat field in the
// design's colours with the drive's picture and name, and a plain drop button.
class DriveCombo final : public QComboBox, public DriveListControl {
public:
    static constexpr int kEdge = 2;          // the sunken edge, as the other lists have
    static constexpr int kButtonWidth = 16;  // the drop button inside the edge

    DriveCombo(FormWindow& form, const ControlDesign& design, QWidget* parent);
    // A drive as the list draws it beside its name (16 x 8, with its light).
    static QPixmap DrivePicture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void ShowDrives() override;

private:
    const ControlDesign& design_;
};

class DirRows;
class FileRows;

// The folder list draws its rows on demand from its model, as the file list does:
// a folder of many thousand subfolders costs their names alone.
class DirListWidget final : public QListView, public DirListControl {
public:
    DirListWidget(FormWindow& form, const ControlDesign& design, QWidget* parent);
    ~DirListWidget() override;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void ShowFolders() override;

private:
    DirRows* rows_;
};

// The file list draws its rows on demand from its model: no item is stored per
// file, so a folder of many thousand files costs its names alone.
class FileListWidget final : public QListView, public FileListControl {
public:
    FileListWidget(FormWindow& form, const ControlDesign& design, QWidget* parent);
    ~FileListWidget() override;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void BeforeRead() override;
    void AfterRead(Read read) override;
    void ShowChosen(int row) override;

private:
    FileRows* rows_;
    int scroll_ = 0;  // where the rows stood before a read
};

}  // namespace zk::qtui
