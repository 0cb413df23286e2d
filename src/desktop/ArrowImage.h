#pragma once

#include <QAbstractButton>

// A small arrow picture with a single border that reacts to clicks. It is a
// button to assistive technology, named by its tooltip, and can be pressed
// from there; the keyboard steps its field instead, so Tab passes it by.
class ArrowImage : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Direction { Left, Right };

    explicit ArrowImage(Direction direction, QWidget *parent = nullptr);
    // An arrow of `window` at its place in the window's table, 240 twips
    // square, with `tip` for the pointer and a screen reader.
    static ArrowImage *placed(QWidget *window, Direction direction, const char *name, int left,
                              int top, const char *tip);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Direction m_direction;
};
