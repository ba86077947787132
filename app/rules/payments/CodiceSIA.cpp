// The firm's SIA code.
#include "CodiceSIA.h"

#include "CampiRecord.h"
#include "CommonRecord.h"
#include "ZEFBtFile.h"

bool MemorizzaCodiceSIA(tag_TabSIA* letto, const std::string& nuovo) {
  if (nuovo == letto->CodiceSIA()) return true;
  tag_TabSIA salvato = *letto;
  salvato.SetCodiceSIA(nuovo);
  if (!InTransazione([&] {
        return gCommonRecord.PutTabellaCampi(&salvato, *letto, *letto, orv::CampiDelRecord<tag_TabSIA>()) == 1;
      }))
    return false;
  *letto = salvato;
  return true;
}
