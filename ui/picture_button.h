#pragma once

#include <QPushButton>

#include "ui/face_picture.h"

// The pictures of a button in one of its looks. A face left out, or one whose picture the
// module lacks, is not shown: the normal face stands in for it.
struct PictureFaces {
    CFacePicture hIcon;       // normal
    CFacePicture hIconHover;  // under the pointer, while enabled
    CFacePicture hIconOff;    // disabled
};

// The faces of the module's icons with these ids, each read when first shown; 0 leaves a face
// out.
PictureFaces LoadFaces(unsigned nIconId, unsigned nHoverId = 0, unsigned nOffId = 0);

// A push button drawn as a picture, which shows the face for its state by itself: under the
// pointer, away from it, disabled, and in an alternate look (such as a start button that offers
// to stop while a countdown runs). A button given no faces leaves its icon to its owner.
class CPictureButton : public QPushButton {
    Q_OBJECT

  public:
    explicit CPictureButton(QWidget* pParent = nullptr);

    void SetFaces(PictureFaces faces);
    // The faces of the alternate look; they stand in for the normal ones whole, so that a face
    // the alternate look leaves out is not taken from the other look.
    void SetAlternateFaces(PictureFaces faces);
    void SetAlternate(bool bAlternate);
    bool IsAlternate() const { return m_bAlternate; }

  protected:
    bool event(QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

  private:
    void ShowFace();

    PictureFaces m_faces;
    PictureFaces m_facesAlternate;
    bool m_bAlternate = false;
    bool m_bPointerOver = false;
};
