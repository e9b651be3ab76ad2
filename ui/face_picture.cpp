#include "ui/face_picture.h"

#include <utility>

#include "ui/resources.h"

CFacePicture::CFacePicture(QIcon hIcon) : m_hIcon(std::move(hIcon)) {}

CFacePicture CFacePicture::FromModule(unsigned nIconId) {
    CFacePicture face;
    face.m_nIconId = nIconId;
    return face;
}

const QIcon& CFacePicture::Icon() const {
    if (m_nIconId != 0) {
        m_hIcon = LoadIcon(std::exchange(m_nIconId, 0u));
    }
    return m_hIcon;
}
