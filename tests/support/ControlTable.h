#pragma once

#include <QRect>

class QWidget;

// A window's control table as test data: each control's name, caption,
// tooltip, place and size in twips and font, checked against the window.
namespace ControlTable {
void addColumns();
// A null caption or family is not checked; an empty size checks the place only.
void row(const char *name, const char *caption, const char *tip, QRect twips,
         const char *family = nullptr, double points = 0);
// Checks the current row's control in `window`.
void check(QWidget *window);
} // namespace ControlTable
