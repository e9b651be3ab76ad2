#include "ui/tab_order.h"

#include <QWidget>
#include <algorithm>
#include <iterator>
#include <vector>

void OrderTabsAsRead(QWidget* pDialog) {
    std::vector<QWidget*> arrControls;
    for (QWidget* pChild : pDialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if ((pChild->focusPolicy() & Qt::TabFocus) != 0 && !pChild->isWindow()) {
            arrControls.push_back(pChild);
        }
    }
    std::stable_sort(arrControls.begin(), arrControls.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    // A row is the topmost control left and every one whose top lies above that one's middle;
    // the spin buttons beside their boxes stand a little higher than the boxes.
    std::vector<QWidget*> arrOrdered;
    arrOrdered.reserve(arrControls.size());
    for (auto itRow = arrControls.begin(); itRow != arrControls.end();) {
        const int nMiddle = (*itRow)->y() + (*itRow)->height() / 2;
        const auto itEnd = std::find_if(std::next(itRow), arrControls.end(),
                                        [nMiddle](const QWidget* p) { return p->y() >= nMiddle; });
        std::stable_sort(itRow, itEnd,
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        arrOrdered.insert(arrOrdered.end(), itRow, itEnd);
        itRow = itEnd;
    }
    for (std::size_t i = 1; i < arrOrdered.size(); ++i) {
        QWidget::setTabOrder(arrOrdered[i - 1], arrOrdered[i]);
    }
}
