#include "editor/commandsTbl.h"

#include "desktop/ControlKeys.h"
#include "desktop/RememberedPlace.h"
#include "desktop/ScreenReader.h"
#include "desktop/Twips.h"
#include "editor/RecordNavigator.h"
#include "editor/ScheduleModel.h"
#include "schedule/ScheduleTable.h"
#include "shared/Log.h"
#include "shared/Program.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <exception>
#include <functional>

commandsTbl::commandsTbl(Program &program, QWidget *parent)
    : QWidget(parent, Twips::sizableWindow), m_program(program)
{
    ScreenReader::announceWindow(this);
    setFont(Twips::font(QStringLiteral("Verdana"), 9.75));
    Twips::placeSizableWindow(this, "commandsTbl", 1035, 2040, 5400, 2880);
    // The window shows no title; a screen reader still names it.
    setAccessibleName(QStringLiteral("list of saved commands"));
    buildControls();
    m_tableSize = size();
    m_gridAtTableSize = Grid1->geometry();
    m_okAtTableSize = OKButton->geometry();
    RememberedPlace::restore(this, m_program.settingsPath);
}

commandsTbl::~commandsTbl() = default;

void commandsTbl::buildControls()
{
    Data2 = new RecordNavigator(this);
    Twips::place(Data2, "Data2", 60, 75, 1155, 345);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    Twips::place(OKButton, "OKButton", 4275, 150, 1065, 230);
    OKButton->setFont(Twips::sansSerif(8.25));
    QPalette p = OKButton->palette();
    p.setColor(QPalette::Button, Twips::colour(0xC0C0C0));
    OKButton->setPalette(p);

    m_rows = new ScheduleModel(this);
    Grid1 = new QTableView(this);
    Twips::place(Grid1, "Grid1", 75, 540, 5265, 2265);
    Grid1->setModel(m_rows);
    // A picture of the table at load: nothing typed here is stored.
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid1->verticalHeader()->setDefaultSectionSize(Grid1->fontMetrics().height() + 4);
    Grid1->viewport()->setMouseTracking(true);
    Grid1->viewport()->installEventFilter(this);

    // Tab leaves the grid for OK; the arrow keys move between its cells, and
    // Enter takes the current one as a click does.
    Grid1->setTabKeyNavigation(false);
    Grid1->installEventFilter(this);
    Grid1->setAccessibleName(QStringLiteral("saved commands"));

    connect(OKButton, &QPushButton::clicked, this, &commandsTbl::OKButton_Click);
    // A focused button takes Enter itself, the grid too; elsewhere OK is both
    // the default and the cancel button.
    pressFocusedButtonOnEnter(this);
    pressOnEnterAndEscape(this, OKButton);
    connect(Grid1, &QTableView::clicked, this, &commandsTbl::Grid1_Click);
    // The navigator stops at the first and the last row.
    connect(Data2, &RecordNavigator::firstClicked, this, [this] { navigate([] { return 0; }); });
    connect(Data2, &RecordNavigator::lastClicked, this,
            [this] { navigate([this] { return m_rows->lastRow(); }); });
    connect(Data2, &RecordNavigator::previousClicked, this,
            [this] { navigate([this] { return std::max(Grid1->currentIndex().row() - 1, 0); }); });
    connect(Data2, &RecordNavigator::nextClicked, this, [this] {
        navigate([this] {
            const int next = Grid1->currentIndex().row() + 1;
            // The next row may not have joined the grid yet.
            if (next == m_rows->rowCount())
                m_rows->fetchMore({});
            return std::min(next, m_rows->rowCount() - 1);
        });
    });
}

void commandsTbl::Form_Load()
{
    try {
        m_rows->open(m_program.dbPath(), ScheduleTable::name);
        // On the command the editor shows, so the keys go on from there.
        const int row = m_rows->rowOfKey(m_program.editorRowKey());
        showRow(row >= 0 ? row : 0);
    } catch (const std::exception &error) {
        Data2->setEnabled(false);
        m_program.dialogs().message(this, ScheduleModel::describe(error));
    }
    show();
    Grid1->setFocus();
    if (Grid1->currentIndex().isValid())
        Grid1->scrollTo(Grid1->currentIndex());
    fitColumns();
}

void commandsTbl::fitColumns()
{
    // The rows in view and a page around them are measured, not the whole
    // schedule, so a long one opens as fast as a short one.
    Grid1->horizontalHeader()->setResizeContentsPrecision(ScheduleModel::pageRows);
    Grid1->resizeColumnsToContents();
    // One long command or comment leaves the start of the next column in
    // view beside it; the tooltip shows the whole cell.
    const int widest = Grid1->viewport()->width() * 9 / 10;
    for (int column = 0; column < m_rows->columnCount(); ++column) {
        if (Grid1->columnWidth(column) > widest)
            Grid1->setColumnWidth(column, widest);
    }
}

void commandsTbl::resizeEvent(QResizeEvent *event)
{
    // The grid takes what the user adds to the window; OK keeps to the
    // grid's right edge.
    const QSize grown = size() - m_tableSize;
    Grid1->resize(m_gridAtTableSize.size() + grown);
    OKButton->move(
        Twips::wholeAt(m_okAtTableSize.translated(grown.width(), 0), OKButton->devicePixelRatioF())
            .topLeft());
    QWidget::resizeEvent(event);
}

void commandsTbl::showRow(int row)
{
    if (row < 0 || row >= m_rows->rowCount())
        return;
    const int column = Grid1->currentIndex().isValid() ? Grid1->currentIndex().column() : 0;
    Grid1->setCurrentIndex(m_rows->index(row, column));
}

void commandsTbl::navigate(const std::function<int()> &row)
{
    try {
        showRow(row());
    } catch (const std::exception &e) {
        // The schedule is busy for the moment: the grid stays where it was.
        qCDebug(lcEditor) << "The list's move waits:" << e.what();
    }
}

void commandsTbl::closeEvent(QCloseEvent *event)
{
    // The grid changes nothing, so there is nothing to store: the file goes.
    m_rows->close();
    RememberedPlace::store(this, m_program.settingsPath);
    event->accept();
}

bool commandsTbl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid1 &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        isEnterKey(static_cast<QKeyEvent *>(event)->key())) {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        Grid1_KeyEnter();
        return true;
    }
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
    Grid1->setToolTip(Grid1->currentIndex().data().toString());
}

void commandsTbl::Grid1_Click()
{
    const QString key = m_rows->index(Grid1->currentIndex().row(), 0).data().toString();
    if (key.isEmpty())
        return;
    m_program.editorShowRow(key);
}

void commandsTbl::Grid1_KeyEnter()
{
    if (Grid1->currentIndex().isValid())
        Grid1_Click();
    close();
}

void commandsTbl::OKButton_Click()
{
    close();
}
