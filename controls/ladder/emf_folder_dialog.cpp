/*
 * Asks for an existing folder and for the events and nodes that go on a page. The constructor
 * extends Qt's own file dialog in place: it puts instructions above the existing rows, adds two
 * number fields below them and adjusts the buttons it finds by object name or type. The accept()
 * override closes the dialog only for a folder that exists, so after acceptance Folder() and
 * PageSize() can be read together.
 */
#include "controls/ladder/emf_folder_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>

namespace tamsor {

namespace {

constexpr LadderPageSize kSmallestPage{.events = 5, .nodes = 2};
constexpr LadderPageSize kLargestPage{.events = 50, .nodes = 20};

constexpr const char* kInstructions =
    "Multiple EMF files may be needed to save a ladder to EMF.  All EMF files for the selected ladder will "
    "be "
    "saved into the directory you choose below.  Please adjust the Node and Event counts per file as needed.";
constexpr const char* kInvalidFolder =
    "\"%1\" is not a valid choice.  Please try again.\n\nIf you would like to make a new directory, please "
    "use "
    "the \"Make New Folder\" button before clicking \"OK\".";

// A grid cannot insert a row, so everything in it moves down by one.
void InsertTopRow(QGridLayout& grid, QWidget* widget) {
    struct Cell {
        QLayoutItem* item = nullptr;
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
    };
    // All positions are recorded and the grid emptied before anything is put back, so moved items
    // cannot collide with ones still in place. An item from row 2 ends up in row 3.
    std::vector<Cell> cells(grid.count());
    for (Cell& cell : cells) {
        // Index 0 is right each time, as takeAt() shifts the remaining items down. The position
        // has to be read before the item is taken.
        grid.getItemPosition(0, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
        cell.item = grid.takeAt(0);
    }
    // A column span of -1 stretches the widget to the right edge of the grid.
    grid.addWidget(widget, 0, 0, 1, -1);
    for (const Cell& cell : cells) {
        // Taking a nested layout out detaches it from its parent; addLayout() makes it the grid's
        // child again, which addItem() would not do.
        if (QLayout* nested = cell.item->layout()) {
            grid.addLayout(nested, cell.row + 1, cell.column, cell.rowSpan, cell.columnSpan);
        } else {
            grid.addItem(cell.item, cell.row + 1, cell.column, cell.rowSpan, cell.columnSpan);
        }
    }
}

}  // namespace

EmfFolderDialog::EmfFolderDialog(LadderPageSize suggested, QWidget* parent)
    : QFileDialog(parent, "Save As EMF...") {
    // Only Qt's own dialog can take more fields.
    setOptions(DontUseNativeDialog | ShowDirsOnly);
    setFileMode(Directory);
    setLabelText(Accept, "OK");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may name a folder that was never created, hence the check and the
    // fallback to the home folder.
    setDirectory(QFileInfo(documents).isDir() ? documents : QDir::homePath());

    auto* instructions = new QLabel(kInstructions);
    instructions->setWordWrap(true);
    InsertTopRow(*qobject_cast<QGridLayout*>(layout()), instructions);
    events_ = AddCountField("Events per Page:", "eventsPerPage", kSmallestPage.events, kLargestPage.events,
                            suggested.events);
    nodes_ = AddCountField("Nodes per Page:", "nodesPerPage", kSmallestPage.nodes, kLargestPage.nodes,
                           suggested.nodes);

    // These object names belong to Qt's dialog. Where a lookup finds nothing, that adjustment is
    // skipped and the rest still works. The width is fixed last because the size hint depends on
    // the text and style.
    if (auto* newFolder = findChild<QToolButton*>("newFolderButton")) {
        newFolder->setText("Make New Folder");
        newFolder->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        newFolder->setFixedWidth(newFolder->sizeHint().width());
    }
    // Qt greys "OK" out for a folder that does not exist; accept() says what is wrong instead.
    auto* folderEdit = findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = findChild<QDialogButtonBox*>();
    if (QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr; ok && folderEdit) {
        // Slots run in the order they were connected, so this one comes after Qt's own and has the
        // final word on the button.
        connect(folderEdit, &QLineEdit::textChanged, ok, [ok] { ok->setEnabled(true); });
    }
}

LadderPageSize EmfFolderDialog::PageSize() const {
    return {events_->value(), nodes_->value()};
}

void EmfFolderDialog::accept() {
    if (QFileInfo(Folder()).isDir()) {
        QFileDialog::accept();
        return;
    }
    QMessageBox message(QMessageBox::Warning, windowTitle(), QString(kInvalidFolder).arg(Folder()),
                        QMessageBox::Ok, this);
    // The message contains a folder name as typed; with automatic detection, one that looks like
    // markup would be shown as rich text.
    message.setTextFormat(Qt::PlainText);
    message.exec();
}

QSpinBox* EmfFolderDialog::AddCountField(const QString& label, const QString& name, int minimum, int maximum,
                                         int value) {
    auto* field = new QSpinBox;
    field->setObjectName(name);
    // The range comes before the value, because a spin box forces a value into its current range,
    // by default 0 to 99. A suggestion of 80 events therefore shows as 50.
    field->setRange(minimum, maximum);
    field->setValue(value);

    auto* grid = qobject_cast<QGridLayout*>(layout());
    // The row count is the first free row, so each call adds its field below the previous one.
    // Adding the widgets to the layout also gives them the dialog as parent, which then deletes
    // them.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
    return field;
}

}  // namespace tamsor
