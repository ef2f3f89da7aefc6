/*
 * Builds a small fixed-size box with a picture, the product name and two version lines on a white
 * panel, above an OK button that closes it. The constructor lays everything out but leaves the
 * picture label empty; setVisible fills it the first time the box is shown.
 */
#include "ui/about_box.h"

#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/grids/cp1252.h"
#include "ui/program_version.h"
#include "ui/ui_resources.h"

namespace zelvox::ui {

// CustomizeWindowHint with only the title hint leaves out the close button, so OK or Escape ends
// the dialog.
AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
  registerUiResources();
  setObjectName(QStringLiteral("TAboutBox"));
  setWindowTitle(QStringLiteral("Sobre..."));

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(white);

  // The picture is drawn when the box is first shown.
  picture_ = new QLabel(panel);
  picture_->setObjectName(QStringLiteral("ProgramIcon"));

  auto label = [panel](const char* name, const QString& text) {
    auto* l = new QLabel(text, panel);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  QLabel* product = label("ProductName", QStringLiteral("Zelvox"));
  QFont big = product->font();
  // Scaled from the default font, so a 10-point default gives 16 points and the name follows the
  // user's font size.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  product->setFont(big);
  QLabel* sw = label("LblSwVersion", fromUtf8("Versão ") + fromUtf8(kProgramVersionText));
  QLabel* prot =
      label("LblProtVersion", QStringLiteral("Estrutura V. ") + fromUtf8(kStructureVersionText));

  auto* grid = new QGridLayout(panel);
  // The picture spans the three text rows in column 0. The empty row 3 takes the spare height and
  // keeps the text at the top.
  grid->addWidget(picture_, 0, 0, 3, 1, Qt::AlignTop);
  grid->addWidget(product, 0, 1);
  grid->addWidget(sw, 1, 1);
  grid->addWidget(prot, 2, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* v = new QVBoxLayout(this);
  v->addWidget(panel, 1);
  v->addWidget(ok, 0, Qt::AlignHCenter);
  setFixedSize(298, 213);
}

void AboutBox::setVisible(bool visible) {
  // The null test makes this run once: later calls find the pixmap set. It comes before the base
  // call so the picture is there at the first paint.
  if (visible && picture_->pixmap().isNull()) {
    picture_->setPixmap(QIcon(productPicturePath()).pixmap(64, 64));
  }
  QDialog::setVisible(visible);
}

}  // namespace zelvox::ui
