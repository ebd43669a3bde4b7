#pragma once
// The answer to the range dialog of 範囲を指定して保存: hours
// 'fromHour'..'toHour' of the days 'fromDay' and 'toDay' of the existing
// range's month, then OK. For a modal seam's answers by title.
#include <QComboBox>
#include <QDialog>
#include <QPair>
#include <QString>
#include <functional>

#include "storage/save_range.h"

namespace tvtest {

inline QPair<QString, std::function<int(QDialog&)>> rangeAnswer(int fromDay, int fromHour, int toDay, int toHour) {
  return {QStringLiteral("範囲を指定して保存"), [=](QDialog& d) {
            auto& dlg = static_cast<tv::AriaSaveDialog&>(d);
            dlg.day(0)->setCurrentIndex(fromDay - 1);
            dlg.hourBox(0)->setCurrentIndex(fromHour);
            dlg.day(1)->setCurrentIndex(toDay - 1);
            dlg.hourBox(1)->setCurrentIndex(toHour);
            dlg.cmdOK_Click();
            return dlg.result();
          }};
}

}  // namespace tvtest
