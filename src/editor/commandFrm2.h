#pragma once

#include "shared/SteppingPace.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class ArrowImage;
class Program;
class QCheckBox;
class QComboBox;
class QDataWidgetMapper;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class RecordNavigator;
class ScheduleError;
class ScheduleModel;

// The command editor: one row of the schedule at a time in mapped fields, with
// adding, saving, deleting and moving between rows, a file browser for the
// command, arrows that step the scheduled date and time, and a status line.
// Its date drives the clock's alarm date; closing it shows the clock again.
class commandFrm2 : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cmdTextLimit = 100;

    explicit commandFrm2(Program &program, QWidget *parent = nullptr);
    ~commandFrm2() override;

    void Form_Load();
    // The ID of the row shown, empty while none is.
    [[nodiscard]] QString shownKey() const;
    // Shows the row whose ID reads `key`, rows other programs added included;
    // where there is none, the fields show no row.
    void showRow(const QString &key);
    void saveRecord();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False when a change could not be stored: the window then stays open,
    // unless `askToLeave` and the user chooses to leave without storing it.
    [[nodiscard]] bool Form_Unload(bool askToLeave);
    void beepDate_Change();
    void cmdText_Change();
    void beepDate_GotFocus();
    void beepTime_GotFocus();
    void listBtn_Click();
    void newBtn_Click();
    void prevBtn_Click();
    void nextBtn_Click();
    void delBtn_Click();
    void OKButton_Click();
    void cmdBtn_Click();
    void arrowRight2_Click();
    void arrowLeft2_Click();
    void arrowRight1_Click();
    void arrowLeft1_Click();
    void arrowRight2b_Click();
    // When the command comes again after its date and time.
    QLabel *repeatLbl = nullptr;
    QComboBox *repeatCbo = nullptr;
    void arrowLeft2b_Click();
    void arrowRight1b_Click();
    void arrowLeft1b_Click();

    void buildControls();
    void connectHandlers();
    // Nothing to edit: a file that is not a schedule stays untouched.
    void offerNothing(const QString &why);
    // Runs a handler's work; a failure goes to the status line, where the
    // failure "no current record" reads `noRow`.
    void attempt(const QString &noRow, const std::function<void()> &work);
    // Next and Previous: past an end, the set goes round to the other end.
    void moveOrWrap(const std::function<bool()> &move, const std::function<void()> &wrap,
                    const QString &wrapNotice);
    // A failure in the status line, where "no current record" reads `noRow`.
    void report(const ScheduleError &error, const QString &noRow);
    // One step of a field; false (with the reason in the status line) when
    // its text cannot be read, leaving the fields as they were.
    bool stepTime(bool up);
    bool stepDate(int days);
    void stepContinuously(std::function<bool()> step);
    void continueStepping();
    void endStepping();

    // The rows. Each move stores a change made in the fields first; a
    // failure (ScheduleError) leaves the fields showing their row.
    void mapFields();
    void requireOpen() const;
    void setFieldsEditable(bool editable);
    // Shows `row` as stored now; a failed read throws and changes nothing.
    void showAt(int row);
    // As showAt(), but a row another program deleted shows as none, so the
    // next move goes past it.
    void showMoved(int row);
    // No row: the fields empty and disabled, standing at `place`.
    void showNothing(int place);
    // The fields the user changed since their row was shown.
    [[nodiscard]] QList<QWidget *> changedFields() const;
    // A new row in which the user typed nothing.
    [[nodiscard]] bool untouchedNewRow() const;
    // Stores the changed fields. Where another program changed one of those
    // columns meanwhile, nothing is stored: the row is shown afresh with the
    // changed fields laid over it, and ScheduleError RowChanged is thrown.
    void writeFields();
    void storePending();
    // False, with nothing moved, when the fields stand past that end already;
    // from the last (first) row they move past it and show none.
    bool moveNext();
    bool movePrevious();
    void moveFirst();
    void moveLast();
    // Starts a new row with the fields empty, then filled in by `fillIn`. A
    // new row whose fields still read so is dropped, not stored, when the
    // fields move or the window closes.
    void addNew(const std::function<void()> &fillIn);
    void updateRecord();
    // Deletes the row shown; a new row not yet stored is dropped instead,
    // and the row shown before it comes back. True when a stored row went.
    bool deleteCurrent();
    // The navigator's buttons, which stop at the first and the last row.
    void navigate(const std::function<bool()> &step);
    void Data2_First();
    void Data2_Previous();
    void Data2_Next();
    void Data2_Last();

    Program &m_program;
    QFrame *Text1 = nullptr;
    QPushButton *listBtn = nullptr;
    QPushButton *newBtn = nullptr;
    QPushButton *prevBtn = nullptr;
    QPushButton *nextBtn = nullptr;
    QPushButton *delBtn = nullptr;
    QPushButton *saveBtn = nullptr;
    QPushButton *OKButton = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *cmdBtn = nullptr;
    QLineEdit *cmdText = nullptr;
    QLabel *nameLbl = nullptr;
    QLineEdit *cmdName = nullptr;
    QLabel *dateLbl = nullptr;
    QLineEdit *beepDate = nullptr;
    ArrowImage *arrowLeft1 = nullptr;
    ArrowImage *arrowRight1 = nullptr;
    ArrowImage *arrowLeft1b = nullptr;
    ArrowImage *arrowRight1b = nullptr;
    QLabel *timeLbl = nullptr;
    QLineEdit *beepTime = nullptr;
    ArrowImage *arrowLeft2 = nullptr;
    ArrowImage *arrowRight2 = nullptr;
    ArrowImage *arrowLeft2b = nullptr;
    ArrowImage *arrowRight2b = nullptr;
    QCheckBox *runYN = nullptr;
    QLineEdit *ID = nullptr;
    QLabel *descLbl = nullptr;
    QPlainTextEdit *cmdDesc = nullptr;
    RecordNavigator *Data2 = nullptr;
    QLabel *Label1 = nullptr;
    QPlainTextEdit *Comments = nullptr;
    QLabel *statusLbl = nullptr;

    ScheduleModel *m_rows = nullptr;
    QDataWidgetMapper *m_mapper = nullptr;
    // Each field with the column it shows, in the table's order.
    QList<std::pair<QWidget *, QString>> m_fields;
    // The mapper's row while m_rowShown; else -1 before the first row, or
    // where the fields stand past a row (the last, or one deleted).
    int m_place = -1;
    bool m_rowShown = false;
    // Where the fields stood when a new row was started.
    int m_placeBeforeNew = -1;
    bool m_shownBeforeNew = false;
    // What a new row's fields read once filled in, before any typing.
    QStringList m_filledIn;

    bool stopStepping = true;
    // An Exit was refused because a change could not be stored: the next
    // one asks whether to leave without it.
    bool m_exitRefused = false;
    // Unloaded already by Exit: the close that follows only closes.
    bool m_unloaded = false;
    // The file dialog remembers the last file chosen; a cancel gives it back.
    QString m_dialogFileName;
    // Steps at the pace's times while the event loop goes on, so ticks,
    // clicks and mouse moves still arrive; it stops with the window.
    QTimer *m_stepper = nullptr;
    std::function<bool()> m_step;
    SteppingPace m_pace;
    // While stepping: watches the whole program for what ends it.
    std::unique_ptr<QObject> m_stepStopper;
};
