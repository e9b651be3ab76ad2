#include "ui/layout_controls.h"

#include <QStringList>
#include <utility>

CRequiredControls::CRequiredControls(unsigned nDialogId, ControlMap mapControls)
    : m_nDialogId(nDialogId), m_mapControls(std::move(mapControls)) {}

std::vector<int> CRequiredControls::MissingIds() const {
    std::vector<int> arrIds;
    arrIds.reserve(m_arrMissing.size());
    for (const Missing& missing : m_arrMissing) {
        arrIds.push_back(missing.nId);
    }
    return arrIds;
}

QString CRequiredControls::MissingText() const {
    if (m_arrMissing.empty()) {
        return {};
    }
    QStringList arrControls;
    for (const Missing& missing : m_arrMissing) {
        // A layout may hold the id with another kind of control: the kind says why it is wanted.
        arrControls
            << QStringLiteral("%1 (%2)").arg(missing.nId).arg(QString::fromLatin1(missing.pszKind));
    }
    return QStringLiteral("Dialog layout %1 lacks %2 %3.")
        .arg(m_nDialogId)
        .arg(arrControls.size() == 1 ? QStringLiteral("control") : QStringLiteral("controls"))
        .arg(arrControls.join(QStringLiteral(", ")));
}
