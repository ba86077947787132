// The background dialog.
#include "DlgSfondo.h"

#include <QColorDialog>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "Choosers.h"
#include "ModalRunner.h"
#include "MDIClient.h"

// Edits the main window's background live: radio buttons, chooser, colour and reset act on the
// CMDIClient at once, so OK and Esci merely close the dialog and Esci undoes nothing. The dialog
// keeps no picture of its own, only the path shown in the field. The client is borrowed and must
// outlive the dialog.
DlgSfondo::DlgSfondo(CMDIClient* client, QWidget* parent) : win::CDialog(parent), client_(client) {
  setWindowTitle("Sfondo");
  auto* grid = new QGridLayout(this);
  file_ = new QLineEdit(client_->FileName(), this);
  auto* browse = new QPushButton("...", this);
  grid->addWidget(file_, 0, 0, 1, 3);
  grid->addWidget(browse, 0, 3);
  // The position of a label is also the display mode handed to OnRadio; index 3, "Vuoto", is the
  // one that clears the picture.
  const char* labels[4] = {"&Affiancato", "&Centrato", "&Esteso", "Vuoto"};
  for (int i = 0; i < 4; ++i) {
    radios_[i] = new QRadioButton(labels[i], this);
    grid->addWidget(radios_[i], 1, i);
    connect(radios_[i], &QRadioButton::clicked, this, [this, i] { OnRadio(i); });
  }
  // setChecked() emits no clicked signal, so showing the current mode does not run OnRadio and
  // leaves the background alone.
  radios_[client_->DisplayMode()]->setChecked(true);
  auto* reset = new QPushButton("&Reset", this);
  auto* colour = new QPushButton("&Sfondo", this);
  auto* ok = new QPushButton("&OK", this);
  auto* esci = new QPushButton("Esci", this);
  grid->addWidget(reset, 2, 0);
  grid->addWidget(colour, 2, 1);
  grid->addWidget(ok, 2, 2);
  grid->addWidget(esci, 2, 3);
  connect(browse, &QPushButton::clicked, this, &DlgSfondo::OnSfoglia);
  connect(reset, &QPushButton::clicked, this, &DlgSfondo::OnReset);
  connect(colour, &QPushButton::clicked, this, [this] {
    uint32_t c = client_->BkColor();
    // The colour is a COLORREF with red in the lowest byte: 0x61E3C4 gives red 0xC4 = 196, green
    // 0xE3 = 227 and blue 0x61 = 97.
    QColor chosen = QColorDialog::getColor(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), this);
    if (chosen.isValid())
      client_->SetBkColor(static_cast<uint32_t>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16)));
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(esci, &QPushButton::clicked, this, &QDialog::reject);
}

void DlgSfondo::OnSfoglia() {
  win::FileChooserRequest request;
  request.defaultExt = "bmp";
  request.fileName = file_->text().toStdString();
  request.initialDir = folder_.empty() ? win::ChooserFolder() : folder_;
  request.filter = "Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*||";
  request.owner = this;
  OnBrowse(
      QFile::decodeName(win::FileChooserService().ChooseFile(request).value_or(win::SystemPath()).Bytes().c_str()));
}

void DlgSfondo::OnBrowse(const QString& path) {
  client_->SetBitmap(path);
  file_->setText(path);
}

void DlgSfondo::OnRadio(int index) {
  // A mode that shows a picture needs one: with no file named, the built-in picture is taken. With
  // a file named, its picture stays and just the mode is passed on.
  if (index == 3) {
    client_->Reset();
  } else if (client_->FileName().isEmpty()) {
    client_->SetResourceBitmap();
  }
  client_->SetDisplayMode(index);
}

void DlgSfondo::OnReset() {
  client_->Reset();
  // Read back after the reset has cleared the name, so the field becomes empty. The built-in
  // picture set below brings no file name with it.
  file_->setText(client_->FileName());
  radios_[client_->DisplayMode()]->setChecked(true);
  client_->SetResourceBitmap();
}

void RunSfondo(CMDIClient* client, const std::string& cartellaAzienda, QWidget* parent) {
  DlgSfondo dlg(client, parent);
  dlg.SetCartella(cartellaAzienda);
  win::RunModal(dlg);
}
