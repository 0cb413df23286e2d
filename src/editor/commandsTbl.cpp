#include "commandsTbl.h"

#include "DataControl.h"
#include "Program.h"
#include "RecordSet.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>

#include <array>
#include <exception>

namespace {
const QString tableName = QStringLiteral("Table1");
// Widths of the first five columns (ID, RunYN, then three texts), in twips.
constexpr std::array<int, 5> columnTwips = {500, 1000, 2000, 2000, 2000};
} // namespace

commandsTbl::commandsTbl(Program &program, QWidget *parent)
    : QWidget(parent, Twips::fixedWindow), m_program(program)
{
    setFont(Twips::font(QStringLiteral("Verdana"), 9.75));
    Twips::placeWindow(this, "commandsTbl", 1035, 2040, 5400, 2880);
    buildControls();
}

commandsTbl::~commandsTbl() = default;

void commandsTbl::buildControls()
{
    Data2 = new DataControl(this);
    Twips::place(Data2, "Data2", 60, 75, 1155, 345);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    Twips::place(OKButton, "OKButton", 4275, 150, 1065, 230);
    OKButton->setFont(Twips::font(QStringLiteral("MS Sans Serif"), 8.25));
    QPalette p = OKButton->palette();
    p.setColor(QPalette::Button, Twips::colour(0xC0C0C0));
    OKButton->setPalette(p);

    Grid1 = new QTableWidget(this);
    Twips::place(Grid1, "Grid1", 75, 540, 5265, 2265);
    // A picture of the table at load: nothing typed here is stored.
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid1->verticalHeader()->setDefaultSectionSize(Grid1->fontMetrics().height() + 4);
    Grid1->viewport()->setMouseTracking(true);
    Grid1->viewport()->installEventFilter(this);

    connect(OKButton, &QPushButton::clicked, this, &commandsTbl::OKButton_Click);
    connect(Grid1, &QTableWidget::cellClicked, this, &commandsTbl::Grid1_Click);
    connect(Data2, &DataControl::currentChanged, this, &commandsTbl::followNavigator);
}

void commandsTbl::Form_Load()
{
    try {
        Data2->open(m_program.dbPath, tableName);
        fillGrid();
    } catch (const std::exception &error) {
        Data2->setEnabled(false);
        m_program.dialogs().message(this, DataControl::describe(error));
    }
    Grid1->repaint();
    repaint();
    for (int column = 0; column < static_cast<int>(columnTwips.size()); ++column) {
        if (column < Grid1->columnCount())
            Grid1->setColumnWidth(column, Twips::toPixels(columnTwips.at(column)));
    }
    show();
}

void commandsTbl::fillGrid()
{
    RecordSet &set = *Data2->recordset();
    const QStringList columns = set.columnNames();
    Grid1->setColumnCount(static_cast<int>(columns.size()));
    Grid1->setHorizontalHeaderLabels(columns);
    if (!set.hasCurrent())
        return;
    set.moveFirst();
    for (int row = 0; !set.eof(); ++row, set.moveNext()) {
        Grid1->insertRow(row);
        for (int column = 0; column < columns.size(); ++column)
            Grid1->setItem(
                row, column,
                new QTableWidgetItem(DataControl::displayText(set.value(columns.at(column)))));
    }
    Data2->moveFirst();
}

void commandsTbl::followNavigator()
{
    const RecordSet *set = Data2->recordset();
    if (!set || !set->hasCurrent())
        return;
    const QString id = DataControl::displayText(set->value(QStringLiteral("ID")));
    for (int row = 0; row < Grid1->rowCount(); ++row) {
        if (Grid1->item(row, 0) && Grid1->item(row, 0)->text() == id) {
            Grid1->setCurrentCell(row, Grid1->currentColumn() < 0 ? 0 : Grid1->currentColumn());
            return;
        }
    }
}

void commandsTbl::closeEvent(QCloseEvent *event)
{
    try {
        Data2->close();
    } catch (const std::exception &) {
        // The grid changes nothing, so there is nothing to lose here.
    }
    event->accept();
}

bool commandsTbl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid1->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            Grid1_MouseMove();
        } else if (event->type() == QEvent::ToolTip) {
            // The grid's tooltip, not the cell's under the pointer.
            const auto *help = static_cast<QHelpEvent *>(event);
            QToolTip::showText(help->globalPos(), Grid1->toolTip(), Grid1->viewport());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void commandsTbl::Grid1_MouseMove()
{
    const QTableWidgetItem *current = Grid1->currentItem();
    Grid1->setToolTip(current ? current->text() : QString());
}

void commandsTbl::Grid1_Click()
{
    const QTableWidgetItem *key = Grid1->item(Grid1->currentRow(), 0);
    if (!key || key->text().isEmpty())
        return;
    m_program.editorShowRow(key->text());
}

void commandsTbl::OKButton_Click()
{
    close();
}
