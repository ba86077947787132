// The article codes of customers and suppliers: the list in article or
// customer order, with "Selettivo" keeping it to one article or customer,
// and the edit, whose article and customer are looked up as they are typed.
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "CommonMaschere.h"
#include "Btrieve.h"
#include "CommonRecord.h"
#include "FieldText.h"
#include "TastoF1.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "Format.h"
#include "ListMessages.h"
#include "Magazzino.h"
#include "MyListCtrl.h"
#include "RecordKey.h"
#include "TableEditDlg.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using orv::ui::MakeField;

namespace codifica_articoli_clienti {
namespace {

// Keeps the codes that customers and suppliers give to articles, with a list and an edit over the
// same PB_CAC records. Two declarations drive the dialogs: ListCodificaArticoli gives the columns,
// keys, search fields and the maker of the edit, while EditCodificaArticolo gives the fields,
// record operations and validity rule. A record refers to its article and customer by number, so
// the list reads their names through a small cache and the edit looks them up when a record is
// loaded or a field is left. The raw bytes of a row become a typed record through CodificaDi.
tag_CAC CodificaDi(const unsigned char* p) { return orv::RecordFrom<tag_CAC>(p); }

// The list and the edit share some of these ids: kNumArt and kNumCli are the search fields of the
// list and also the number fields of the edit.
constexpr int kNumArt = 1337, kCodArt = 1339, kBarArt = 1696, kDesArt = 1341, kBtnArt = 1713, kNumCli = 1343,
              kCodCli = 1345, kDesCli = 1346, kBtnCli = 1445, kSelettivo = 1728, kDesAggArt = 1702, kPrezzoArt = 1699;

// The order is that of the columns in ListCodificaArticoli: entry 0 is "Num.Cli." and entry 9 is
// "Aum.%". Widths are read and saved by this index, so a column added or moved there needs the
// same change here and in the limit of 10 in SalvaLarghezze.
const char* const kLarghezze[] = {"Width Col CAC LC NumCli", "Width Col CAC LC CodCli", "Width Col CAC LC DesCli",
                                  "Width Col CAC LC NumArt", "Width Col CAC LC CodArt", "Width Col CAC LC BarCod",
                                  "Width Col CAC LC DesArt", "Width Col CAC LC Prezzo", "Width Col CAC LC Sconti",
                                  "Width Col CAC LC Aumento"};

// The names record and the article of a row, read once per number; a
// missing one leaves its columns blank without a message.
struct Cache {
  // Starting at -1 and not at 0 makes a first row with number 0 go through the branch that clears
  // the record.
  int32_t cliente = -1, articolo = -1;
  tag_RecAna ana;
  RecArt_T art;
  // Holds one record, so the columns of a row share one read and so do consecutive rows with the
  // same number: customers 12, 12, 15 cost two reads. The number is stored before the read, so a
  // missing customer is not searched again for the next column. The reference returned changes
  // content when another number is asked for.
  const tag_RecAna& Ana(int32_t n) {
    if (n != cliente) {
      cliente = n;
      if (n == 0 || !gCommonRecord.CheckRecordAnagrafica(&ana, 0, n)) ana.Clear();
    }
    return ana;
  }
  const RecArt_T& Art(int32_t n) {
    if (n != articolo) {
      articolo = n;
      art.Clear();
      // The record doubles as the search key, so the number goes in before the read. On a miss the
      // record is cleared again, or that number would stay in it.
      art.SetNumero(n);
      if (n == 0 || !gCommonRecord.CheckRecordArticolo(&art, 0)) art.Clear();
    }
    return art;
  }
};

// Makes a field with no place in the record, hence offset and length 0, set beside the one before
// it. The edit fills it with its own code after a lookup.
orv::ui::Field Mostra(int id, const char* type, int width) {
  return MakeField(id, "", type, width, orv::ui::Kind::Display, 0, 0, orv::ui::kBeside);
}

// The list: the order and the widths in the profile, "Selettivo".
class CCodificaArticoliClienti : public CTableListDlg {
 public:
  explicit CCodificaArticoliClienti(QWidget* parent) : CTableListDlg(orv::stock::ListCodificaArticoli(), parent) {
    auto* selettivo = new QCheckBox("Selettivo", this);
    SetDlgItem(kSelettivo, selettivo);
    // The cast relies on the base dialog having a QVBoxLayout as its layout; index 1 makes the box
    // its second item.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, selettivo);
    // Qt emits clicked for the user's clicks and not for setChecked, so setting the box from code
    // would not rebuild the range.
    connect(selettivo, &QCheckBox::clicked, this, [this] { ApplicaChiave(); });
  }
  bool OnInitDialog() override {
    CTableListDlg::OnInitDialog();
    // KeyCAC holds an index into the declared keys, so 1 is the customer order. Any other value
    // leaves the order the base class has set up.
    if (orv::stock::ProfiloInt("KeyCAC", 0) == 1) {
      CheckDlgButton(Decl().keys[0].radioId, false);
      CheckDlgButton(Decl().keys[1].radioId, true);
      ApplicaChiave();
    }
    // Sent after the saved order has been applied, so that the list moves to the end of the final
    // order.
    win::PostMessage(m_pList, WM_LIST_END, 0, 0);
    return true;
  }
  void ApplicaChiave() override {
    // The old key tells a real change of order from a mere refresh. Going from 0 to 1 writes 1 to
    // the profile, while a negative old key, or the same key again, writes nothing.
    const int vecchia = m_nChiave;
    CTableListDlg::ApplicaChiave();
    if (vecchia >= 0 && m_nChiave != vecchia) orv::stock::ProfiloSetInt("KeyCAC", m_nChiave);
    // This must follow the base class, which would otherwise overwrite the narrowed range.
    // UpdateData first brings the typed number into the search record; the same number then goes
    // into both ends, so with article 25 in article order the first and the last key both carry
    // 25.
    if (IsDlgButtonChecked(kSelettivo)) {
      UpdateData(true);
      const orv::RecordKey k = Restringe(SearchRecord());
      CMyListCtrl::SetKeyStart(m_pList->m_FirstKey, k);
      CMyListCtrl::SetKeyStart(m_pList->m_LastKey, k);
    }
  }
  void OnOK() override {
    // The widths are taken before the base class ends the dialog; OnCancel does the same, so they
    // are kept either way.
    SalvaLarghezze();
    CTableListDlg::OnOK();
  }
  void OnCancel() override {
    SalvaLarghezze();
    CTableListDlg::OnCancel();
  }

 protected:
  int CheckRange(const unsigned char* rec) override {
    if (!IsDlgButtonChecked(kSelettivo)) return 0;
    // The first record of another article or customer ends the list: in article order with 25
    // searched, a record of article 26 gives B_END_OF_FILE. Without "Selettivo" no record is
    // refused.
    return Restringe(rec).I32At(0) != Restringe(SearchRecord()).I32At(0) ? B_END_OF_FILE : B_NO_ERROR;
  }

 private:
  // "Selettivo" keeps to the article (key 0) or the customer (key 1).
  orv::RecordKey Restringe(const unsigned char* rec) const {
    // Serves both a row and the search record, because both hold the article at offset 0 and the
    // customer at offset 4. The key gets a single 32-bit number, which CheckRange reads back at
    // position 0.
    const tag_CAC c = CodificaDi(rec);
    orv::RecordKey k;
    k.I32(m_nChiave == 0 ? c.Articolo() : c.Cliente());
    return k;
  }
  void SalvaLarghezze() {
    auto& list = m_pList->List();
    // 10 is the length of kLarghezze; the second test covers a list with fewer columns.
    for (int c = 0; c < 10 && c < list.columnCount(); ++c)
      orv::stock::ProfiloSetInt(kLarghezze[c], list.columnWidth(c));
  }
};

// The edit: the article and the customer shown as they are typed.
class CEditCodificaArticoloCliente : public CTableEditDlg {
 public:
  CEditCodificaArticoloCliente() : CTableEditDlg(orv::stock::EditCodificaArticolo()) {
    // The number passed on is the key for the article search: 0 by number, 1 by code, 2 by bar
    // code. For the customer the flag tells whether the code or the number was left.
    OnEvent(kNumArt, win::kEventLostFocus, [this] { LasciaArticolo(0); });
    OnEvent(kCodArt, win::kEventLostFocus, [this] { LasciaArticolo(1); });
    OnEvent(kBarArt, win::kEventLostFocus, [this] { LasciaArticolo(2); });
    OnEvent(kNumCli, win::kEventLostFocus, [this] { LasciaCliente(false); });
    OnEvent(kCodCli, win::kEventLostFocus, [this] { LasciaCliente(true); });
    OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
      Cerca(static_cast<int>(w));
      return 0;
    });
  }
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override {
    // The three article fields share search 0 and the two customer fields share search 1, the
    // values that Cerca tells apart.
    PostF1Lookup(this, target, event, {{kNumArt, 0}, {kCodArt, 0}, {kBarArt, 0}, {kNumCli, 1}, {kCodCli, 1}});
    return CTableEditDlg::PreTranslateMessage(target, event);
  }

 protected:
  void OnRecordLoaded() override {
    CTableEditDlg::OnRecordLoaded();
    // The names, codes and price shown are not fields of this record, so they are read again from
    // the two numbers once the base class has loaded it.
    MostraArticolo(CodificaDi(Rec()).Articolo());
    MostraCliente(CodificaDi(Rec()).Cliente());
  }

 private:
  CZEFInput In(int id) { return CZEFInput::FromItem(this, id); }
  void MostraArticolo(int32_t numero) {
    RecArt_T a;
    a.SetNumero(numero);
    // Number 0 is not searched. Zero and a missing article both reach the other overload as null,
    // which shows an empty article.
    const bool found = numero != 0 && gCommonRecord.CheckRecordArticolo(&a, 0);
    MostraArticolo(found ? &a : nullptr);
  }
  void MostraArticolo(const RecArt_T* a) {
    // m_Articolo must match what the fields show, because LasciaArticolo compares the typed value
    // with it. It is a copy, so the caller's record may be a local one.
    m_Articolo = a ? *a : RecArt_T();
    In(kNumArt).SetEditValueLong(m_Articolo.Numero());
    In(kCodArt).SetEditText(m_Articolo.Codice(), 20);
    In(kBarArt).SetEditText(m_Articolo.BarCode(), 13);
    In(kDesArt).SetEditText(m_Articolo.Descrizione(), 40);
    In(kDesAggArt).SetEditText(m_Articolo.DesAgg(), 120);
    In(kPrezzoArt).SetEditValue(m_Articolo.Qta().PrezzoVendita());
  }
  void MostraCliente(int32_t numero) {
    tag_RecAna c;
    const bool found = numero != 0 && gCommonRecord.CheckRecordAnagrafica(&c, 0, numero);
    // On a miss the record is cleared, so the number kept in m_nCliente and the three fields go
    // back to empty together.
    if (!found) c.Clear();
    m_nCliente = c.Numero();
    In(kNumCli).SetEditValueLong(c.Numero());
    In(kCodCli).SetEditText(c.Codice(), 15);
    In(kDesCli).SetEditText(c.RagioneSociale(), 40);
  }
  // Looks the article up by the field just left. An unchanged value returns at once, so tabbing
  // through neither reads the article again nor moves the focus; an emptied field clears the
  // article; anything else is searched, and a failed search shows an empty article.
  void LasciaArticolo(int chiave) {
    RecArt_T a;
    if (chiave == 0) {
      const int32_t n = static_cast<int32_t>(In(kNumArt).GetEditValue());
      if (n == m_Articolo.Numero()) return;
      if (n == 0) {
        MostraArticolo(nullptr);
        ControllaModifiche();
        return;
      }
      a.SetNumero(n);
    } else {
      const std::string t = In(chiave == 1 ? kCodArt : kBarArt).GetEditText();
      const int w = chiave == 1 ? 20 : 13;
      // Twenty bytes cover the longer of the two widths. The typed text is put into fixed-width
      // form first, because memcmp compares the full 20 or 13 bytes with the record, padding
      // included.
      char campo[20] = {};
      CopyStrToField(campo, t, w);
      if (std::memcmp(campo, chiave == 1 ? m_Articolo.CodicePtr() : m_Articolo.BarCodePtr(), w) == 0) return;
      if (IsBlankField(campo, w)) {
        MostraArticolo(nullptr);
        ControllaModifiche();
        return;
      }
      std::memcpy(chiave == 1 ? a.CodicePtr() : a.BarCodePtr(), campo, w);
    }
    // The field filled above must be the one this key searches: the number for 0, the code for 1,
    // the bar code for 2. After a hit the focus goes on to the customer.
    if (gCommonRecord.GetRecordArticolo(&a, chiave)) {
      MostraArticolo(&a);
      if (QWidget* w = GetDlgItem(kNumCli)) w->setFocus();
    } else {
      MostraArticolo(nullptr);
    }
    ControllaModifiche();
  }
  void LasciaCliente(bool perCodice) {
    tag_RecAna c;
    if (perCodice) {
      const std::string t = In(kCodCli).GetEditText();
      CopyStrToField(c.CodicePtr(), t, c.kCodiceWidth);
      tag_RecAna mostrato;
      // Only the number of the shown customer is kept, so its record is read again to compare
      // codes. The same code means nothing was changed, and the lookup is skipped.
      if (m_nCliente && gCommonRecord.CheckRecordAnagrafica(&mostrato, 0, m_nCliente) &&
          std::memcmp(mostrato.CodicePtr(), c.CodicePtr(), c.kCodiceWidth) == 0)
        return;
      // The blank test comes first, so an empty code is never searched. Blank or not found, the
      // record is cleared and its number 0 makes MostraCliente empty the customer.
      if (IsBlankField(c.CodicePtr(), c.kCodiceWidth) ||
          !CCommonMaschere().ShowAnagrafica(0, t.c_str(), nullptr, nullptr, nullptr, &c))
        c.Clear();
    } else {
      const int32_t n = static_cast<int32_t>(In(kNumCli).GetEditValue());
      if (n == m_nCliente) return;
      if (n == 0 || !CCommonMaschere().ShowAnagrafica(n, nullptr, nullptr, nullptr, nullptr, &c)) c.Clear();
    }
    MostraCliente(c.Numero());
    ControllaModifiche();
  }
  void Cerca(int quale) {
    if (quale == 0) {
      RecArt_T a;
      CZEFInput num = In(kNumArt), cod = In(kCodArt), bar = In(kBarArt), des = In(kDesArt);
      if (CCommonTabelle().SelectArticolo(static_cast<int32_t>(num.GetEditValue()), nullptr, nullptr, &a, &bar, &num,
                                          &cod, &des)) {
        // The picker receives some of the fields, but this call is still needed: it also sets the
        // additional description, the price and m_Articolo. When nothing is chosen the article
        // stays as it was.
        MostraArticolo(&a);
        if (QWidget* w = GetDlgItem(kNumCli)) w->setFocus();
      }
    } else {
      tag_RecAna c;
      CZEFInput num = In(kNumCli), cod = In(kCodCli), des = In(kDesCli);
      const std::string codice = cod.GetEditText();
      if (CCommonTabelle().SelectCliente(static_cast<int32_t>(num.GetEditValue()), codice.c_str(), &c, &num, &cod,
                                         &des))
        MostraCliente(c.Numero());
    }
    ControllaModifiche();
  }

  // The article and the customer now on screen, against which a field being left is compared;
  // customer 0 means none.
  RecArt_T m_Articolo;
  int32_t m_nCliente = 0;
};

}  // namespace
}  // namespace codifica_articoli_clienti

namespace orv::stock {

orv::ui::ListDecl ListCodificaArticoli() {
  // The column functions that need names hold this pointer, so the cache lives as long as they do.
  // Each call makes a new one, so two lists do not disturb each other's current record.
  auto cache = std::make_shared<codifica_articoli_clienti::Cache>();
  orv::ui::ListDecl d;
  d.className = "CCodificaArticoliClienti";
  d.caption = "Codifica Articoli per Clienti";
  d.file = PB_CAC;
  d.recordLength = 536;
  auto w = [](int i, int def) { return ProfiloInt(codifica_articoli_clienti::kLarghezze[i], def); };
  d.columns = {
      {"Num.Cli.", LVCFMT_CENTER, w(0, 50),
       [](const unsigned char* r) {
         return win::Format("%ld", static_cast<long>(codifica_articoli_clienti::CodificaDi(r).Cliente()));
       }},
      {"Cod.Cli.", LVCFMT_LEFT, w(1, 110),
       [cache](const unsigned char* r) {
         return cache->Ana(codifica_articoli_clienti::CodificaDi(r).Cliente()).Codice();
       }},
      {"Cliente", LVCFMT_LEFT, w(2, 250),
       [cache](const unsigned char* r) {
         return cache->Ana(codifica_articoli_clienti::CodificaDi(r).Cliente()).RagioneSociale();
       }},
      {"Num.Art.", LVCFMT_CENTER, w(3, 50),
       [](const unsigned char* r) {
         return win::Format("%ld", static_cast<long>(codifica_articoli_clienti::CodificaDi(r).Articolo()));
       }},
      {"Cod.Art.", LVCFMT_LEFT, w(4, 110),
       [cache](const unsigned char* r) {
         return cache->Art(codifica_articoli_clienti::CodificaDi(r).Articolo()).Codice();
       }},
      {"BarCode", LVCFMT_LEFT, w(5, 70),
       [cache](const unsigned char* r) {
         return cache->Art(codifica_articoli_clienti::CodificaDi(r).Articolo()).BarCode();
       }},
      {"Articolo", LVCFMT_LEFT, w(6, 250),
       [cache](const unsigned char* r) {
         return cache->Art(codifica_articoli_clienti::CodificaDi(r).Articolo()).Descrizione();
       }},
      {"Prezzo", LVCFMT_RIGHT, w(7, 100),
       [](const unsigned char* r) {
         // The format pads on the left to 15 characters and cuts anything longer: a text of 5
         // characters gets 10 spaces before it.
         return win::Format(
             "%15.15s",
             FormatNumberStr(codifica_articoli_clienti::CodificaDi(r).Prezzo(), 15, gDecimaliTotaliVen, 0).c_str());
       }},
      {"Sco.%", LVCFMT_CENTER, w(8, 60),
       [](const unsigned char* r) {
         const tag_CAC c = codifica_articoli_clienti::CodificaDi(r);
         return FormatSconti(c.Sconto1(), c.Sconto2(), 0);
       }},
      {"Aum.%", LVCFMT_CENTER, w(9, 60),
       [](const unsigned char* r) { return FormatSconti(codifica_articoli_clienti::CodificaDi(r).Aumento(), 0, 0); }}};
  d.search = {{codifica_articoli_clienti::kNumArt, "Articolo", "Integer", 7, orv::ui::Kind::Int32, 0, 4},
              {codifica_articoli_clienti::kNumCli, "Cliente", "Integer", 7, orv::ui::Kind::Int32, 4, 4}};
  // The position here is the key number used elsewhere: 0 for the article and 1 for the customer,
  // in m_nChiave, in the KeyCAC profile entry and in Restringe. Swapping the two would change the
  // meaning of a saved order.
  d.keys = {{"&1 Articolo", 1247, {codifica_articoli_clienti::kNumArt, codifica_articoli_clienti::kNumCli}},
            {"&2 Cliente", 1394, {codifica_articoli_clienti::kNumArt, codifica_articoli_clienti::kNumCli}}};
  d.enterSearches = {codifica_articoli_clienti::kNumArt, codifica_articoli_clienti::kNumCli};
  d.edit = [] {
    return std::unique_ptr<CRecordEditDlg>(new codifica_articoli_clienti::CEditCodificaArticoloCliente());
  };
  return d;
}

orv::ui::EditDecl EditCodificaArticolo() {
  using orv::ui::Kind;
  orv::ui::EditDecl d;
  d.caption = "Scheda Codifica Articolo per Cliente";
  d.file = PB_CAC;
  d.recordLength = 536;
  const unsigned lost = orv::ui::kOnChange | orv::ui::kOnLostFocus;
  // The declaration keeps the edit type's text, which must outlive it.
  static std::string prezzo;
  // Assigned on each call, so a changed price format reaches the next edit. The c_str() pointers
  // below must be taken after this line, since an assignment can invalidate earlier ones.
  prezzo = FmtPrezziVen();
  // The last numbers are offset and length in the record. The stored fields follow one another
  // from the article at 0 up to the price, each starting where the one before ends: 81 plus 180
  // gives 261. The Display fields have 0 and 0 because they are not stored.
  d.fields = {MakeField(codifica_articoli_clienti::kNumArt, "Articolo", "Integer", 7, Kind::Int32, 0, 4, lost),
              codifica_articoli_clienti::Mostra(codifica_articoli_clienti::kCodArt, "Alpha uppercase", 20),
              codifica_articoli_clienti::Mostra(codifica_articoli_clienti::kBarArt, "Alpha Digit", 13),
              codifica_articoli_clienti::Mostra(codifica_articoli_clienti::kDesArt, "Alpha", 40),
              MakeField(codifica_articoli_clienti::kDesAggArt, "Des.Agg.", "Alpha", 120, Kind::Display, 0, 0, 0),
              MakeField(codifica_articoli_clienti::kPrezzoArt, "Prezzo", prezzo.c_str(), 15, Kind::Display, 0, 0, 0),
              MakeField(codifica_articoli_clienti::kNumCli, "Cliente", "Integer", 7, Kind::Int32, 4, 4, lost),
              codifica_articoli_clienti::Mostra(codifica_articoli_clienti::kCodCli, "Alpha uppercase", 15),
              codifica_articoli_clienti::Mostra(codifica_articoli_clienti::kDesCli, "Alpha", 40),
              MakeField(1050, "Codice", "Alpha uppercase", 20, Kind::Text, 8, 20),
              MakeField(1697, "CodBar", "Alpha Digit", 13, Kind::Text, 28, 13),
              MakeField(1168, "Articolo", "Alpha", 40, Kind::Text, 41, 40),
              MakeField(1175, "DesAgg.", "Alpha", 180, Kind::Text, 81, 180),
              MakeField(1090, "Prezzo", prezzo.c_str(), 15, Kind::Double, 261, 8),
              MakeField(1114, "% Sco.", "Real 2", 6, Kind::Double, 269, 8),
              MakeField(1127, "", "Real 2", 6, Kind::Double, 277, 8, orv::ui::kOnChange | orv::ui::kBeside),
              MakeField(1110, "%Aum.", "Real 2", 6, Kind::Double, 309, 8)};
  d.ops = {orv::ui::OnBytes<tag_CAC>([](tag_CAC* r) { return gCommonRecord.GetRecordCodificaArticoloCliente(r); }),
           orv::ui::OnBytes2<tag_CAC>(
               [](tag_CAC* r, tag_CAC* o) { return gCommonRecord.PutRecordCodificaArticoloCliente(r, o); }),
           orv::ui::OnBytes<tag_CAC>([](tag_CAC* r) { return gCommonRecord.DelRecordCodificaArticoloCliente(r); })};
  // Both numbers are required: article 25 with customer 0 is refused. An empty article or customer
  // shows number 0, so a failed lookup in the edit leads to this case.
  d.keyValid = [](const unsigned char* r) {
    return codifica_articoli_clienti::CodificaDi(r).Articolo() != 0 &&
           codifica_articoli_clienti::CodificaDi(r).Cliente() != 0;
  };
  // Esci in delete mode asks the delete question, as OK does.
  d.policy = EditPolicy::AskOnOk().With(EscInDelete::ThroughOk).With(DeleteRefused::EndCancel);
  return d;
}

std::unique_ptr<CTableListDlg> MakeCodificaArticoli(QWidget* parent) {
  return std::make_unique<codifica_articoli_clienti::CCodificaArticoliClienti>(parent);
}

}  // namespace orv::stock
