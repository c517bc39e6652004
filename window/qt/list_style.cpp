#include "window/qt/list_style.h"

#include <QComboBox>
#include <QListView>
#include <QProxyStyle>

namespace kumo::qt {

namespace {

// The application's style, except that a combo's popup is a plain list: the
// menu-like popup sizes itself to every item's text at each opening.
class DropDownStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) {
      return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void MakeDropDownList(QComboBox* list) {
  auto* style = new DropDownStyle;
  style->setParent(list);
  list->setStyle(style);
  if (auto* view = qobject_cast<QListView*>(list->view())) {
    view->setUniformItemSizes(true);
  }
}

void LayOutItems(QComboBox* list) {
  list->view()->doItemsLayout();
}

}  // namespace kumo::qt
