#pragma once

class QWidget;

// Makes pWidget a notification to screen readers: on AT-SPI, Orca speaks an object of that role
// as it comes into view, whichever window has the keyboard, and says its name and description.
// Qt gives widgets no way to choose their role but a factory of accessible objects, installed
// once for the process by the first call. Call before the widget is first shown.
void ReadAsNotification(QWidget* pWidget);
