#pragma once
// The titles of the program's message boxes and dialogs that the tests wait
// for or look for.
#include <QString>

namespace tvtest {

inline const QString kReadTitle = QStringLiteral("読み込みｴﾗｰ");
inline const QString kWriteTitle = QStringLiteral("ﾌｧｲﾙの書き込み");
inline const QString kExitTitle = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの終了");
inline const QString kModelTitle = QStringLiteral("機種選択");
inline const QString kFileSetTitle = QStringLiteral("ファイル名の設定");

}  // namespace tvtest
