/*
 * Each setter stores a shared value and emits its change signal only when the value differs, so
 * setting an equal value notifies no listener.
 */
#include "shared/Program.h"

Program::~Program() = default;

void Program::setDbPath(const QString &path)
{
    if (path == m_dbPath)
        return;
    m_dbPath = path;
    emit dbPathChanged(m_dbPath);
}

void Program::setLastCmdText(const QString &text)
{
    if (text == m_lastCmdText)
        return;
    m_lastCmdText = text;
    emit lastCmdTextChanged(m_lastCmdText);
}

void Program::setMsgTitle(const QString &title)
{
    if (title == m_msgTitle)
        return;
    m_msgTitle = title;
    emit msgTitleChanged(m_msgTitle);
}
