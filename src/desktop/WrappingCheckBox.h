#pragma once

#include <QCheckBox>

// A check box whose caption wraps within its width, as a tall, narrow box
// beside the clock needs.
class WrappingCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit WrappingCheckBox(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
    [[nodiscard]] QRect captionRect() const;
};
