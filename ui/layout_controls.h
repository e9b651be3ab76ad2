#pragma once

#include <QString>
#include <QWidget>
#include <map>
#include <vector>

// The controls of a laid-out dialog by id, as LoadDialogLayout returns them.
using ControlMap = std::map<int, QWidget*>;

// The control with this id when the layout made it of kind T; nullptr when the layout lacks it
// or made another kind under that id. A module is a file anyone may replace, so neither can be
// ruled out.
template <class T>
T* Control(const ControlMap& mapControls, int nId) {
    const auto it = mapControls.find(nId);
    return it != mapControls.end() ? qobject_cast<T*>(it->second) : nullptr;
}

// Fetches what a dialog needs of its layout and notes each control it could not have, so that
// the dialog refuses a layout short of one before it uses any.
class CRequiredControls {
  public:
    CRequiredControls(unsigned nDialogId, ControlMap mapControls);

    // The control as Control<T> finds it; one missing or of another kind is noted.
    template <class T>
    T* Require(int nId) {
        T* pControl = Control<T>(m_mapControls, nId);
        if (pControl == nullptr) {
            m_arrMissing.push_back(Missing{nId, T::staticMetaObject.className()});
        }
        return pControl;
    }

    bool IsComplete() const { return m_arrMissing.empty(); }
    // The ids of the controls not found, in the order they were asked for.
    std::vector<int> MissingIds() const;
    // For the user or a log: which layout lacks which controls, and of what kind they must be.
    // Empty when none is missing.
    QString MissingText() const;

  private:
    struct Missing {
        int nId;
        const char* pszKind;
    };

    unsigned m_nDialogId;
    ControlMap m_mapControls;
    std::vector<Missing> m_arrMissing;
};
