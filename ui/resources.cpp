#include "ui/resources.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "ui/language.h"

namespace {

QJsonObject ReadJson(const QString& strItem) {
    QFile file(ActiveModule().Path(strItem));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

void AddMenuItems(QMenu* pMenu, const QJsonArray& items) {
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("separator")).toBool()) {
            pMenu->addSeparator();
        } else if (item.contains(QStringLiteral("items"))) {
            AddMenuItems(pMenu->addMenu(item.value(QStringLiteral("text")).toString()),
                         item.value(QStringLiteral("items")).toArray());
        } else {
            QAction* pAction = pMenu->addAction(item.value(QStringLiteral("text")).toString());
            pAction->setObjectName(QString::number(item.value(QStringLiteral("id")).toInt()));
            pAction->setCheckable(true);
        }
    }
}

}  // namespace

const CResourceModule& ActiveModule() {
    return g_hLanguageDll ? *g_hLanguageDll : CResourceModule::BuiltIn();
}

QIcon LoadIcon(unsigned nIconId) {
    const QString strPath = ActiveModule().Path(QStringLiteral("icon/%1.svg").arg(nIconId));
    return QFile::exists(strPath) ? QIcon(strPath) : QIcon();
}

QMenu* LoadMenu(unsigned nMenuId, int nPopup, QWidget* pParent) {
    const QJsonArray popups = ReadJson(QStringLiteral("menu/%1.json").arg(nMenuId))
                                  .value(QStringLiteral("popups"))
                                  .toArray();
    auto* pMenu = new QMenu(pParent);
    if (nPopup < popups.size()) {
        const QJsonObject popup = popups.at(nPopup).toObject();
        pMenu->setTitle(popup.value(QStringLiteral("title")).toString());
        AddMenuItems(pMenu, popup.value(QStringLiteral("items")).toArray());
    }
    return pMenu;
}

std::map<int, QWidget*> LoadDialogLayout(unsigned nDialogId, QWidget* pDialog) {
    const QJsonObject layout = ReadJson(QStringLiteral("dialog/%1.json").arg(nDialogId));
    pDialog->setWindowTitle(layout.value(QStringLiteral("caption")).toString());
    std::map<int, QWidget*> mapControls;
    for (const QJsonValue& value : layout.value(QStringLiteral("controls")).toArray()) {
        const QJsonObject control = value.toObject();
        const QString strKind = control.value(QStringLiteral("kind")).toString();
        const QString strText = control.value(QStringLiteral("text")).toString();
        QWidget* pControl = nullptr;
        if (strKind == QStringLiteral("label")) {
            auto* pLabel = new QLabel(strText, pDialog);
            pLabel->setAlignment(Qt::AlignCenter);
            pControl = pLabel;
        } else {
            auto* pButton = new QPushButton(pDialog);
            pButton->setAccessibleName(strText);
            pControl = pButton;
        }
        const int nId = control.value(QStringLiteral("id")).toInt();
        pControl->setObjectName(QString::number(nId));
        pControl->setGeometry(control.value(QStringLiteral("x")).toInt(),
                              control.value(QStringLiteral("y")).toInt(),
                              control.value(QStringLiteral("width")).toInt(),
                              control.value(QStringLiteral("height")).toInt());
        pControl->setVisible(control.value(QStringLiteral("visible")).toBool(true));
        mapControls[nId] = pControl;
    }
    return mapControls;
}
