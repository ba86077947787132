// Whole operations of the program on local files and on a PostgreSQL data
// root in one run: the same company, made by the program's own creation
// code and copied into each root with the program's copy routine, then
//   - the import of a file of 50,000 articles (layout A, new articles),
//   - the import of a file of 5,000 invoices with 50,000 lines,
//   - the posting of 300 invoices (25 a month) to accounting,
//   - the twelve monthly sales registers collected, each month's
//     progressives updated (on the 300 invoices posted).
// Each import is read, checked and acquired in full, as the dialog does.
// Every iteration of an import or posting starts from a fresh copy (not
// timed). After the run, each server figure's ratio to the local one
// (target at most 5x) and the statements sent to the server for each
// operation. BM_Libpq_ImportArticoli writes the records the article import
// stored, the same way (one prepared insert each, in one transaction), into
// a table of the same shape with libpq directly: the import's figure on the
// server against it (target at most 2x). BM_Libpq_Contabilizza300 does the
// posting's writes the same way: every record it stored or changed (found
// by comparing the tables before and after a posting on the server), on a
// fresh copy, one prepared insert or update (by key 0) each, in one
// transaction as the posting runs; the posting's figure against it.
// BM_Durevole_Copia* copy the company with the 300 invoices to a server
// whose commits are synced to disk (fsync and synchronous_commit on, a
// private one started for them, or ORV_BENCH_PG_DURABLE) and back, with
// the 50,000 articles imported too, as the copy does it (into the server
// in one transaction by its bulk path, back in transactions of many
// records): records a second (target at least 20,000), each with the load
// average of the machine as it ended.
// Run: bench_operations [--benchmark_filter=...]; ORV_BENCH_DIR chooses
// the local folder, ORV_BENCH_PG a data-root address of the server,
// otherwise a private server is started (tools/pg-test-server.sh);
// ORV_BENCH_SCALE=N divides the sizes by N (quick runs).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BtrTesting.h"
#include "Btrieve.h"
#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "Contabilizzazioni.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "Importazioni.h"
#include "PgServer.h"
#include "PgTestServer.h"
#include "RegistroIva.h"
#include "ZEFUtil.h"
#include "../BenchAzienda.h"
#include "AziendaProva.h"
#include "../RatioReporter.h"

namespace {

using bench::Anagrafiche;
using bench::Fail;
using bench::FileFatture;
using bench::Importa;
using bench::Scrivi;
using orv::exchange::CImportTxt;

int Scala() {
  const char* s = std::getenv("ORV_BENCH_SCALE");
  const int n = s ? std::atoi(s) : 1;
  return n > 0 ? n : 1;
}
const int kArticoli = 50000 / Scala();
const int kFatture = 5000 / Scala();
constexpr int kDaContabilizzare = 300;

std::string gDir;                 // the local folder of the run
std::string gBase;                // the prepared company, no documents
std::string gBase300;             // the same with the 300 invoices to post
std::string gArticoli, gFatture;  // the import files

std::string Server() {
  static const std::string base = [] {
    const char* given = std::getenv("ORV_BENCH_PG");
    return std::string(given ? given : pgtest::Address());
  }();
  return base;
}

// A fresh root of the kind, copied from the prepared one.
std::string Copia(bool server, const std::string& from) {
  static int n = 0;
  const std::string nome = "ops" + std::to_string(getpid()) + "_" + std::to_string(++n);
  const std::string to = server ? dataroot::Join(Server(), nome) : gDir + "/" + nome;
  std::string error;
  if (dataroot::CopyDataRoot(from, to, error) != dataroot::Result::Ok) Fail(("copy: " + error).c_str());
  return to;
}

void Apri(const std::string& root) {
  bench::ApriAzienda(root);
  gArrotondamentoImporti = 0.01;
}

std::string FileArticoli() {
  std::string s = "NUMERO\tCODICE\tBARCODE\tCATEGORIA\tDESCRIZIONE\tUM\tCODICE IVA\tQUANTITA\tPREZZO ACQ\tNOTE\n";
  char riga[200];
  for (int i = 1; i <= kArticoli; ++i) {
    std::snprintf(riga, sizeof riga, "0\tA%06d\t\t1\tCaff\xC3\xA8 in grani %d\tKG\t22\t%d\t%d,%02d\t\n", i, i, i % 50,
                  1 + i % 90, i % 100);
    s += riga;
  }
  return s;
}

// The local company with its accounts, and its copy with the 300 invoices;
// the import files.
void Prepara() {
  static bool done = false;
  if (done) return;
  done = true;
  gDir = bench::CreaAzienda("orvops");
  gBase = gDir + "/dati";
  bench::ApriAzienda(gBase);
  gArrotondamentoImporti = 0.01;
  Anagrafiche();
  ChiudiTuttiIFile();
  gArticoli = gDir + "/articoli.txt";
  gFatture = gDir + "/fatture.txt";
  Scrivi(gArticoli, FileArticoli());
  Scrivi(gFatture, FileFatture(kFatture));
  Scrivi(gDir + "/fatture300.txt", FileFatture(kDaContabilizzare));
  gBase300 = Copia(false, gBase);
  Apri(gBase300);
  auto imp = orv::exchange::ImportazioneFatture();
  if (Importa(*imp, gDir + "/fatture300.txt") != CImportTxt::Esito::Completa) Fail("300 invoices");
  ChiudiTuttiIFile();
}

bool Pronto(benchmark::State& state, bool server) {
  Prepara();
  if (!server || !Server().empty()) return true;
  state.SkipWithError("no PostgreSQL server");
  return false;
}

using Clock = std::chrono::steady_clock;
double Da(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Statements sent to the server per operation (of the last iteration).
std::map<std::string, long long> gStatements;

template <class Op>
void Misura(benchmark::State& state, const std::string& name, bool server, const std::string& base, Op op) {
  for (auto _ : state) {
    const std::string root = Copia(server, base);
    Apri(root);
    const long long prima = btr::ServerStatements();
    const auto t0 = Clock::now();
    op();
    state.SetIterationTime(Da(t0));
    if (server) gStatements[name] = btr::ServerStatements() - prima;
    ChiudiTuttiIFile();
    dataroot::RemoveAll(root);
  }
}

void ImportArticoli(benchmark::State& state, bool server) {
  if (!Pronto(state, server)) return;
  Misura(state, "ImportArticoli", server, gBase, [] {
    auto imp = orv::exchange::ImportazioneArticoli();
    if (Importa(*imp, gArticoli) != CImportTxt::Esito::Completa) Fail("articles");
  });
}

void ImportFatture(benchmark::State& state, bool server) {
  if (!Pronto(state, server)) return;
  Misura(state, "ImportFatture", server, gBase, [] {
    auto imp = orv::exchange::ImportazioneFatture();
    if (Importa(*imp, gFatture) != CImportTxt::Esito::Completa) Fail("invoices");
  });
}

orv::accounting::IntervalloFatture Anno() {
  return {gUtil.SecondsFromYMD(2024, 1, 1), gUtil.SecondsFromYMD(2024, 12, 31), INT32_MAX};
}

void Contabilizza() {
  orv::accounting::ContestoFatture c;
  const auto errori = orv::accounting::PreparaFatture(c);
  if (!errori.empty()) Fail(errori.front().c_str());
  const auto e = orv::accounting::ContabilizzaFatture(c, Anno(), 0, nullptr);
  if (e.status != 9 || e.contabilizzate != kDaContabilizzare) Fail("posting");
}

void Registri() {
  size_t righe = 0;
  for (int m = 1; m <= 12; ++m) {
    CRegistroIVA r;
    if (r.Raccogli(REGIVA_VENDITE, m, m, false) != CRegistroIVA::COMPLETO) Fail("collection");
    DestinoAvvisi avvisi;  // a failure stops the run
    if (AggiornaProgressiviIVA(r, avvisi) != 1) Fail("update");
    righe += r.righe.size();
  }
  if (righe < size_t(kDaContabilizzare)) Fail("register rows");
}

void Contabilizzazione(benchmark::State& state, bool server) {
  if (!Pronto(state, server)) return;
  Misura(state, "Contabilizza300", server, gBase300, Contabilizza);
}

// Collected on a root where the 300 invoices were posted (not timed).
void RegistriMensili(benchmark::State& state, bool server) {
  if (!Pronto(state, server)) return;
  static std::string posted[2];
  std::string& root = posted[server];
  if (root.empty()) {
    root = Copia(server, gBase300);
    Apri(root);
    Contabilizza();
    ChiudiTuttiIFile();
  }
  Apri(root);
  for (auto _ : state) {
    const long long prima = btr::ServerStatements();
    const auto t0 = Clock::now();
    Registri();
    state.SetIterationTime(Da(t0));
    if (server) gStatements["RegistriMensili"] = btr::ServerStatements() - prima;
  }
  ChiudiTuttiIFile();
}

// The records of the article file after an import on the server, written
// again with libpq into a new table of the same shape.
void BM_Libpq_ImportArticoli(benchmark::State& state) {
  if (!Pronto(state, true)) return;
  const std::string root = Copia(true, gBase);
  Apri(root);
  auto imp = orv::exchange::ImportazioneArticoli();
  if (Importa(*imp, gArticoli) != CImportTxt::Esito::Completa) Fail("articles");
  ChiudiTuttiIFile();
  std::string address, rel;
  dataroot::pg::Split(root, address, rel);
  dataroot::Result why;
  dataroot::pg::Conn conn = dataroot::pg::Connect(address, why);
  PGconn* c = conn.get();
  dataroot::pg::Res e = dataroot::pg::Exec(c, "SELECT id FROM orv_entry WHERE path LIKE $1", {rel + "/%Ana_Mag.Btr"});
  if (!dataroot::pg::Ok(e.get()) || PQntuples(e.get()) != 1) Fail("article table");
  const std::string from = dataroot::pg::TableName(dataroot::pg::Int64(e.get(), 0, 0));
  dataroot::pg::Res rows(
      PQexecParams(c, ("SELECT * FROM " + from + " ORDER BY id").c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1));
  if (!dataroot::pg::Ok(rows.get())) Fail("article rows");
  const int n = PQntuples(rows.get()), cols = PQnfields(rows.get()), keys = cols - 3;
  const std::string to = "libpq_ana_mag_" + std::to_string(getpid());
  std::string values = "$1", names = "rec";
  for (int k = 0; k < keys; ++k) {
    values += ", $" + std::to_string(k + 2);
    names += ", k" + std::to_string(k);
  }
  for (auto _ : state) {
    state.PauseTiming();
    dataroot::pg::Res d(PQexec(c, ("DROP TABLE IF EXISTS " + to).c_str()));
    dataroot::pg::Res t(PQexec(c, dataroot::pg::CreateRecordTableSql(to, size_t(keys)).c_str()));
    const std::string ins = "ins" + std::to_string(state.iterations());
    dataroot::pg::Res pr(PQprepare(
        c, ins.c_str(),
        ("INSERT INTO " + to + " (" + names + ") VALUES (" + values + ") ON CONFLICT DO NOTHING RETURNING id, ver")
            .c_str(),
        keys + 1, nullptr));
    if (!dataroot::pg::Ok(pr.get())) Fail("prepare");
    state.ResumeTiming();
    const auto t0 = Clock::now();
    dataroot::pg::Res b(PQexec(c, "BEGIN"));
    std::vector<const char*> v(size_t(keys + 1));
    std::vector<int> len(size_t(keys + 1)), fmt(size_t(keys + 1), 1);
    for (int i = 0; i < n; ++i) {
      for (int col = 2; col < cols; ++col) {
        const bool null = PQgetisnull(rows.get(), i, col);
        v[size_t(col - 2)] = null ? nullptr : PQgetvalue(rows.get(), i, col);
        len[size_t(col - 2)] = null ? 0 : PQgetlength(rows.get(), i, col);
      }
      dataroot::pg::Res r(PQexecPrepared(c, ins.c_str(), keys + 1, v.data(), len.data(), fmt.data(), 1));
      if (PQntuples(r.get()) != 1) Fail("libpq insert");
    }
    dataroot::pg::Res ok(PQexec(c, "COMMIT"));
    state.SetIterationTime(Da(t0));
  }
  dataroot::pg::Res d(PQexec(c, ("DROP TABLE IF EXISTS " + to).c_str()));
  dataroot::RemoveAll(root);
}

// The record tables of a server root: path below the root -> table.
std::map<std::string, std::string> Tabelle(PGconn* c, const std::string& rel) {
  dataroot::pg::Res e =
      dataroot::pg::Exec(c, "SELECT id, path FROM orv_entry WHERE kind = 'r' AND path LIKE $1", {rel + "/%"});
  if (!dataroot::pg::Ok(e.get())) Fail("tables");
  std::map<std::string, std::string> out;
  for (int i = 0; i < PQntuples(e.get()); ++i)
    out[std::string(PQgetvalue(e.get(), i, 1)).substr(rel.size())] =
        dataroot::pg::TableName(dataroot::pg::Int64(e.get(), i, 0));
  return out;
}

// A write of the posting: the record's columns rec, k0... (nullptr: NULL).
struct Scrittura {
  std::string file;
  bool nuova = false;
  std::vector<std::optional<std::string>> valori;
};

void BM_Libpq_Contabilizza300(benchmark::State& state) {
  if (!Pronto(state, true)) return;
  std::string address, rel;
  const std::string root = Copia(true, gBase300);
  dataroot::pg::Split(root, address, rel);
  dataroot::Result why;
  dataroot::pg::Conn conn = dataroot::pg::Connect(address, why);
  PGconn* c = conn.get();
  auto righe = [&](const std::string& table) {
    dataroot::pg::Res r(
        PQexecParams(c, ("SELECT * FROM " + table + " ORDER BY id").c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1));
    if (!dataroot::pg::Ok(r.get())) Fail("rows");
    return r;
  };
  // Versions before, then the records posting added or changed.
  std::map<std::string, std::map<int64_t, int64_t>> prima;
  for (const auto& [file, table] : Tabelle(c, rel)) {
    dataroot::pg::Res r = righe(table);
    for (int i = 0; i < PQntuples(r.get()); ++i)
      prima[file][dataroot::pg::Int64(r.get(), i, 0)] = dataroot::pg::Int64(r.get(), i, 1);
  }
  Apri(root);
  Contabilizza();
  ChiudiTuttiIFile();
  std::vector<Scrittura> scritture;
  std::map<std::string, int> chiavi;  // keys of each file written
  for (const auto& [file, table] : Tabelle(c, rel)) {
    dataroot::pg::Res r = righe(table);
    const int cols = PQnfields(r.get());
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      auto it = prima[file].find(dataroot::pg::Int64(r.get(), i, 0));
      if (it != prima[file].end() && it->second == dataroot::pg::Int64(r.get(), i, 1)) continue;
      Scrittura w{file, it == prima[file].end(), {}};
      for (int col = 2; col < cols; ++col)
        w.valori.push_back(PQgetisnull(r.get(), i, col)
                               ? std::nullopt
                               : std::optional<std::string>(
                                     std::string(PQgetvalue(r.get(), i, col), size_t(PQgetlength(r.get(), i, col)))));
      chiavi[file] = cols - 3;
      scritture.push_back(std::move(w));
    }
  }
  dataroot::RemoveAll(root);
  if (scritture.empty()) Fail("no writes");
  for (auto _ : state) {
    const std::string copia = Copia(true, gBase300);
    std::string r2;
    dataroot::pg::Split(copia, address, r2);
    const auto tabelle = Tabelle(c, r2);
    // Statements prepared per file, as the engine keeps them.
    std::map<std::string, std::pair<std::string, std::string>> nomi;
    for (const auto& [file, keys] : chiavi) {
      const std::string& t = tabelle.at(file);
      std::string cols = "rec", values = "$1", set = "rec = $1";
      for (int k = 0; k < keys; ++k) {
        cols += ", k" + std::to_string(k);
        values += ", $" + std::to_string(k + 2);
        set += ", k" + std::to_string(k) + " = $" + std::to_string(k + 2);
      }
      const std::string ins = t + "_lins", upd = t + "_lupd";
      dataroot::pg::Res a(PQprepare(
          c, ins.c_str(),
          ("INSERT INTO " + t + " (" + cols + ") VALUES (" + values + ") ON CONFLICT DO NOTHING RETURNING id, ver")
              .c_str(),
          keys + 1, nullptr));
      dataroot::pg::Res b(PQprepare(c, upd.c_str(),
                                    ("UPDATE " + t + " SET " + set +
                                     ", ver = ver + 1 WHERE k0 = $2 "
                                     "RETURNING ver")
                                        .c_str(),
                                    keys + 1, nullptr));
      if (!dataroot::pg::Ok(a.get()) || !dataroot::pg::Ok(b.get())) Fail("prepare");
      nomi[file] = {ins, upd};
    }
    const auto t0 = Clock::now();
    dataroot::pg::Res b(PQexec(c, "BEGIN"));
    for (const Scrittura& w : scritture) {
      std::vector<const char*> v;
      std::vector<int> len, fmt;
      for (const auto& x : w.valori) {
        v.push_back(x ? x->data() : nullptr);
        len.push_back(x ? int(x->size()) : 0);
        fmt.push_back(1);
      }
      const auto& [ins, upd] = nomi.at(w.file);
      dataroot::pg::Res r(
          PQexecPrepared(c, (w.nuova ? ins : upd).c_str(), int(v.size()), v.data(), len.data(), fmt.data(), 1));
      if (PQntuples(r.get()) != 1) Fail("libpq write");
    }
    dataroot::pg::Res ok(PQexec(c, "COMMIT"));
    if (!dataroot::pg::Ok(ok.get())) Fail("commit");
    state.SetIterationTime(Da(t0));
    dataroot::RemoveAll(copia);
  }
}

// A private server with durable commits ("" when none could start).
std::string ServerDurevole() {
  static const std::string base = [] {
    if (const char* given = std::getenv("ORV_BENCH_PG_DURABLE")) return std::string(given);
    static const std::string state = "/tmp/orvpg-durable-" + std::to_string(getpid());
    static char stop[4096];
    char cmd[4096];
    std::snprintf(cmd, sizeof cmd, "ORV_PG_DURABLE=1 bash '%s/tools/pg-test-server.sh' start %s", ORV_SOURCE_DIR,
                  state.c_str());
    std::snprintf(stop, sizeof stop, "bash '%s/tools/pg-test-server.sh' stop %s", ORV_SOURCE_DIR, state.c_str());
    if (std::system(cmd) != 0) return std::string();
    std::atexit([] { std::system(stop); });
    const std::string line = pgtest::ReadState(state);
    return line == "absent" ? std::string() : line;
  }();
  return base;
}

// Records of every record file under root.
int64_t Records(const std::string& root) {
  std::vector<dataroot::Entry> entries;
  if (dataroot::List(root, entries) != dataroot::Result::Ok) Fail("list");
  int64_t n = 0;
  for (const auto& e : entries) {
    const std::string path = dataroot::Join(root, e.name);
    if (e.folder) {
      n += Records(path);
      continue;
    }
    uint8_t pos[POS_BLOCK_SIZE] = {}, owner[64] = {};
    char name[KEY_BUFFER_SIZE] = {};
    std::snprintf(name, sizeof name, "%s", path.c_str());
    uint32_t len = sizeof owner;
    if (BTRCALL(B_OPEN, pos, owner, &len, name, KEY_BUFFER_SIZE, 0) != B_NO_ERROR) continue;
    std::vector<uint8_t> stat(2064);
    len = uint32_t(stat.size());
    if (BTRCALL(B_STAT, pos, stat.data(), &len, name, KEY_BUFFER_SIZE, 0) == B_NO_ERROR) {
      uint32_t count;
      std::memcpy(&count, stat.data() + 6, 4);
      n += count;
    }
    BTRCALL(B_CLOSE, pos, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
  }
  return n;
}

// Records a second of each copy and the machine's load average (over the
// last minute) as it ended, for the lines printed after the run.
std::map<std::string, std::pair<double, double>> gCopie;

double Carico() {
  double load[3] = {};
  return getloadavg(load, 3) == 3 ? load[0] : -1;
}

// The company with the 300 invoices and the articles of the import file
// (some 54,000 records at full size): what the copies carry.
const std::string& BaseCopia() {
  static const std::string base = [] {
    const std::string b = Copia(false, gBase300);
    Apri(b);
    auto imp = orv::exchange::ImportazioneArticoli();
    if (Importa(*imp, gArticoli) != CImportTxt::Esito::Completa) Fail("articles");
    ChiudiTuttiIFile();
    return b;
  }();
  return base;
}

// The company to the durable server and back, batch records a transaction.
void CopiaDurevole(benchmark::State& state, const char* name, int batch) {
  Prepara();
  if (ServerDurevole().empty()) {
    state.SkipWithError("no PostgreSQL server with durable commits");
    return;
  }
  const std::string& from = BaseCopia();
  const int64_t records = Records(from);
  btr::SetCopyBatch(batch);
  double andata = 0, ritorno = 0, caricoAndata = 0, caricoRitorno = 0;
  for (auto _ : state) {
    static int n = 0;
    const std::string there =
        dataroot::Join(ServerDurevole(), "copia" + std::to_string(getpid()) + "_" + std::to_string(++n));
    const std::string back = gDir + "/ritorno" + std::to_string(n);
    std::string error;
    auto t0 = Clock::now();
    if (dataroot::CopyDataRoot(from, there, error) != dataroot::Result::Ok) Fail(("copy: " + error).c_str());
    andata = Da(t0);
    caricoAndata = Carico();
    t0 = Clock::now();
    if (dataroot::CopyDataRoot(there, back, error) != dataroot::Result::Ok) Fail(("copy back: " + error).c_str());
    ritorno = Da(t0);
    caricoRitorno = Carico();
    state.SetIterationTime(andata + ritorno);
    dataroot::RemoveAll(there);
    dataroot::RemoveAll(back);
  }
  btr::SetCopyBatch(0);
  state.counters["records"] = double(records);
  gCopie[std::string(name) + " to the server"] = {double(records) / andata, caricoAndata};
  gCopie[std::string(name) + " back"] = {double(records) / ritorno, caricoRitorno};
}

void BM_Durevole_Copia(benchmark::State& s) { CopiaDurevole(s, "as the copy does it", 0); }

void BM_Locale_ImportArticoli(benchmark::State& s) { ImportArticoli(s, false); }
void BM_Server_ImportArticoli(benchmark::State& s) { ImportArticoli(s, true); }
void BM_Locale_ImportFatture(benchmark::State& s) { ImportFatture(s, false); }
void BM_Server_ImportFatture(benchmark::State& s) { ImportFatture(s, true); }
void BM_Locale_Contabilizza300(benchmark::State& s) { Contabilizzazione(s, false); }
void BM_Server_Contabilizza300(benchmark::State& s) { Contabilizzazione(s, true); }
void BM_Locale_RegistriMensili(benchmark::State& s) { RegistriMensili(s, false); }
void BM_Server_RegistriMensili(benchmark::State& s) { RegistriMensili(s, true); }

#define ORV_OP(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
ORV_OP(BM_Locale_ImportArticoli);
ORV_OP(BM_Server_ImportArticoli);
ORV_OP(BM_Libpq_ImportArticoli);
ORV_OP(BM_Locale_ImportFatture);
ORV_OP(BM_Server_ImportFatture);
ORV_OP(BM_Locale_Contabilizza300);
ORV_OP(BM_Server_Contabilizza300);
ORV_OP(BM_Libpq_Contabilizza300);
BENCHMARK(BM_Locale_RegistriMensili)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Server_RegistriMensili)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
ORV_OP(BM_Durevole_Copia);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios({{"BM_Server_ImportArticoli", "BM_Locale_ImportArticoli", 5.0},
                        {"BM_Server_ImportArticoli", "BM_Libpq_ImportArticoli", 2.0},
                        {"BM_Server_ImportFatture", "BM_Locale_ImportFatture", 5.0},
                        {"BM_Server_Contabilizza300", "BM_Locale_Contabilizza300", 5.0},
                        {"BM_Server_Contabilizza300", "BM_Libpq_Contabilizza300", 2.0},
                        {"BM_Server_RegistriMensili", "BM_Locale_RegistriMensili", 5.0}});
  for (const auto& [name, n] : gStatements) std::printf("statements %s = %lld\n", name.c_str(), n);
  for (const auto& [name, figure] : gCopie)
    std::printf("copy of the company, durable server, %s: %.0f records/s (load average %.1f)\n", name.c_str(),
                figure.first, figure.second);
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("load average at the end: %.1f %.1f %.1f\n", load[0], load[1], load[2]);
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
