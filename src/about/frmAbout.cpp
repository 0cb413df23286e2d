/*
 * Shows the About window and starts a system information program. The constructor places the
 * controls, and Form_Load fills them from AppInfo, sizing the product name from its text and
 * moving the version label to its right. Clicking the product name asks for a new vertical
 * position for it. Closing the window by any route shows the clock again. System Info first tries
 * two registry values, decoded by GetKeyValue, then the information tools found on the PATH, and
 * reports when none starts.
 */
#include "about/frmAbout.h"

#include "desktop/ControlKeys.h"
#include "desktop/ScreenReader.h"
#include "desktop/Twips.h"
#include "shared/AppInfo.h"
#include "shared/Program.h"

#include <QCloseEvent>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

#include <cmath>

namespace {
// The registry value here holds the full path of the information program.
const QString sysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString sysInfoValue = QStringLiteral("PATH");
// This value holds only a folder, to which MSINFO32.EXE is appended.
const QString sysInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString sysInfoLocationValue = QStringLiteral("MSINFO");

// Desktops without the registry's tool: the desktop's own information
// page first, then the first of the others found on the PATH. The GNOME
// settings program runs under its own desktop only.
struct SysInfoTool
{
    const char *program;
    QStringList arguments;
    const char *desktop = nullptr;
};

// Tools that name a desktop are kept only if the colon-separated list names it, ignoring case, and
// the known order is kept. For "ubuntu:GNOME" that is the GNOME control centre, then the four
// generic tools. An empty list keeps just the four generic ones.
QList<SysInfoTool> sysInfoTools(const QString &currentDesktops)
{
    const QList<SysInfoTool> known = {
        {"kinfocenter", {}, "KDE"},
        {"gnome-control-center", {QStringLiteral("info-overview")}, "GNOME"},
        {"gnome-control-center", {QStringLiteral("info-overview")}, "Unity"},
        {"hardinfo", {}},
        {"kinfocenter", {}},
        {"gnome-system-monitor", {}},
        {"mate-system-monitor", {}},
    };
    const QStringList desktops = currentDesktops.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QList<SysInfoTool> tools;
    for (const SysInfoTool &tool : known) {
        if (!tool.desktop || desktops.contains(QLatin1String(tool.desktop), Qt::CaseInsensitive))
            tools.push_back(tool);
    }
    return tools;
}

// A filled strip drawn in the window colour of its palette, with the colour given as a BGR number
// through Twips::colour; the parent owns it.
QWidget *line(QWidget *parent, const char *name, int left, int top, int width, int height,
              unsigned int bgr)
{
    auto *rule = new QWidget(parent);
    Twips::place(rule, name, left, top, width, height);
    rule->setAutoFillBackground(true);
    QPalette p = rule->palette();
    p.setColor(QPalette::Window, Twips::colour(bgr));
    rule->setPalette(p);
    return rule;
}

// Sets only the text colour, leaving the rest of the label's palette as it is.
void blackText(QLabel *label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
}
} // namespace

// A fixed-size window with a title bar and only the hints listed here. The labels stay empty until
// Form_Load.
frmAbout::frmAbout(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      m_program(program)
{
    ScreenReader::announceWindow(this);
    setFont(Twips::sansSerif(8.25));
    Twips::placeWindow(this, "frmAbout", 1590, 1395, 5760, 3600);
    buildControls();
}

frmAbout::~frmAbout() = default;

void frmAbout::buildControls()
{
    picIcon = new QLabel(this);
    Twips::place(picIcon, "picIcon", 240, 315, 510, 510);
    picIcon->setPixmap(QPixmap(QStringLiteral(":/chimewell/chimewell-32.png")));
    picIcon->setAlignment(Qt::AlignCenter);
    picIcon->setAccessibleName(QStringLiteral("program icon"));

    lblProductName = new QLabel(this);
    // Zero size for now: Form_Load sets the real size once the text is known.
    Twips::place(lblProductName, "lblProductName", productNameLeft, productNameTop, 0, 0);
    lblProductName->setFont(Twips::sansSerif(productNamePoints, /*bold=*/true));
    // Lets eventFilter turn mouse releases on the label into clicks.
    lblProductName->installEventFilter(this);

    lblVersion = new QLabel(this);
    Twips::place(lblVersion, "lblVersion", 3000, 475, 2145, 225);

    CopyrightLbl = new QLabel(this);
    Twips::place(CopyrightLbl, "CopyrightLbl", 1050, 1065, 4095, 255);

    EmailLbl = new QLabel(this);
    Twips::place(EmailLbl, "EmailLbl", 1050, 1310, 4125, 255);

    lblDescription = new QLabel(this);
    Twips::place(lblDescription, "lblDescription", 1050, 1800, 4095, 600);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setWordWrap(true);
    blackText(lblDescription);

    // An etched rule: a grey line with a white one just below it.
    Line1_1 = line(this, "Line1(1)", 150, 2505, 5582 - 150, Twips::perPixel, 0x808080);
    // The white strip lies just below the grey one and is twice as thick, which gives the etched
    // look.
    Line1_0 = line(this, "Line1(0)", 240, 2520, 5657 - 240, 2 * Twips::perPixel, 0xFFFFFF);

    lblDisclaimer = new QLabel(this);
    Twips::place(lblDisclaimer, "lblDisclaimer", 255, 2700, 3645, 825);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDisclaimer->setWordWrap(true);
    blackText(lblDisclaimer);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    Twips::place(cmdOK, "cmdOK", 4245, 2700, 1245, 345);
    cmdOK->setToolTip(QStringLiteral("exit About"));
    cmdOK->setDefault(true);

    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    Twips::place(cmdSysInfo, "cmdSysInfo", 4260, 3150, 1230, 345);
    cmdSysInfo->setToolTip(QStringLiteral("view System information"));

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    // OK is both the default and the cancel button; Enter on a button that
    // has the focus presses that button, as in any dialog.
    pressOnEnterAndEscape(this, cmdOK);
}

// Each call sets the product name's width from its text: characters × 11.5 × point size + 50
// twips. For example, 9 characters at 12 points give 9 × 11.5 × 12 + 50 = 1292 twips. The top is
// the stored one, so a position entered earlier by clicking the title is kept. The height comes
// from the size hint in pixels, converted to twips.
void frmAbout::Form_Load()
{
    show();
    // Enter and Esc reach OK only while About has the keyboard.
    activateWindow();
    setWindowTitle(QStringLiteral("Quennel Productions"));
    lblVersion->setText(QStringLiteral("Version ") + AppInfo::versionText());
    lblProductName->setText(AppInfo::title());
    const int productNameWidth = static_cast<int>(std::lround(
        lblProductName->text().size() * 11.5 * lblProductName->font().pointSizeF() + 50));
    lblProductName->setGeometry(Twips::rect(productNameLeft, m_productNameTop, productNameWidth,
                                            lblProductName->sizeHint().height() * Twips::perPixel));
    const QRect version = lblVersion->geometry();
    // The version label keeps its top and starts at the product name's right edge.
    lblVersion->move(Twips::toPixels(productNameLeft + productNameWidth), version.top());
    CopyrightLbl->setText(AppInfo::copyright());
    EmailLbl->setText(AppInfo::contact());
    lblDescription->setText(QStringLiteral("Description:  ") + AppInfo::description());
    lblDisclaimer->setText(QString());
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // A click counts only when the left button is released inside the label, so pressing and then
    // dragging off the label does nothing. A counted click is consumed.
    if (watched == lblProductName && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton &&
            lblProductName->rect().contains(mouse->position().toPoint())) {
            lblProductName_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The prompt shows the current top in twips. Cancelling keeps the title where it is. Any whole
// number, negative ones too, becomes the new top, and spaces around it are ignored.
void frmAbout::lblProductName_Click()
{
    const auto answer =
        m_program.dialogs().input(this, QStringLiteral("enter vertical position integer"),
                                  AppInfo::title(), QString::number(m_productNameTop));
    if (!answer)
        return;
    bool ok = false;
    const int top = answer->trimmed().toInt(&ok);
    // Anything but a whole number leaves the title where it is.
    if (!ok)
        return;
    m_productNameTop = top;
    // Only the vertical position changes; the title keeps its x.
    lblProductName->move(lblProductName->x(), Twips::toPixels(top));
}

void frmAbout::cmdOK_Click()
{
    close();
}

// The event is accepted, so the window always closes before the clock is shown.
void frmAbout::closeEvent(QCloseEvent *event)
{
    // However About goes (OK, or the desktop closing it), the clock comes back:
    // it is hidden while About is shown and the program lives on in it.
    event->accept();
    m_program.showClock();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

// The registry path wins outright: if that value exists but the program fails to start, the user
// gets the message and no other route is tried. The PATH tools are tried only when neither
// registry value is found, as on desktops without a registry.
void frmAbout::StartSysInfo()
{
    QString sysInfoPath;
    if (GetKeyValue(Registry::LocalMachine, sysInfoKey, sysInfoValue, sysInfoPath)) {
        if (!m_program.processes().start(sysInfoPath, {}))
            sysInfoUnavailable();
        return;
    }
    if (GetKeyValue(Registry::LocalMachine, sysInfoLocationKey, sysInfoLocationValue,
                    sysInfoPath)) {
        sysInfoPath += QStringLiteral("\\MSINFO32.EXE");
        // The path built from the folder is checked to exist before it is started.
        if (!m_program.processes().fileExists(sysInfoPath) ||
            !m_program.processes().start(sysInfoPath, {}))
            sysInfoUnavailable();
        return;
    }
    if (!startToolOnPath())
        sysInfoUnavailable();
}

// Only the first tool found on the PATH is started, and its result is returned. If it fails to
// start, the later tools are not tried.
bool frmAbout::startToolOnPath()
{
    for (const SysInfoTool &tool : sysInfoTools(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) {
        const QString path = m_program.processes().findProgram(QLatin1String(tool.program));
        if (!path.isEmpty())
            return m_program.processes().start(path, tool.arguments);
    }
    return false;
}

void frmAbout::sysInfoUnavailable()
{
    m_program.dialogs().message(this,
                                QStringLiteral("System Information Is Unavailable At This Time"));
}

// Returns false and clears KeyVal only when the value is missing. Value types other than text and
// number return true with KeyVal left as the caller passed it.
bool frmAbout::GetKeyValue(std::uint32_t KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                           QString &KeyVal)
{
    const auto value = m_program.registry().read(KeyRoot, KeyName, SubKeyRef);
    if (!value) {
        KeyVal.clear();
        return false;
    }
    switch (value->type) {
    case Registry::TypeText: {
        const qsizetype end = value->data.indexOf('\0');
        // Anything from the first zero byte on, such as a stored terminator, is dropped.
        KeyVal = QString::fromUtf8(end < 0 ? value->data : value->data.left(end));
        break;
    }
    case Registry::TypeNumber: {
        // Four bytes, lowest first; a zero byte is part of the number.
        std::uint32_t number = 0;
        // Walking down from the fourth byte shifts each byte in above the ones still to come, so
        // byte 0 ends up lowest. For example, the bytes 0x10 0x27 0x00 0x00 give 10000. Shorter
        // data uses only the bytes it has.
        for (qsizetype i = std::min<qsizetype>(value->data.size(), 4) - 1; i >= 0; --i)
            number = (number << 8) | static_cast<std::uint8_t>(value->data.at(i));
        KeyVal = QString::number(number);
        break;
    }
    default:
        break;
    }
    return true;
}
