// The firm's SIA code.
#include "CodiceSIA.h"

#include "CampiRecord.h"
#include "CommonRecord.h"
#include "RecordsTabelle.h"
#include "ZEFBtFile.h"

bool MemorizzaCodiceSIA(const std::string& letto, const std::string& nuovo) {
  if (nuovo == letto) return true;
  static const orv::CampiRecord campi = {orv::CampoDi(&tag_TabSIA::SetCodiceSIA)};
  tag_TabSIA base;
  if (!gCommonRecord.GetRecordCodiceSIA(&base)) return false;
  base.SetCodiceSIA(letto);
  tag_TabSIA mio = base;
  mio.SetCodiceSIA(nuovo);
  return InTransazione([&] { return gCommonRecord.PutTabellaCampi(&mio, base, base, campi) == 1; });
}
