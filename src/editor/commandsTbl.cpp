#include "commandsTbl.h"

#include "DataControl.h"
#include "Database.h"
#include "Program.h"
#include "RecordSet.h"
#include "ScheduleError.h"
#include "TimeText.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QDate>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTime>
#include <QToolTip>

#include <array>
#include <exception>
#include <memory>
#include <vector>

namespace {
const QString tableName = QStringLiteral("Table1");
// Widths of the first five columns (ID, RunYN, then three texts), in twips.
constexpr std::array<int, 5> columnTwips = {500, 1000, 2000, 2000, 2000};

enum class CellKind { YesNo, Date, Time, Text };

CellKind cellKind(const QString &column)
{
    if (column.compare(u"RunYN", Qt::CaseInsensitive) == 0)
        return CellKind::YesNo;
    if (column.compare(u"cmdDate", Qt::CaseInsensitive) == 0)
        return CellKind::Date;
    if (column.compare(u"cmdTime", Qt::CaseInsensitive) == 0)
        return CellKind::Time;
    return CellKind::Text;
}

// A stored value as the editor's fields show it. Dates and times repeat a lot
// across a schedule, so each distinct one is put in the user's format once.
class CellTexts
{
public:
    [[nodiscard]] QString of(CellKind kind, const QVariant &stored)
    {
        if (stored.isNull())
            return {};
        switch (kind) {
        case CellKind::YesNo:
            return DataControl::displayText(stored.toLongLong() != 0);
        case CellKind::Date:
            return cached(m_dates, stored.toString(), [](const QString &iso) {
                const QDate date = QDate::fromString(iso, Qt::ISODate);
                // Text that is no date is shown as it stands.
                return date.isValid() ? TimeText::systemDateText(date) : iso;
            });
        case CellKind::Time:
            return cached(m_times, stored.toString(), [](const QString &iso) {
                const QTime time = QTime::fromString(iso, QStringLiteral("HH:mm:ss"));
                return time.isValid() ? TimeText::systemTimeText(time) : iso;
            });
        case CellKind::Text:
            break;
        }
        return stored.toString();
    }

private:
    template <typename Format>
    static QString cached(QHash<QString, QString> &texts, const QString &iso, Format format)
    {
        auto found = texts.constFind(iso);
        if (found == texts.constEnd())
            found = texts.insert(iso, format(iso));
        return found.value();
    }

    QHash<QString, QString> m_dates;
    QHash<QString, QString> m_times;
};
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

    // Tab leaves the grid for OK; the arrow keys move between its cells.
    Grid1->setTabKeyNavigation(false);

    connect(OKButton, &QPushButton::clicked, this, &commandsTbl::OKButton_Click);
    // OK is both the default and the cancel button.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, OKButton, &QPushButton::click);
    }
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
    // One read of the whole table, not a statement per cell, so a large
    // schedule opens quickly.
    const std::shared_ptr<Database> db = Database::open(m_program.dbPath);
    QSqlQuery rows(db->connection());
    rows.setForwardOnly(true);
    // The table's own order, the one its navigator walks.
    if (!rows.exec(QStringLiteral("SELECT * FROM Table1 ORDER BY rowid")))
        throw ScheduleError(Database::failureNumber(rows.lastError()),
                            QStringLiteral("The schedule %1 cannot be read: %2.")
                                .arg(m_program.dbPath, rows.lastError().text()));
    const QSqlRecord record = rows.record();
    const int columnCount = record.count();
    QStringList columns;
    std::vector<CellKind> kinds;
    for (int column = 0; column < columnCount; ++column) {
        columns.push_back(record.fieldName(column));
        kinds.push_back(cellKind(columns.back()));
    }
    std::vector<std::vector<QString>> cells;
    CellTexts texts;
    while (rows.next()) {
        std::vector<QString> &row = cells.emplace_back();
        row.reserve(static_cast<std::size_t>(columnCount));
        for (int column = 0; column < columnCount; ++column)
            row.push_back(texts.of(kinds.at(static_cast<std::size_t>(column)), rows.value(column)));
    }
    rows.finish();

    Grid1->setUpdatesEnabled(false);
    Grid1->setColumnCount(columnCount);
    Grid1->setHorizontalHeaderLabels(columns);
    Grid1->setRowCount(static_cast<int>(cells.size()));
    for (int row = 0; row < Grid1->rowCount(); ++row) {
        std::vector<QString> &values = cells.at(static_cast<std::size_t>(row));
        for (int column = 0; column < columnCount; ++column)
            Grid1->setItem(
                row, column,
                new QTableWidgetItem(std::move(values.at(static_cast<std::size_t>(column)))));
    }
    Grid1->setUpdatesEnabled(true);
    if (Data2->recordset()->hasCurrent())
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
