#include "ui/picture_button.h"

#include <QEvent>
#include <utility>

namespace {

bool HasAny(const PictureFaces& faces) {
    return !faces.hIcon.IsLeftOut() || !faces.hIconHover.IsLeftOut() || !faces.hIconOff.IsLeftOut();
}

// The face, or the normal one where the face has no picture.
const QIcon& OrNormal(const CFacePicture& face, const PictureFaces& faces) {
    return face.Icon().isNull() ? faces.hIcon.Icon() : face.Icon();
}

}  // namespace

PictureFaces LoadFaces(unsigned nIconId, unsigned nHoverId, unsigned nOffId) {
    return PictureFaces{CFacePicture::FromModule(nIconId), CFacePicture::FromModule(nHoverId),
                        CFacePicture::FromModule(nOffId)};
}

CPictureButton::CPictureButton(QWidget* pParent) : QPushButton(pParent) {
    // Without it a style need not repaint on entering and leaving.
    setAttribute(Qt::WA_Hover);
}

void CPictureButton::SetFaces(PictureFaces faces) {
    m_faces = std::move(faces);
    ShowFace();
}

void CPictureButton::SetAlternateFaces(PictureFaces faces) {
    m_facesAlternate = std::move(faces);
    ShowFace();
}

void CPictureButton::SetAlternate(bool bAlternate) {
    m_bAlternate = bAlternate;
    ShowFace();
}

bool CPictureButton::event(QEvent* pEvent) {
    // Enter and Leave come to a disabled button too; the pointer's place is kept for when it is
    // enabled again.
    switch (pEvent->type()) {
        case QEvent::Enter:
            m_bPointerOver = true;
            ShowFace();
            break;
        case QEvent::Leave:
            m_bPointerOver = false;
            ShowFace();
            break;
        case QEvent::Hide:
            // A window closed under the pointer hears of no leaving; shown again it is not
            // under the pointer until it hears that it is.
            m_bPointerOver = false;
            ShowFace();
            break;
        default:
            break;
    }
    return QPushButton::event(pEvent);
}

void CPictureButton::changeEvent(QEvent* pEvent) {
    QPushButton::changeEvent(pEvent);
    if (pEvent->type() == QEvent::EnabledChange) {
        ShowFace();
    }
}

void CPictureButton::ShowFace() {
    const PictureFaces& faces =
        m_bAlternate && HasAny(m_facesAlternate) ? m_facesAlternate : m_faces;
    if (!HasAny(faces)) {
        return;
    }
    if (!isEnabled()) {
        setIcon(OrNormal(faces.hIconOff, faces));
    } else if (m_bPointerOver) {
        setIcon(OrNormal(faces.hIconHover, faces));
    } else {
        setIcon(faces.hIcon.Icon());
    }
}
