#pragma once

class QWidget;

// Chains the dialog's controls that Tab stops on as a reader meets them where they stand: rows
// from the top down, each row from left to right. A screen reader user hears the dialog in that
// order, whatever order its layout made the controls in.
void OrderTabsAsRead(QWidget* pDialog);
