// The yardstick of the idle CPU figure (tools/idle-cpu): a bare window of the
// clock window's size whose only content is a label of the clock's size and
// font, showing the time once a second on the same phase-locked tick.
#include "desktop/Twips.h"
#include "shared/SecondTicker.h"
#include "shared/TimeSource.h"
#include "shared/TimeText.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program's own substitute for the clock's font.
    QFont::insertSubstitutions(QStringLiteral("Verdana"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QWidget window(nullptr, Twips::fixedWindow);
    window.setWindowTitle(QStringLiteral("bare clock"));
    Twips::placeWindow(&window, "bareClock", 1185, 1440, 6180, 3510);
    QLabel label(&window);
    Twips::place(&label, "clockTime", 375, 300, 4065, 1215);
    label.setFont(Twips::font(QStringLiteral("Verdana"), 42));
    SystemTimeSource time;
    SecondTicker ticker(time, [&] { label.setText(TimeText::clockText(time.now().time())); });
    label.setText(TimeText::clockText(time.now().time()));
    window.show();
    ticker.start();
    return QApplication::exec();
}
