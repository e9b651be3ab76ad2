#pragma once

#include <QEvent>

// Private notifications posted to a window; like their Windows counterparts they carry nothing
// but their type.
inline const QEvent::Type WM_NOTIFY_CLICKED = static_cast<QEvent::Type>(QEvent::User + 101);
inline const QEvent::Type WM_NOTIFY_SHOWN = static_cast<QEvent::Type>(QEvent::User + 103);
inline const QEvent::Type WM_NOTIFY_HIDDEN = static_cast<QEvent::Type>(QEvent::User + 104);
