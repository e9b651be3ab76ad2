#include "display/notification_role.h"

#include <QAccessibleWidget>
#include <QWidget>
#include <mutex>

namespace {

constexpr char kNotificationProperty[] = "vorlaneReadAsNotification";

QAccessibleInterface* NotificationFactory(const QString&, QObject* pObject) {
    if (pObject == nullptr || !pObject->isWidgetType() ||
        !pObject->property(kNotificationProperty).toBool()) {
        return nullptr;
    }
    return new QAccessibleWidget(static_cast<QWidget*>(pObject), QAccessible::Notification);
}

}  // namespace

void ReadAsNotification(QWidget* pWidget) {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&NotificationFactory); });
    pWidget->setProperty(kNotificationProperty, true);
    // With a screen reader listening, Qt may have made the widget's accessible object while it
    // was being built, before it could be told what it is; that one goes, and the next is made
    // by the factory.
    QAccessibleInterface* pInterface = QAccessible::queryAccessibleInterface(pWidget);
    if (pInterface != nullptr && pInterface->role() != QAccessible::Notification) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(pInterface));
    }
}
