// CAcquisizioneTXT: the dialog of a text-file import. The file is chosen
// in 2030 (or with 2031); "&Lettura" reads it, "&Controllo" checks it and
// shows in the list what each line will do, "&Acquisizione" writes it in
// one transaction. Each step reads "&Interrompi" while it runs and stops
// at a second click or at "Esci"; refused lines are listed with their
// numbers and keep the next step disabled. The import itself (layout and
// merge) is an orv::exchange::Importazione.
#pragma once

#include <memory>
#include <string>

#include "Dialog.h"
#include "ImportTxt.h"

class CReportList;
class QGridLayout;

class CAcquisizioneTXT : public win::CDialog {
  Q_OBJECT
 public:
  static constexpr int kLista = 1128, kFile = 2030, kCercaFile = 2031, kLettura = 2042, kControllo = 2043,
                       kAcquisizione = 2044, kLette = 1519, kNuovi = 1523, kModificati = 1525, kIgnorati = 1528;

  CAcquisizioneTXT(std::unique_ptr<orv::exchange::Importazione> imp, const char* titolo, QWidget* parent = nullptr);
  ~CAcquisizioneTXT() override;

  bool OnInitDialog() override;
  void OnCancel() override;

  void OnCercaFile();
  void OnFileCambiato();
  void OnLettura();
  void OnControllo();
  void OnAcquisizione();

  orv::exchange::CImportTxt& Frame() { return m_Frame; }
  orv::exchange::Importazione& Import() { return *m_pImp; }
  CReportList* Lista() const { return m_pLista; }
  bool InCorso() const { return m_nPasso != 0; }

 protected:
  // Room for the controls of an import with options, above the list.
  QGridLayout* Opzioni() const { return m_pOpzioni; }
  // Before a read; false leaves it unstarted (the messages shown).
  virtual bool PrimaDiLeggere() { return true; }
  // Before a check and an acquisition: the options into the import.
  virtual void LeggiOpzioni() {}

 private:
  void Abilita(bool lettura, bool controllo, bool acquisizione);
  void Contatori();
  void MostraRifiuti(const std::string& testa);
  // Runs a step on its button; false when another step runs.
  bool Avvia(int id, const std::function<void()>& passo);

  std::unique_ptr<orv::exchange::Importazione> m_pImp;
  orv::exchange::CImportTxt m_Frame;
  CReportList* m_pLista = nullptr;
  QGridLayout* m_pOpzioni = nullptr;
  std::string m_strUltimoFile;
  int m_nPasso = 0;        // button of the running step, 0 when none
  bool m_bAvanti = false;  // cleared to stop the running step
};

namespace orv::exchange {
struct OpzioniPagamenti;
}

// The payment import's dialog: the closing tolerance in 2061.
class CAcquisizioneTXTPagamenti : public CAcquisizioneTXT {
  Q_OBJECT
 public:
  static constexpr int kTolleranza = 2061;
  explicit CAcquisizioneTXTPagamenti(QWidget* parent = nullptr);
  bool OnInitDialog() override;

 protected:
  void LeggiOpzioni() override;

 private:
  CAcquisizioneTXTPagamenti(std::shared_ptr<orv::exchange::OpzioniPagamenti> o, QWidget* parent);
  std::shared_ptr<orv::exchange::OpzioniPagamenti> m_pOpzioni;
};

namespace orv::exchange {
struct OpzioniArticoli;
}

// The article import's dialog: "Inserimento Rimanenze" with the causal
// and the registration date of the initial-stock movements.
class CAcquisizioneArticoli : public CAcquisizioneTXT {
  Q_OBJECT
 public:
  static constexpr int kRimanenze = 2100, kCausale = 1064, kDesCausale = 1640, kCercaCausale = 2048, kData = 1363;
  explicit CAcquisizioneArticoli(QWidget* parent = nullptr);
  void OnCercaCausale();

 protected:
  void LeggiOpzioni() override;

 private:
  CAcquisizioneArticoli(std::shared_ptr<orv::exchange::OpzioniArticoli> o, QWidget* parent);
  std::shared_ptr<orv::exchange::OpzioniArticoli> m_pOpzioni;
};
