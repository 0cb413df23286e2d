#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class Program;
class QLabel;
class QPushButton;

// The About window: title, version, copyright, contact and description, and
// the way to the system's information tool. OK (Enter, Esc) is its only exit.
class frmAbout : public QWidget
{
    Q_OBJECT
public:
    static constexpr int productNameLeft = 1050;
    static constexpr int productNameTop = 365;
    static constexpr double productNamePoints = 13.5;

    explicit frmAbout(Program &program, QWidget *parent = nullptr);
    ~frmAbout() override;

    void Form_Load();
    void StartSysInfo();
    // Reads one registry value into `KeyVal`: text as it is, a number as
    // decimal text. False (and `KeyVal` emptied) when the value cannot be read.
    bool GetKeyValue(std::uint32_t KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                     QString &KeyVal);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void lblProductName_Click();
    void cmdOK_Click();
    void cmdSysInfo_Click();

    void buildControls();
    // Runs the desktop's system information tool, or the first other one
    // found on the PATH.
    [[nodiscard]] bool startToolOnPath();
    void sysInfoUnavailable();

    Program &m_program;
    // lblProductName's place in twips; its width follows its caption.
    int m_productNameTop = productNameTop;

    QLabel *picIcon = nullptr;
    QLabel *lblProductName = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *CopyrightLbl = nullptr;
    QLabel *EmailLbl = nullptr;
    QLabel *lblDescription = nullptr;
    QWidget *Line1_1 = nullptr;
    QWidget *Line1_0 = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;
};
