/*
 * Checks what the program's windows give to assistive technology through QAccessible. Each test
 * creates a TestProgram, in most tests pointing its database at a temporary folder, shows a window
 * with a row in it and reads the accessible tree from the window's interface. walk gathers named
 * interfaces by object name and walkAll gathers every interface, while controlsOf and roles turn
 * the window and the expected table into maps keyed by object name. The main test compares these
 * maps in both directions. initTestCase switches accessibility on once, and cleanup resets the
 * default locale, which the arrow test changes.
 */
#include "clock/clockFrm.h"
#include "shared/TimeText.h"
#include "support/Controls.h"
#include "support/TestProgram.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The controls of a window as assistive technology is given them: each
// named control's interface, by its name.
void walk(QAccessibleInterface *iface, QMap<QString, QAccessibleInterface *> &found)
{
    // Every child is searched, named or not, so named controls inside unnamed containers are still
    // found.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        // A child index with no interface behind it is skipped, along with everything under it.
        if (!child)
            continue;
        const QString name = child->object() ? child->object()->objectName() : QString();
        // Names starting with "qt_" belong to the toolkit's own inner objects. QMap::insert
        // replaces an existing key, so of two controls with the same name the later one in walk
        // order is kept.
        if (!name.isEmpty() && !name.startsWith(u"qt_"))
            found.insert(name, child);
        walk(child, found);
    }
}

// Every interface below `iface`, named or not.
void walkAll(QAccessibleInterface *iface, QList<QAccessibleInterface *> &found)
{
    // Depth first, each parent before its children; a null child is neither stored nor searched.
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface *child = iface->child(i)) {
            found.push_back(child);
            walkAll(child, found);
        }
    }
}

QMap<QString, QAccessibleInterface *> controlsOf(QWidget *window)
{
    QMap<QString, QAccessibleInterface *> found;
    // The window's own interface is not stored, only what lies below it.
    walk(QAccessible::queryAccessibleInterface(window), found);
    return found;
}

using Roles = QMap<QString, int>;

// Flattens the role groups into one map from name to role as an int; a name listed under two roles
// keeps the later role.
Roles roles(std::initializer_list<std::pair<QAccessible::Role, QStringList>> groups)
{
    Roles all;
    for (const auto &[role, names] : groups) {
        for (const QString &name : names)
            all.insert(name, role);
    }
    return all;
}
} // namespace

// Every control a user reads or works is given to a screen reader with a
// name, its role and its state.
class AccessibilityTest : public QObject
{
    Q_OBJECT
private slots:
    // Turns accessibility on for the whole run, since no screen reader is attached to do it.
    void initTestCase() { QAccessible::setActive(true); }
    // Runs after every test function and undoes the en_US locale that
    // arrowsAreNamedAndPressedAsTheirTips sets.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void everyControlHasANameARoleAndAState_data()
    {
        QTest::addColumn<QString>("window");
        // What each control is to a screen reader.
        QTest::addColumn<Roles>("controls");
        // Decorations, and labels with nothing to say yet: no name asked of
        // them, and never a stop for the keyboard.
        QTest::addColumn<QStringList>("silent");
        const auto button = QAccessible::Button;
        const auto text = QAccessible::StaticText;
        const auto field = QAccessible::EditableText;
        const auto check = QAccessible::CheckBox;
        // The same four record buttons appear in both windows that show the Data2 control.
        const QStringList navigator{"Data2First", "Data2Previous", "Data2Next", "Data2Last"};
        QTest::newRow("clockFrm") << u"clockFrm"_s
                                  << roles({{text, {"clockTime"}},
                                            {check, {"beepBx", "check2"}},
                                            {field, {"beepTime", "beepDate"}},
                                            {button,
                                             {"arrowLeft2", "arrowRight2", "arrowLeft1",
                                              "arrowRight1", "OKButton", "runBtn", "aboutBtn",
                                              "exitBtn"}},
                                            {QAccessible::RadioButton, {"Option1", "Option2"}},
                                            {QAccessible::Grouping, {"Frame1"}}})
                                  << QStringList{"Frame2"};
        QTest::newRow("commandFrm2")
            << u"commandFrm2"_s
            << roles(
                   {{button, QStringList{"listBtn", "newBtn", "prevBtn", "nextBtn", "delBtn",
                                         "saveBtn", "OKButton", "cmdBtn", "arrowLeft1",
                                         "arrowRight1", "arrowLeft1b", "arrowRight1b", "arrowLeft2",
                                         "arrowRight2", "arrowLeft2b", "arrowRight2b"} +
                                 navigator},
                    {field,
                     {"cmdText", "cmdName", "beepDate", "beepTime", "ID", "cmdDesc", "Comments"}},
                    {text, {"nameLbl", "dateLbl", "timeLbl", "repeatLbl", "descLbl", "Label1"}},
                    {QAccessible::ComboBox, {"repeatCbo"}},
                    {check, {"runYN"}},
                    {QAccessible::Client, {"Data2"}}})
            << QStringList{"Text1", "Line1", "statusLbl"};
        QTest::newRow("commandsTbl") << u"commandsTbl"_s
                                     << roles({{button, QStringList{"OKButton"} + navigator},
                                               {QAccessible::Table, {"Grid1"}},
                                               {QAccessible::Client, {"Data2"}}})
                                     << QStringList{};
        QTest::newRow("frmAbout") << u"frmAbout"_s
                                  << roles({{button, {"cmdOK", "cmdSysInfo"}},
                                            {text,
                                             {"lblProductName", "lblVersion", "CopyrightLbl",
                                              "EmailLbl", "lblDescription"}},
                                            {QAccessible::Graphic, {"picIcon"}}})
                                  << QStringList{"Line1(0)", "Line1(1)", "lblDisclaimer"};
    }
    void everyControlHasANameARoleAndAState()
    {
        QFETCH(QString, window);
        QFETCH(Roles, controls);
        QFETCH(QStringList, silent);
        // The database goes into a folder deleted at the end of the test, so each row starts from
        // a new file.
        QTemporaryDir folder;
        TestProgram t;
        t.program->setDbPath(folder.filePath(QStringLiteral("Clock.mdb")));
        QWidget *shown = t.showWindowWithARow(window);
        QVERIFY(QTest::qWaitForWindowExposed(shown));

        // The window too, titled or not.
        QVERIFY(!QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name).isEmpty());
        const auto found = controlsOf(shown);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            const QString &control = it.key();
            QAccessibleInterface *iface = it.value();
            auto *widget = qobject_cast<QWidget *>(iface->object());
            // Hidden controls are skipped here, though the final loop still requires every
            // expected name to be present.
            if (!widget || !widget->isVisible())
                continue;
            const QString said = iface->text(QAccessible::Name);
            const QString where = control + u": \""_s + said + u'"';
            const QAccessible::State state = iface->state();
            // Each visible named control, listed as silent or not, must be shown and must report
            // the same enabled state as its widget.
            QVERIFY2(!state.invisible && state.disabled == !widget->isEnabled(), qPrintable(where));
            // Silent controls need no name or role, but must never be reached by Tab.
            if (silent.contains(control)) {
                QVERIFY2(!(widget->focusPolicy() & Qt::TabFocus), qPrintable(where));
                continue;
            }
            // A named control in neither list fails, so adding a control to a window means adding
            // it to this table too.
            QVERIFY2(controls.contains(control), qPrintable(where + u" is not expected"_s));
            QVERIFY2(!said.trimmed().isEmpty(), qPrintable(where));
            QCOMPARE(iface->role(), QAccessible::Role(controls.value(control)));
            // What the keyboard reaches is focusable to a screen reader too.
            QCOMPARE(bool(state.focusable), widget->focusPolicy() != Qt::NoFocus);
            // Covers check boxes and radio buttons; a button that cannot be checked is not asked
            // about its checked state.
            if (const auto *box = qobject_cast<QAbstractButton *>(widget);
                box && box->isCheckable())
                QCOMPARE(bool(state.checked), box->isChecked());
            if (const auto *line = qobject_cast<QLineEdit *>(widget))
                QCOMPARE(bool(state.readOnly), line->isReadOnly());
        }
        // The other direction: an expected name absent from the tree fails even if every found
        // control passed.
        for (auto it = controls.cbegin(); it != controls.cend(); ++it)
            QVERIFY2(found.contains(it.key()), qPrintable(it.key() + u" is not given"_s));
    }

    // Shares the one-column table from everyWindow.
    void windowsAreAnnouncedAsWindows_data() { everyWindow(); }
    void windowsAreAnnouncedAsWindows()
    {
        QFETCH(QString, window);
        QTemporaryDir folder;
        TestProgram t;
        t.program->setDbPath(folder.filePath(QStringLiteral("Clock.mdb")));
        QWidget *shown = t.showWindowWithARow(window);
        QVERIFY(QTest::qWaitForWindowExposed(shown));

        QCOMPARE(QAccessible::queryAccessibleInterface(shown)->role(), QAccessible::Window);
    }

    // Captions drawn with blanks around them are read without: the blanks
    // are for the drawing, a screen reader would pause on them.
    void noNameHasBlanksAroundIt_data() { everyWindow(); }
    void noNameHasBlanksAroundIt()
    {
        QFETCH(QString, window);
        QTemporaryDir folder;
        TestProgram t;
        t.program->setDbPath(folder.filePath(QStringLiteral("Clock.mdb")));
        QWidget *shown = t.showWindowWithARow(window);
        QVERIFY(QTest::qWaitForWindowExposed(shown));

        // The window's interface comes first, then walkAll appends the rest behind it, so the
        // window's own name is checked too.
        QList<QAccessibleInterface *> all{QAccessible::queryAccessibleInterface(shown)};
        walkAll(all.front(), all);
        for (QAccessibleInterface *iface : std::as_const(all)) {
            const QString said = iface->text(QAccessible::Name);
            const QString where = (iface->object() ? iface->object()->objectName() : QString()) +
                                  u": \""_s + said + u'"';
            // Example: a caption " OK " must be read as "OK", and a name with no blanks around it
            // passes at once.
            QVERIFY2(said == said.trimmed(), qPrintable(where));
            QString caption;
            if (const auto *button = qobject_cast<QAbstractButton *>(iface->object()))
                caption = button->text();
            else if (const auto *label = qobject_cast<QLabel *>(iface->object()))
                caption = label->text();
            // When the caption has blanks around it, the name must be the trimmed caption, not
            // some other text.
            if (caption != caption.trimmed())
                QCOMPARE(said, caption.trimmed());
        }
    }

    void repeatBoxSaysItsRule_data()
    {
        QTest::addColumn<QString>("rule");
        // An empty rule picks the last item in the list, while the typed row sets free text in the
        // box.
        QTest::newRow("picked from its list") << QString();
        QTest::newRow("typed") << u"FREQ=WEEKLY;BYDAY=MO,FR"_s;
    }
    void repeatBoxSaysItsRule()
    {
        QFETCH(QString, rule);
        TestProgram t;
        QWidget *editor = t.showWindowWithARow(u"commandFrm2"_s);
        auto *box = control<QComboBox>(editor, "repeatCbo");
        if (rule.isEmpty())
            box->setCurrentIndex(box->count() - 1);
        else
            box->setEditText(rule);
        const QString shown = box->currentText();
        QVERIFY(!shown.isEmpty());

        // The box says its rule and is labelled "Repeat" (on a desktop of
        // this kind the toolkit gives a box's rule as its name too).
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(iface->text(QAccessible::Value), shown);
        // Exactly one label relation, so a screen reader hears one label, not several.
        const auto labels = iface->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->text(QAccessible::Name), u"Repeat"_s);
        // The field typed in, where a screen reader lands on the keys.
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(box->lineEdit());
        // The line edit must appear among the box's children in the tree, not only as a widget of
        // its own.
        QVERIFY(iface->indexOfChild(field) >= 0);
        QCOMPARE(field->text(QAccessible::Name), u"Repeat"_s);
        QCOMPARE(field->text(QAccessible::Value), shown);
    }

    void alarmLengthsAreAGroup()
    {
        TestProgram t;
        QWidget *clock = t.showWindowWithARow(u"clockFrm"_s);
        QAccessibleInterface *group =
            QAccessible::queryAccessibleInterface(control(clock, "Frame1"));

        QCOMPARE(group->role(), QAccessible::Grouping);
        QCOMPARE(group->text(QAccessible::Name), u"Alarm length"_s);
        QAccessibleInterface *shortAlarm =
            QAccessible::queryAccessibleInterface(control(clock, "Option1"));
        // Checked both ways: the group lists Option1 first, and Option1 names the group as its
        // parent.
        QCOMPARE(group->indexOfChild(shortAlarm), 0);
        QCOMPARE(shortAlarm->parent(), group);
    }

    void arrowsAreNamedAndPressedAsTheirTips_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QLatin1String>("arrow");
        QTest::addColumn<int>("minutes");
        // minutes is the expected change; -24 * 60 is -1440 minutes, one day earlier.
        QTest::newRow("clock, time up") << u"clockFrm"_s << "arrowRight2"_L1 << 1;
        QTest::newRow("clock, time down") << u"clockFrm"_s << "arrowLeft2"_L1 << -1;
        QTest::newRow("editor, time up") << u"commandFrm2"_s << "arrowRight2"_L1 << 1;
        QTest::newRow("editor, date down") << u"commandFrm2"_s << "arrowLeft1"_L1 << -24 * 60;
    }
    void arrowsAreNamedAndPressedAsTheirTips()
    {
        QFETCH(QString, window);
        QFETCH(QLatin1String, arrow);
        QFETCH(int, minutes);
        // Dates and times are read in en_US, and cleanup puts the locale back.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QTemporaryDir folder;
        TestProgram t;
        t.program->setDbPath(folder.filePath(QStringLiteral("Clock.mdb")));
        QWidget *shown = t.showWindowWithARow(window);
        auto *date = control<QLineEdit>(shown, "beepDate");
        auto *time = control<QLineEdit>(shown, "beepTime");
        // The fields are read again on every call, so the later check sees the change. A field
        // that does not parse gives an invalid QDateTime, which the check below catches.
        const auto fields = [&] {
            return QDateTime(TimeText::readDate(date->text()).value_or(QDate()),
                             TimeText::readTime(time->text()).value_or(QTime()));
        };
        const QDateTime before = fields();
        QVERIFY(before.isValid());

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control(shown, arrow));
        // The spoken name must be the same text as the arrow's tool tip.
        QCOMPARE(iface->text(QAccessible::Name), control(shown, arrow)->toolTip());
        QVERIFY(iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        // Pressed as a screen reader does; the button shows itself pressed first.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Example: 14:00 with arrowRight2 must become 14:01, and for the date arrow addSecs(60 *
        // -1440) moves back 86400 seconds. Retried because the button shows itself pressed before
        // the change is made.
        QTRY_COMPARE(fields(), before.addSecs(60 * minutes));
    }

    void clockSaysWhenItRings()
    {
        TestProgram t;
        t.program->showClock();
        clockFrm *clock = t.program->clockWindow();
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(clock);
        QAccessibleInterface *alarmOn =
            QAccessible::queryAccessibleInterface(control(clock, "beepBx"));
        // The alarm time is read before the alarm rings, so it can be looked for in the
        // description afterwards.
        const QString alarmTime = clock->alarmTime();
        QVERIFY(window->text(QAccessible::Description).isEmpty());

        // The handler is called directly after the clock is moved on, instead of waiting for a
        // real tick, and exactly one beep must follow.
        t.time->advance(60);
        clock->Timer1_Timer();
        QCOMPARE(t.beeper->beeps, 1);
        QVERIFY2(window->text(QAccessible::Description).contains(alarmTime),
                 qPrintable(window->text(QAccessible::Description)));
        QVERIFY(alarmOn->state().checked);

        // Dismissing the alarm must clear the description and uncheck the alarm box.
        QTest::mouseClick(control(clock, "OKButton"), Qt::LeftButton);
        QVERIFY(window->text(QAccessible::Description).isEmpty());
        QVERIFY(!alarmOn->state().checked);
    }

private:
    // One row per window, each row named after its window.
    static void everyWindow()
    {
        QTest::addColumn<QString>("window");
        for (const QString &window :
             {u"clockFrm"_s, u"commandFrm2"_s, u"commandsTbl"_s, u"frmAbout"_s})
            QTest::newRow(qPrintable(window)) << window;
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
