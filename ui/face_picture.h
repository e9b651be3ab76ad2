#pragma once

#include <QIcon>

// One face of a picture button: a picture given as it is, or the module's icon with an id,
// read from the module the first time the button shows that face. Most faces (under the
// pointer, greyed out, the other look) are not on screen when a window opens, and some never
// are; read with the window, they would slow its opening and take memory for nothing.
class CFacePicture {
  public:
    CFacePicture() = default;
    // A picture given stands for itself, so that faces can be written as pictures.
    CFacePicture(QIcon hIcon);  // NOLINT(google-explicit-constructor)
    static CFacePicture FromModule(unsigned nIconId);

    // Neither a picture nor an icon to read: the face is left out.
    bool IsLeftOut() const { return m_hIcon.isNull() && m_nIconId == 0; }
    // The picture, read now if it has not been; null when the module has no such icon.
    const QIcon& Icon() const;

  private:
    mutable QIcon m_hIcon;
    mutable unsigned m_nIconId = 0;  // read and cleared on first use
};
