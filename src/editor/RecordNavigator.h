#pragma once

#include <QWidget>

class QToolButton;

// A window's four buttons that move between its rows: first, previous, next
// and last. What a move does is the window's.
class RecordNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit RecordNavigator(QWidget *parent = nullptr);

signals:
    void firstClicked();
    void previousClicked();
    void nextClicked();
    void lastClicked();
};
