// CExportSink: every outside file the program writes for the user (lists,
// bank and agency files, CSV, TAB text, spreadsheets, e-invoices) is
// written all or nothing. The bytes go to a temporary file beside the
// chosen one; every write and the close are checked, the data synced, and
// only then is the temporary file renamed onto the chosen name and the
// folder synced, so the new name survives a power cut. A failure at any
// step before the rename removes the temporary file and leaves the chosen
// name as it was; a failed sync of the folder after it removes the new
// file. The Italian error text names the path, and any file a failed
// removal left behind.
//
//   CExportSink sink;
//   if (!sink.Open(path)) { MostraAvviso(sink.AvvisoErrore()); return; }
//   sink.Write(bytes);  ...                // stops writing after a failure
//   if (!sink.Commit()) { MostraAvviso(sink.AvvisoErrore()); return; }
//   // only now say "File estratto: %s"
//
// The temporary file (".<name>.<pid>-<n>.tmp") is locked from its creation
// to its rename (an open-file-description lock, which the system drops
// when its process ends); a folder that allows no lock is an error. A
// sink destroyed before Commit (an interrupted export) removes its
// temporary file; one left by a process that was killed is swept by the
// next sink opened in that folder, on any machine: a temporary file whose
// lock can be taken, never one judged by the process id in its name.
// Paths are UTF-8 (as the file choosers give them).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Avvisi.h"

class CExportSink {
 public:
  CExportSink() = default;
  ~CExportSink();
  CExportSink(const CExportSink&) = delete;
  CExportSink& operator=(const CExportSink&) = delete;

  // Creates the temporary file beside path. False on failure (Error()).
  bool Open(const std::string& path);
  // Appends bytes; false once any step failed.
  bool Write(std::string_view bytes);
  bool Write(const void* data, size_t size) { return Write(std::string_view(static_cast<const char*>(data), size)); }
  // Flushes, syncs and closes the temporary file (checked; the file stays
  // open and locked): what depends on the file being whole (a number
  // stored for it) goes between this and Commit.
  bool Prepare();
  // Prepares when not done yet, renames onto the chosen name and syncs the
  // folder. True only when the file is in place for good.
  bool Commit();
  // Commit that never replaces a file: when a file of the chosen name is
  // there already it stays as it is, and false with NameTaken().
  bool CommitNew();
  // Drops the temporary file; the chosen name is untouched.
  void Abandon();
  // Takes a committed file out again (what it was written for failed
  // after it went into place) and syncs the folder. True when the name is
  // gone for good, or nothing was committed.
  bool Retract();

  bool IsOpen() const { return m_nFd >= 0; }
  bool Failed() const { return m_nErrno != 0; }
  // CommitNew found the chosen name taken.
  bool NameTaken() const { return m_bNameTaken; }
  // The file-exception cause of the failure (2 missing folder, 5 access
  // denied, 13 disk full ...), 0 when none.
  int Cause() const;
  // "Impossibile scrivere il file <path>:\n<reason>" (cp1252), "" when none;
  // a file left behind follows, named.
  std::string Error() const;
  // The file a failed removal left behind (the new file, or the temporary
  // one), "" when none.
  const std::string& LeftBehind() const { return m_strLasciato; }
  // Error() as a warning for the dialog to show; empty when none.
  Avviso AvvisoErrore() const;
  const std::string& Path() const { return m_strPath; }
  const std::string& TempPath() const { return m_strTemp; }

  // Test seam: the steps of the sinks opened from now on, numbered from 1
  // across Open (1), each flushed write, the sync, the close, the rename,
  // the folder's sync, and after a failure each removal and the folder's
  // sync after it; the step numbered n fails with the given errno (0:
  // none), and every later one too when persiste (a disk that keeps
  // failing).
  static void FailStepForTesting(int n, int error, bool persiste = false);

 private:
  bool Fail(int error);
  bool Step();
  bool Flush();
  bool Metti(bool sostituisce);
  // Removes path, then syncs its folder, each checked; a name that may
  // still be there is kept as left behind.
  void Rimuovi(const std::string& path);
  std::string m_strPath;
  std::string m_strTemp;
  std::string m_strBuffer;
  std::string m_strLasciato;
  int m_nFd = -1;
  int m_nErrno = 0;
  bool m_bPrepared = false;
  bool m_bCommitted = false;
  bool m_bNameTaken = false;
};

// The folder an export proposes by default: the folder given, unless it is
// empty or a server address of the data root (a PostgreSQL data root), in
// which case the user's own folder.
std::string ExportDefaultFolder(const std::string& folder);
