#pragma once

#include <QWidget>

class DataControl;
class Program;
class QPushButton;
class QTableView;
class ScheduleGridModel;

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

private:
    void OKButton_Click();
    void Grid1_Click();
    void Grid1_MouseMove();
    // Enter on the grid: the current row into the editor, as a click, and close.
    void Grid1_KeyEnter();

    void buildControls();
    // Shows the navigator's rows in the grid, then brings the navigator to
    // the first row. Throws ScheduleError when the rows cannot be read.
    void fillGrid();
    // The grid follows the navigator's moves to the row with the same ID.
    void followNavigator();

    Program &m_program;
    DataControl *Data2 = nullptr;
    QPushButton *OKButton = nullptr;
    QTableView *Grid1 = nullptr;
    ScheduleGridModel *m_rows = nullptr;
};
