/*
 * Builds the version dialog and supplies its texts through free functions that need no window. The
 * constructor creates the controls at fixed places, then Form_Load fills in the title for the
 * current model and the version. The system information button searches a list of known tools,
 * starts the first one found, and shows a message if either step fails. Starting a program and
 * running the dialog both go through seam objects instead of direct calls.
 */
#include "shell/about_box.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>

#include "common/app_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "platform/colors.h"
#include "platform/seams.h"

#ifndef TARVELO_VERSION_MAJOR
// Used when the build defines no version; all three at 0 show as "Version 0.00".
#define TARVELO_VERSION_MAJOR 0
#endif
#ifndef TARVELO_VERSION_MINOR
#define TARVELO_VERSION_MINOR 0
#endif
#ifndef TARVELO_VERSION_PATCH
#define TARVELO_VERSION_PATCH 0
#endif

namespace tv {

namespace {
const char* const kCaption = "気象観測データ処理ソフトのﾊﾞｰｼﾞｮﾝ情報";
const char* const kNoSysInfo = "現時点ではｼｽﾃﾑ情報を使用できません";
const char* const kSysInfoTitle = "ｼｽﾃﾑ情報";

// A line of the etched separator.
QFrame* etchLine(QWidget* parent, int left, int top, int right, QColor color) {
  auto* f = new QFrame(parent);
  f->setFrameShape(QFrame::NoFrame);
  // The thickness is one pixel, not a twips value, so scaling cannot round it away.
  f->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(right - left), 1);
  // Without a filled background a frame that has no shape paints nothing, and the line would be
  // invisible.
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, color);
  f->setPalette(p);
  return f;
}
}  // namespace

ProgramVersion programVersion() {
  return ProgramVersion{TARVELO_VERSION_MAJOR, TARVELO_VERSION_MINOR, TARVELO_VERSION_PATCH};
}

QString aboutTitleText(int modelCode) {
  const auto& names = app().ModelName;
  // A code below 0 or past the table gives an empty name, so the title then ends in " for ".
  const QString name = modelCode >= 0 && modelCode < static_cast<int>(names.size()) ? names[modelCode] : QString();
  return QStringLiteral("気象観測データ処理ソフト") + QStringLiteral(" for ") + name;
}

QString aboutVersionText(const ProgramVersion& v) {
  // The revision follows without separator or padding: 2, 1 and 12 give "2.112".
  return QStringLiteral("HDLQX-204  ") + QStringLiteral("Version ") + QString::number(v.major) + u'.' +
         QString::number(v.minor) + QString::number(v.revision);
}

const QStringList& sysInfoTools() {
  static const QStringList tools = {
      QStringLiteral("hardinfo"),
      QStringLiteral("gnome-system-monitor"),
      QStringLiteral("plasma-systemmonitor"),
      QStringLiteral("ksysguard"),
      QStringLiteral("mate-system-monitor"),
      QStringLiteral("xfce4-taskmanager"),
  };
  return tools;
}

QString findSysInfoProgram(const QStringList& tools, const QStringList& paths) {
  // Preference goes by tool, not by directory: the first name is sought in every path before the
  // second is tried.
  for (const QString& tool : tools) {
    const QString path = QStandardPaths::findExecutable(tool, paths);
    if (!path.isEmpty()) return path;
  }
  return {};
}

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QString::fromUtf8(kCaption));

  picIcon = new QLabel(this);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  picIcon->setGeometry(twipsRect(120, 240, 855, 2055));
  picIcon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QIcon icon = QApplication::windowIcon();
  // An application without an icon of its own shows the style's computer symbol.
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
  picIcon->setPixmap(icon.pixmap(32, 32));

  lblTitle = new QLabel(this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setGeometry(twipsRect(1200, 240, 4095, 480));
  lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblTitle->setWordWrap(true);
  QFont big = lblTitle->font();
  big.setBold(true);
  lblTitle->setFont(big);

  lblVersion = new QLabel(this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblVersion->setGeometry(twipsRect(1200, 720, 4095, 225));

  lblEdition = new QLabel(QStringLiteral(" ﾃﾞﾓ版"), this);
  lblEdition->setObjectName(QStringLiteral("lblEdition"));
  lblEdition->setGeometry(twipsRect(1320, 1950, 4095, 255));

  // Grey above, white 15 twips lower and further right: the pair looks like a groove. Both end at
  // 5657, so the widths are 5432 and 5417.
  Line1[1] = etchLine(this, 225, 2430, 5657, QColor(0x80, 0x80, 0x80));
  Line1[0] = etchLine(this, 240, 2445, 5657, Qt::white);

  lblDisclaimer = new QLabel(
      QStringLiteral("このプログラムは著作権法により保護されています。"
                     "プログラムの全部または一部を、許可なく複製し、または配布することを禁じます。"),
      this);
  lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
  lblDisclaimer->setGeometry(twipsRect(255, 2625, 3750, 825));
  lblDisclaimer->setWordWrap(true);
  lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setGeometry(twipsRect(4245, 2625, 1467, 345));
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &AboutBox::cmdOK_Click);

  cmdSysInfo = new QPushButton(QStringLiteral("ｼｽﾃﾑ情報(&S)..."), this);
  cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
  cmdSysInfo->setGeometry(twipsRect(4260, 3075, 1452, 345));
  // In a dialog, an auto-default button becomes the default while it has the focus; with this off,
  // OK keeps that role.
  cmdSysInfo->setAutoDefault(false);
  connect(cmdSysInfo, &QPushButton::clicked, this, &AboutBox::cmdSysInfo_Click);

  // Comes last because it writes into labels created above.
  Form_Load();
}

void AboutBox::Form_Load() {
  lblTitle->setText(aboutTitleText(app().ModelCode));
  lblVersion->setText(aboutVersionText(programVersion()));
  FormCenter(this, 5985, 4035);
}

void AboutBox::cmdOK_Click() { accept(); }

void AboutBox::cmdSysInfo_Click() { StartSysInfo(); }

void AboutBox::StartSysInfo() {
  const QString program = findSysInfoProgram();
  // Returns only when a tool was found and its start reported success; a missing tool and a failed
  // start share the message below.
  if (!program.isEmpty() && systemSeam().startProgram(program, {})) return;
  MsgDisp(QString::fromUtf8(kNoSysInfo), MsgBtnOK, QString::fromUtf8(kSysInfoTitle));
}

void ShowAboutBox(QWidget* owner) {
  // The dialog lives on the stack, so it is destroyed with its controls when this function
  // returns.
  AboutBox box(owner);
  modalSeam().exec(box);
}

}  // namespace tv
