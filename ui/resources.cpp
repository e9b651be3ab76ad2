#include "ui/resources.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <utility>
#include <vector>

#include "text/language.h"
#include "ui/dialog_placement.h"
#include "ui/picture_button.h"
#include "ui/spin_button.h"
#include "ui/tab_order.h"

namespace {

QJsonObject ReadJson(const QString& strItem) {
    QFile file(ActiveModule().Path(strItem));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A module's pictures are all PNG. A reader left to find the format out would load every image
// plugin to ask it first; the "@2x" in a name still gives the picture its pixel ratio.
QPixmap ReadPicture(const QString& strPath) {
    QImageReader reader(strPath, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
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

QIcon LoadIcon(unsigned nIconId) {
    // One picture for each size the program draws the icon at, and on a high-density screen
    // one of twice that size beside each, which QIcon prefers there.
    const QDir folder(ActiveModule().Path(QStringLiteral("icon/%1").arg(nIconId)));
    const bool bHighDensity = qGuiApp->devicePixelRatio() > 1.0;
    QIcon icon;
    for (const QString& strName : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        if (bHighDensity || !strName.contains('@')) {
            icon.addPixmap(ReadPicture(folder.filePath(strName)));
        }
    }
    return icon;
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

namespace {

// Dialog units of the layout's font in pixels, as Windows converts them: a horizontal unit is a
// quarter of the font's average letter width, a vertical unit an eighth of its height.
struct DialogUnits {
    double fX = 1.0;
    double fY = 1.0;
    int X(double fUnits) const { return Pixels(fUnits * fX); }
    int Y(double fUnits) const { return Pixels(fUnits * fY); }

    // A module is a file anyone may replace, so a place or size may be any number at all: one
    // beyond what a widget can take is held at that limit instead of wrapping around.
    static int Pixels(double fPixels) {
        constexpr double kLimit = QWIDGETSIZE_MAX;
        return static_cast<int>(std::clamp(fPixels + 0.5, -kLimit, kLimit));
    }
};

// The point size of a dialog's font is a 16-bit number in the layouts' Windows originals;
// held to that, it converts to pixels without overflow.
constexpr int kMaxFontPoints = 0xFFFF;

DialogUnits UnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int nLetters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int nBaseX = (nLetters / 26 + 1) / 2;
    return DialogUnits{nBaseX / 4.0, metrics.height() / 8.0};
}

Qt::Alignment AlignmentOf(const QJsonObject& control, Qt::Alignment fallback) {
    const QString strAlign = control.value(QStringLiteral("align")).toString();
    if (strAlign == QStringLiteral("left")) {
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
    if (strAlign == QStringLiteral("right")) {
        return Qt::AlignRight | Qt::AlignVCenter;
    }
    if (strAlign == QStringLiteral("center")) {
        return Qt::AlignCenter;
    }
    return fallback;
}

QWidget* MakeControl(const QJsonObject& control, QWidget* pDialog, QWidget* pPrevious) {
    const QString strKind = control.value(QStringLiteral("kind")).toString();
    const QString strText = control.value(QStringLiteral("text")).toString();
    if (strKind == QStringLiteral("label")) {
        auto* pLabel = new QLabel(strText, pDialog);
        pLabel->setAlignment(AlignmentOf(control, Qt::AlignCenter));
        // A label as tall as several lines breaks its text between them.
        pLabel->setWordWrap(control.value(QStringLiteral("wrap")).toBool());
        return pLabel;
    }
    if (strKind == QStringLiteral("picture")) {
        return new QLabel(pDialog);
    }
    if (strKind == QStringLiteral("link")) {
        // The whole text is one link; the dialog decides what a click does.
        auto* pLink = new QLabel(
            QStringLiteral("<a href=\"#\">%1</a>").arg(strText.toHtmlEscaped()), pDialog);
        pLink->setTextFormat(Qt::RichText);
        pLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        pLink->setAccessibleName(strText);
        pLink->setAlignment(AlignmentOf(control, Qt::AlignLeft | Qt::AlignVCenter));
        return pLink;
    }
    if (strKind == QStringLiteral("edit")) {
        auto* pEdit = new QLineEdit(pDialog);
        if (control.value(QStringLiteral("digits")).toBool()) {
            pEdit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), pEdit));
        }
        pEdit->setAlignment(AlignmentOf(control, Qt::AlignLeft | Qt::AlignVCenter));
        return pEdit;
    }
    if (strKind == QStringLiteral("spin")) {
        // Its buddy is the control made just before it, as with an automatic buddy.
        auto* pSpin = new CSpinButton(pDialog);
        pSpin->SetBuddy(qobject_cast<QLineEdit*>(pPrevious));
        pSpin->SetRange(control.value(QStringLiteral("lower")).toInt(0),
                        control.value(QStringLiteral("upper")).toInt(100));
        return pSpin;
    }
    if (strKind == QStringLiteral("check")) {
        return new QCheckBox(strText, pDialog);
    }
    if (strKind == QStringLiteral("radio")) {
        return new QRadioButton(strText, pDialog);
    }
    if (strKind == QStringLiteral("group")) {
        return new QGroupBox(strText, pDialog);
    }
    if (strKind == QStringLiteral("list")) {
        return new QListWidget(pDialog);
    }
    if (strKind == QStringLiteral("time")) {
        auto* pTime = new QDateTimeEdit(QDateTime::currentDateTime(), pDialog);
        pTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        pTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return pTime;
    }
    // A push button. Picture buttons keep their text as their accessible name only, and show
    // the faces their dialog gives them by themselves.
    QPushButton* pButton = nullptr;
    if (control.value(QStringLiteral("showText")).toBool()) {
        pButton = new QPushButton(strText, pDialog);
    } else {
        pButton = new CPictureButton(pDialog);
        pButton->setAccessibleName(strText);
    }
    if (control.value(QStringLiteral("default")).toBool()) {
        pButton->setDefault(true);
    }
    return pButton;
}

}  // namespace

ControlMap LoadDialogLayout(unsigned nDialogId, QWidget* pDialog) {
    const QJsonObject layout = ReadJson(QStringLiteral("dialog/%1.json").arg(nDialogId));
    pDialog->setObjectName(QString::number(nDialogId));
    pDialog->setWindowTitle(layout.value(QStringLiteral("caption")).toString());
    // Layouts in dialog units take their font's measure; the others are in pixels.
    DialogUnits units;
    if (layout.value(QStringLiteral("units")).toString() == QStringLiteral("dlu")) {
        const QJsonObject font = layout.value(QStringLiteral("font")).toObject();
        QFont dialogFont(font.value(QStringLiteral("face")).toString());
        // Points at the 96 dots per inch the layouts were drawn for.
        const int nPoints =
            std::clamp(font.value(QStringLiteral("points")).toInt(9), 0, kMaxFontPoints);
        dialogFont.setPixelSize((nPoints * 96 + 36) / 72);
        pDialog->setFont(dialogFont);
        units = UnitsOf(dialogFont);
        // The substitute for a Windows face has other line spacing; a layout that names the
        // base units it was drawn for keeps its proportions whatever font stands in.
        const QJsonArray base = layout.value(QStringLiteral("base")).toArray();
        if (base.size() == 2) {
            units = DialogUnits{base.at(0).toDouble() / 4.0, base.at(1).toDouble() / 8.0};
        }
        pDialog->resize(units.X(layout.value(QStringLiteral("width")).toDouble()),
                        units.Y(layout.value(QStringLiteral("height")).toDouble()));
    }
    ControlMap mapControls;
    std::vector<std::pair<QLabel*, int>> arrBuddies;
    QWidget* pPrevious = nullptr;
    for (const QJsonValue& value : layout.value(QStringLiteral("controls")).toArray()) {
        const QJsonObject control = value.toObject();
        QWidget* pControl = MakeControl(control, pDialog, pPrevious);
        const int nId = control.value(QStringLiteral("id")).toInt(-1);
        if (nId >= 0) {
            pControl->setObjectName(QString::number(nId));
            mapControls[nId] = pControl;
        }
        pControl->setGeometry(units.X(control.value(QStringLiteral("x")).toDouble()),
                              units.Y(control.value(QStringLiteral("y")).toDouble()),
                              units.X(control.value(QStringLiteral("width")).toDouble()),
                              units.Y(control.value(QStringLiteral("height")).toDouble()));
        pControl->setVisible(control.value(QStringLiteral("visible")).toBool(true));
        if (qobject_cast<QGroupBox*>(pControl) != nullptr) {
            // A frame drawn around controls that are not its children stays behind them.
            pControl->lower();
        }
        // A label that names a field: a screen reader reads it as the field's name.
        if (auto* pLabel = qobject_cast<QLabel*>(pControl);
            pLabel != nullptr && control.contains(QStringLiteral("for"))) {
            arrBuddies.emplace_back(pLabel, control.value(QStringLiteral("for")).toInt(-1));
        }
        pPrevious = pControl;
    }
    // The field may come after its label in the layout.
    for (const auto& [pLabel, nFor] : arrBuddies) {
        if (const auto it = mapControls.find(nFor); it != mapControls.end()) {
            pLabel->setBuddy(it->second);
        }
    }
    // The layouts list their controls in any order; Tab goes the way they are read.
    OrderTabsAsRead(pDialog);
    return mapControls;
}
