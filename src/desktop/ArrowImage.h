#pragma once

#include <QWidget>

// A small arrow picture with a single border that reacts to clicks; the
// editor's continuous arrows also need the press and release.
class ArrowImage : public QWidget
{
    Q_OBJECT
public:
    enum class Direction { Left, Right };

    explicit ArrowImage(Direction direction, QWidget *parent = nullptr);
    [[nodiscard]] Direction direction() const noexcept { return m_direction; }

signals:
    void clicked();
    void pressed();
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Direction m_direction;
};
