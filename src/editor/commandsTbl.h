#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

class Program;
class QPushButton;
class QTableView;
class RecordNavigator;
class ScheduleModel;

// The whole schedule as a grid, as it was when the window loaded, opened on
// the editor's command. A click on a row, or Enter, shows that command in the
// editor.
class commandsTbl : public QWidget
{
    Q_OBJECT
public:
    explicit commandsTbl(Program &program, QWidget *parent = nullptr);
    ~commandsTbl() override;

    void Form_Load();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void OKButton_Click();
    void Grid1_Click();
    void Grid1_MouseMove();
    // Enter on the grid: the current row into the editor, as a click, and close.
    void Grid1_KeyEnter();

    void buildControls();
    // Each column as wide as its heading and the texts in view, up to a cap.
    void fitColumns();
    // The grid's current cell goes to `row`, in the column it stood in.
    void showRow(int row);
    // A navigator's move: to the row `row` gives.
    void navigate(const std::function<int()> &row);

    Program &m_program;
    RecordNavigator *Data2 = nullptr;
    QPushButton *OKButton = nullptr;
    QTableView *Grid1 = nullptr;
    ScheduleModel *m_rows = nullptr;
    // The window's size and its controls' places as its table lays them out.
    QSize m_tableSize;
    QRect m_gridAtTableSize;
    QRect m_okAtTableSize;
};
