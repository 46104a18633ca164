#include "platform/linux/qt/widgets.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>
#include <QScrollBar>
#include <QStyleOptionProgressBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "forms/strokes.h"
#include "platform/linux/qt/application.h"
#include "platform/linux/qt/look.h"
#include "platform/linux/qt/x11.h"

namespace zk::qtui {
namespace {

QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

constexpr int kIndentRole = Qt::UserRole + 1;

// The lists' own colours; the selection keeps the classic dark blue with white text,
// and the scroll bars keep the application's look.
void UseListColours(QWidget* w, const ControlDesign& c) {
    QPalette pal = w->palette();
    const QColor back = ToColor(c.backColor), text = ToColor(c.foreColor);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        pal.setColor(role, back);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(role, text);
    pal.setColor(QPalette::Highlight, QColor(0, 0, 128));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void KeepScrollBarsPlain(QAbstractScrollArea* area) {
    area->verticalScrollBar()->setPalette(QGuiApplication::palette());
    area->horizontalScrollBar()->setPalette(QGuiApplication::palette());
}

// A folder in the classic look: closed, or open with its flap forward.
QIcon FolderIcon(bool open) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor edge(96, 72, 0), back(200, 160, 40), front(248, 216, 96);
    p.setPen(edge);
    p.setBrush(back);
    p.drawRect(1, 4, 13, 10);
    p.drawRect(1, 2, 5, 2);
    p.setBrush(front);
    if (open) {
        QPainterPath flap;
        flap.moveTo(3.5, 7.5);
        flap.lineTo(15.5, 7.5);
        flap.lineTo(13.5, 14.5);
        flap.lineTo(1.5, 14.5);
        flap.closeSubpath();
        p.setRenderHint(QPainter::Antialiasing);
        p.drawPath(flap);
    } else {
        p.drawRect(1, 5, 13, 9);
    }
    return QIcon(pm);
}

// Rows of one height; in the folder list each row steps right by its depth.
class RowDelegate final : public QStyledItemDelegate {
public:
    RowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        o.rect.setLeft(o.rect.left() + index.data(kIndentRole).toInt() * kFolderIndent);
        // No dotted focus frame: the highlight alone shows the row.
        o.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(height_);
        return s;
    }

private:
    int height_;
};

// The sunken edge of the classic lists, in the application's light and shadow.
void UseListEdge(QWidget* w) {
    QPalette edge = w->palette();
    edge.setColor(QPalette::Light, Qt::white);
    edge.setColor(QPalette::Dark, QColor(128, 128, 128));
    w->setPalette(edge);
}

void SetUpList(QListView* list, FormWindow& form, const ControlDesign& c, int rowHeight) {
    list->setFont(DesignFont(form.Design(), c));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new RowDelegate(rowHeight, list));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A name longer than the list is cut at its edge, with no ellipsis.
    list->setTextElideMode(Qt::ElideNone);
    list->setFocusPolicy(Qt::StrongFocus);
    list->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    list->setLineWidth(2);
    UseListEdge(list);
    list->setCursor(DesignCursor(c.cursor));
    UseListColours(list, c);
    KeepScrollBarsPlain(list);
}

}  // namespace

// ---- window and panel faces ----

WindowSurface::WindowSurface(FormWindow& form, const FormDesign& design)
    : Surface(form, design.name, nullptr), design_(design), picture_(Picture(design.picture)) {
    Qt::WindowFlags flags = Qt::Window;
    if (design.border == Border::None)
        flags |= Qt::FramelessWindowHint;
    else
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(Utf8(design.title));
    if (!design.icon.empty()) setWindowIcon(WindowIcon(design.icon));
    setObjectName(Utf8(design.name));
}

void WindowSurface::PaintFace(QPainter& painter) {
    const QColor back =
        design_.backColor == kNoColor ? palette().color(QPalette::Window) : ToColor(design_.backColor);
    painter.fillRect(rect(), back);
    if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);  // unscaled, from the corner
}

void WindowSurface::closeEvent(QCloseEvent* event) {
    // Not in the middle of an overwrite: the window stays, and so does the program.
    if (RunGoingOn()) return event->ignore();
    event->accept();
    form_.Closed();
}

PanelSurface::PanelSurface(FormWindow& form, const ControlDesign& design, QWidget* parent)
    : Surface(form, design.name, parent), design_(design), font_(DesignFont(form.Design(), design)) {}

int PanelSurface::BorderTop() const { return FrameBorderTop(QFontMetrics(font_).height()); }

void PanelSurface::PaintFace(QPainter& painter) {
    const QColor face = ToColor(design_.backColor);
    painter.fillRect(rect(), face);

    // Etched: a dark line with a light one inside it, the light one outside at the
    // bottom and right. Silver and white, the colours of the rules that carry the
    // border on under the caption's blanks.
    const QColor dark(192, 192, 192), light(255, 255, 255);
    const int w = width(), h = height(), top = BorderTop();
    painter.fillRect(QRect(0, top, w - 1, 1), dark);
    painter.fillRect(QRect(1, top + 1, w - 3, 1), light);
    painter.fillRect(QRect(0, top, 1, h - top - 1), dark);
    painter.fillRect(QRect(1, top + 1, 1, h - top - 3), light);
    painter.fillRect(QRect(0, h - 2, w - 1, 1), dark);
    painter.fillRect(QRect(0, h - 1, w, 1), light);
    painter.fillRect(QRect(w - 2, top, 1, h - top - 1), dark);
    painter.fillRect(QRect(w - 1, top, 1, h - top), light);

    // The caption on the face colour, blanks included: they clear the border too.
    const QString caption = Utf8(design_.text);
    const QFontMetrics metrics(font_);
    painter.fillRect(QRect(kFrameCaptionLeft, 0, metrics.horizontalAdvance(caption), metrics.height()),
                     face);
    painter.setFont(font_);
    painter.setPen(ToColor(design_.foreColor));
    painter.drawText(QPoint(kFrameCaptionLeft, metrics.ascent()), caption);
}

// ---- buttons ----

PanelButton::PanelButton(FormWindow& form, const ControlDesign& design, QWidget* parent)
    : QPushButton(Utf8(design.text), parent) {
    setFont(DesignFont(form.Design(), design));
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this,
            [&form, name = design.name] { form.Deliver(name, Event::Click); });
}

void PanelButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// ---- progress bar ----

ProgressBarWidget::ProgressBarWidget(QWidget* parent) : QProgressBar(parent) {
    setRange(0, kSteps);
    setValue(0);
    setTextVisible(false);
}

void ProgressBarWidget::SetMax(double max) {
    max_ = max;
    Follow();
}

void ProgressBarWidget::SetValue(double value) {
    value_ = value;
    Follow();
}

void ProgressBarWidget::Follow() {
    // A value above the maximum shows a full bar: a run after a longer one sets the
    // new maximum before its first value, and goes on from there.
    const double ratio = max_ > 0 && value_ > 0 ? std::min(value_ / max_, 1.0) : 0.0;
    target_ = int(ratio * kSteps);
    if (!isVisible()) {
        setValue(target_);
        return;
    }
    // QProgressBar repaints itself at every visible step; while the engine runs that
    // would be one picture per pixel of progress. Steps wait for the next picture.
    // The full bar is shown at once too: the flush that follows the last write can
    // take a while, and the bar should not stand still short of its end meanwhile.
    const bool filled = target_ == kSteps && value() != kSteps;
    if (filled || !sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= kRepaintMs) {
        sinceRepaint_.start();
        Show(target_);
        FlushDisplay();
        KeepAliveDuringRun();
    } else if (!pending_) {
        // Whatever the last picture missed shows once the event loop runs again.
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            Show(target_);
        });
    }
}

void ProgressBarWidget::Show(int steps) {
    const int shown = value();
    if (steps == shown) return;
    // QProgressBar would repaint the whole bar here, and the style's antialiased
    // edges over the whole width cost the toolkit's painting threads half a
    // millisecond. Only the columns about the fill's old and new ends change.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setValue(steps);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    // The bar's columns, and whatever else waits to be painted (the running text
    // beside it), in one picture, as the window paints its waiting parts together.
    repaint(Between(shown, steps));
}

QRect ProgressBarWidget::Between(int a, int b) const {
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    auto end = [&](int steps) { return contents.left() + int(qint64(steps) * contents.width() / kSteps); };
    const int left = std::min(end(a), end(b)) - kEndReach, right = std::max(end(a), end(b)) + kEndReach;
    return QRect(left, 0, right - left + 1, height()) & rect();
}

void ProgressBarWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ProgressBarWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void ProgressBarWidget::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

// ---- drive list ----

DriveCombo::DriveCombo(FormWindow& form, const ControlDesign& design, QWidget* parent)
    : QComboBox(parent), DriveListControl(form, design), design_(design) {
    setIconSize(QSize(16, 8));
    Start();

    const QFont font = DesignFont(form.Design(), design);
    setFont(font);
    view()->setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    UseListEdge(this);
    UseListColours(this, design);
    UseListColours(view(), design);
    const QCursor cursor = DesignCursor(design.cursor);
    setCursor(cursor);
    view()->setCursor(cursor);
    view()->viewport()->setCursor(cursor);

    // A choice by mouse or keyboard.
    connect(this, &QComboBox::activated, this, [this](int index) { UserChose(index); });
}

void DriveCombo::ShowDrives() {
    const QIcon drive(DrivePicture());
    clear();
    for (const DriveItem& item : Items()) addItem(drive, QString::fromStdString(item.text));
    setCurrentIndex(Chosen());
}

QPixmap DriveCombo::DrivePicture() {
    QPixmap pm(16, 8);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(0, 0, 16, 8, QColor(64, 64, 64));
    p.fillRect(1, 1, 14, 6, QColor(192, 192, 192));
    p.fillRect(11, 4, 3, 2, QColor(0, 128, 0));
    return pm;
}

void DriveCombo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all = rect();
    qDrawShadePanel(&p, all, palette(), true, kEdge);
    const QRect inside = all.adjusted(kEdge, kEdge, -kEdge, -kEdge);

    // The drop button: a raised face with its arrow, as the scroll bars' buttons have.
    const QRect button(inside.right() - kButtonWidth + 1, inside.top(), kButtonWidth, inside.height());
    const QPalette plain = QGuiApplication::palette();
    qDrawWinButton(&p, button, plain, false, &plain.brush(QPalette::Button));
    const QPoint tip(button.center().x() + 1, button.center().y() + 2);
    for (int row = 0; row < 4; ++row)
        p.fillRect(tip.x() - row, tip.y() - row, 2 * row + 1, 1, plain.color(QPalette::ButtonText));

    // The chosen drive on the list's ground, highlighted while the list has the focus.
    const QRect field(inside.left(), inside.top(), button.left() - inside.left(), inside.height());
    p.fillRect(field, ToColor(design_.backColor));
    const int index = currentIndex();
    if (index < 0) return;
    const bool lit = hasFocus();
    const QRect row = field.adjusted(1, 1, -1, -1);
    if (lit) p.fillRect(row, palette().color(QPalette::Highlight));
    p.drawPixmap(row.left() + 2, row.top() + (row.height() - 8) / 2, DrivePicture());
    p.setFont(font());
    p.setPen(lit ? palette().color(QPalette::HighlightedText) : ToColor(design_.foreColor));
    p.drawText(row.adjusted(kDriveTextLeft, 0, 0, 0),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, itemText(index));
}

// ---- folder list ----

// The folder model's items as rows of a Qt model: text, picture and depth, each
// given when a row is drawn.
class DirRows final : public QAbstractListModel {
public:
    DirRows(const DirModel& model, QObject* parent)
        : QAbstractListModel(parent), model_(model), opened_(FolderIcon(true)), closed_(FolderIcon(false)) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(model_.Items().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const auto& items = model_.Items();
        if (!index.isValid() || index.row() >= int(items.size())) return {};
        const DirItem& item = items[std::size_t(index.row())];
        switch (role) {
            case Qt::DisplayRole: return Utf8(item.text);
            case Qt::DecorationRole: return item.opened ? opened_ : closed_;
            case kIndentRole: return item.indent;
            default: return {};
        }
    }
    // The model has taken a new folder: the view lays its rows out again.
    void Shown() {
        beginResetModel();
        endResetModel();
    }

private:
    const DirModel& model_;
    QIcon opened_, closed_;
};

DirListWidget::DirListWidget(FormWindow& form, const ControlDesign& design, QWidget* parent)
    : QListView(parent), DirListControl(form, design), rows_(new DirRows(Model(), this)) {
    SetUpList(this, form, design, ListRowHeight(Kind::DirList));
    setIconSize(QSize(16, 16));
    setModel(rows_);
    Start(form.Listing().CurrentFolder());
}

DirListWidget::~DirListWidget() = default;

void DirListWidget::ShowFolders() {
    rows_->Shown();
    const QModelIndex current = rows_->index(Model().CurrentIndex());
    setCurrentIndex(current);
    if (current.isValid()) scrollTo(current);
}

void DirListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) UserOpened(index.row());
}

void DirListWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        UserOpened(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

// ---- file list ----

// The file model's names as rows of a Qt model; each text is made when a row is drawn.
class FileRows final : public QAbstractListModel {
public:
    FileRows(const FileModel& model, QObject* parent) : QAbstractListModel(parent), model_(model) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(model_.Names().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return Utf8(model_.Display(index.row()));
    }
    // The model takes a new read in between: the view lays its rows out again, no more.
    void BeginRead() { beginResetModel(); }
    void EndRead() { endResetModel(); }

private:
    const FileModel& model_;
};

FileListWidget::FileListWidget(FormWindow& form, const ControlDesign& design, QWidget* parent)
    : QListView(parent), FileListControl(form, design), rows_(new FileRows(Model(), this)) {
    SetUpList(this, form, design, ListRowHeight(Kind::FileList));
    setModel(rows_);
    // Qt tells a change of its selection; the model's own choices come back too.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList chosen = selectionModel()->selectedIndexes();
        const int row = chosen.isEmpty() ? -1 : chosen.front().row();
        if (row != Model().Selected()) UserSelected(row);
    });
    Start(form.Listing().CurrentFolder());
}

FileListWidget::~FileListWidget() = default;

void FileListWidget::BeforeRead() {
    scroll_ = verticalScrollBar()->value();
    rows_->BeginRead();
}

void FileListWidget::AfterRead(Read read) {
    rows_->EndRead();
    if (Model().Selected() >= 0) setCurrentIndex(rows_->index(Model().Selected()));
    if (read == Read::NewFolder)
        scrollToTop();
    else
        verticalScrollBar()->setValue(scroll_);
}

void FileListWidget::ShowChosen(int row) {
    const QModelIndex index = rows_->index(row);
    setCurrentIndex(index);
    scrollTo(index);
}

QItemSelectionModel::SelectionFlags FileListWidget::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const {
    // One file stays selected: a click beside the names or a Ctrl-click does not
    // take the selection away.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        flags = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return flags;
}

void FileListWidget::keyPressEvent(QKeyEvent* event) {
    // With nothing selected yet, the first arrow press selects the first file.
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (arrow && !selectionModel()->hasSelection() && rows_->rowCount() > 0) {
        event->accept();
        setCurrentIndex(rows_->index(0));
        return;
    }
    QListView::keyPressEvent(event);
}

}  // namespace zk::qtui
