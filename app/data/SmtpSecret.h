// The SMTP passwords of the mail settings "SMFT" and "SMBV" are kept out of
// the data files: the record's password field stays in its layout but is
// always stored empty, and the password lives in a per-user private store
// (a 0600 file in a 0700 folder), keyed by the fiscal year's folder (the
// company and year of the record) and record code. Passwords are cp1252.
// Neither the folder nor the file is ever reached through a symbolic link:
// the store refuses to read or write then. A save waits for the store's
// lock file (taken by other programs saving) a few seconds at most, and
// refuses one that is no plain file of the user's own.
#pragma once

#include <string>

// The folder of the store; by default the user's configuration folder of
// the program. Tests point it into their temporary folder.
void SetSecretStoreFolder(const std::string& folder);
std::string SecretStoreFolder();
// How long a save waits for the store's lock (5 seconds); tests shorten it.
void SetSecretStoreWait(int ms);

// The password of the open company and year's mail settings "SMFT" or "SMBV".
// An empty password removes it. Store answers 1 on success.
int StoreSmtpPassword(const char* code, const std::string& password);
std::string SmtpPassword(const char* code);
bool HasSmtpPassword(const char* code);
