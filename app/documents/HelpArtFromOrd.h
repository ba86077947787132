// The pick-lists of order lines: CHelpArtFromOrdCli (customer orders) and
// CHelpArtFromOrdFor (supplier orders) list the lines of one order, or of
// every order of a counterpart and branch with a separator row between
// orders, and hand the chosen line (and for customers its header) back in
// the caller's buffers. Registered as selection dialogs by class name.
#pragma once

#include <cstdint>
#include <vector>

#include "Dialog.h"
#include "LetturaDocumenti.h"

class CReportList;
class QKeyEvent;

class CHelpArtFromOrd : public win::CDialog {
  Q_OBJECT
 public:
  static constexpr int kLista = 1128;

  int32_t m_nAnagrafica = 0;           // customer or supplier
  int32_t m_nFiliale = 0;              // branch the listed orders carry
  double m_dDataOrdine = 0;            // with m_nNumeroOrdine: the one order to list
  int32_t m_nNumeroOrdine = 0;         // 0 = every order of m_nAnagrafica
  void* m_pDettaglioOrdine = nullptr;  // 1024 bytes: the chosen line

  CReportList* Lista() const { return m_pLista; }
  bool OnInitDialog() override;
  void OnOK() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

 protected:
  CHelpArtFromOrd(const char* caption, QWidget* parent);
  void PostCommandOk();
  // Appends the rows of one order's lines.
  void CaricaDettagliOrdine(const std::vector<RigaOrdineScelta>& righe);
  // Fills the list: one order, or every order of the counterpart.
  void CaricaOrdini();

  // Customer orders rather than supplier orders.
  virtual bool Clienti() const = 0;
  // Reads the chosen line (and header) by key into the caller's buffers.
  virtual bool LeggiScelta(double data, int32_t numero, int16_t riga) = 0;

 private:
  CReportList* m_pLista;
};

class CHelpArtFromOrdCli : public CHelpArtFromOrd {
  Q_OBJECT
 public:
  explicit CHelpArtFromOrdCli(QWidget* parent = nullptr);
  void* m_pTestataOrdine = nullptr;  // 1024 bytes: the chosen line's order header

 protected:
  bool Clienti() const override { return true; }
  bool LeggiScelta(double data, int32_t numero, int16_t riga) override;
};

class CHelpArtFromOrdFor : public CHelpArtFromOrd {
  Q_OBJECT
 public:
  explicit CHelpArtFromOrdFor(QWidget* parent = nullptr);

 protected:
  bool Clienti() const override { return false; }
  bool LeggiScelta(double data, int32_t numero, int16_t riga) override;
};

// Registers both pick-lists in the selection registry.
void RegisterHelpArtFromOrd();
