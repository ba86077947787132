// Every file of a folder tree, byte for byte, so a test can show that an
// operation which failed half way left a data root exactly as it was.
// Take the snapshot with the data files closed, and compare after closing.
// On a server data root (through the data-root interface) a record file,
// which has no bytes of its own there, is taken as its records in key
// order; Saved also keeps a copy of the root there, and the root as taken
// (ServerPutBack.h), for Restore.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Btrieve.h"
#include "DataRoot.h"
#include "ServerPutBack.h"

struct FileSnapshot {
  std::map<std::string, std::string> files;  // relative path -> bytes
  // Server (Saved): a copy of the root and the root as taken.
  struct ServerCopy {
    std::string copy;
    putback::Listing copyListing;
    putback::Taken taken;
  };
  std::shared_ptr<ServerCopy> server;
  std::set<std::string> folders;  // below a local root, for Restore

  static FileSnapshot Of(const std::filesystem::path& root) {
    FileSnapshot s;
    if (dataroot::IsServerAddress(root.string())) {
      // In two statements, or else file by file through the engine.
      if (!putback::Contents(root.string(), s.files)) {
        s.files.clear();
        s.OfServer(root.string(), "");
      }
      return s;
    }
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      if (e.is_directory()) s.folders.insert(std::filesystem::relative(e.path(), root).string());
      if (!e.is_regular_file()) continue;
      s.files[std::filesystem::relative(e.path(), root).string()] = Bytes(e.path());
    }
    return s;
  }

  // Of, and on a server root a copy of it beside it for Restore.
  static FileSnapshot Saved(const std::filesystem::path& root) {
    FileSnapshot s = Of(root);
    const std::string r = root.string();
    if (dataroot::IsServerAddress(r)) {
      static int n = 0;
      auto k = std::make_shared<ServerCopy>();
      k->copy = r + "_foto" + std::to_string(++n);
      if (dataroot::CopyFolder(r, k->copy) == dataroot::Result::Ok && putback::Take(r, k->taken)) s.server = k;
    }
    return s;
  }

  // Puts the folder back as it was (data files closed): the files that
  // differ are written again and those added since removed. On a server
  // root put back in place from the copy of Saved, or, changed beyond that
  // (a folder, a table's definition), copied anew from it with the next row
  // numbers as they were.
  bool Restore(const std::filesystem::path& root) const {
    const std::string r = root.string();
    if (!dataroot::IsServerAddress(r)) {
      const FileSnapshot now = Of(root);
      std::error_code ec;
      for (const auto& [name, bytes] : now.files)
        if (!files.count(name) && !std::filesystem::remove(root / name, ec)) return false;
      // Folders made since go too (deepest first), those gone come back.
      for (auto it = now.folders.rbegin(); it != now.folders.rend(); ++it)
        if (!folders.count(*it)) std::filesystem::remove_all(root / *it, ec);
      for (const auto& folder : folders) std::filesystem::create_directories(root / folder, ec);
      for (const auto& [name, bytes] : files) {
        auto it = now.files.find(name);
        if (it != now.files.end() && it->second == bytes) continue;
        std::filesystem::create_directories((root / name).parent_path(), ec);
        std::ofstream out(root / name, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) return false;
      }
      return true;
    }
    if (!server || server->taken.folder != r) return false;
    if (putback::PutBack(server->taken, server->copy, server->copyListing)) return true;
    const putback::Prints was = server->taken.prints;
    putback::Taken fresh;
    if (dataroot::RemoveAll(r) != dataroot::Result::Ok ||
        dataroot::CopyFolder(server->copy, r) != dataroot::Result::Ok || !putback::Take(r, fresh))
      return false;
    for (auto& [path, p] : fresh.prints) {
      if (!was.count(path)) return false;
      p.next = was.at(path).next;
    }
    if (!putback::PutBack(fresh, server->copy, server->copyListing)) return false;
    server->taken = std::move(fresh);
    return true;
  }

  // Empty when identical; otherwise one line per file added, removed or changed.
  std::string Diff(const FileSnapshot& after) const {
    std::ostringstream out;
    for (const auto& [name, bytes] : files) {
      auto it = after.files.find(name);
      if (it == after.files.end())
        out << "removed: " << name << "\n";
      else if (it->second != bytes)
        out << "changed: " << name << "\n";
    }
    for (const auto& [name, bytes] : after.files)
      if (!files.count(name)) out << "added: " << name << "\n";
    return out.str();
  }

 private:
  static std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(size_t(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(size_t(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
  }

  void OfServer(const std::string& folder, const std::string& rel) {
    std::vector<dataroot::Entry> entries;
    if (dataroot::List(folder, entries) != dataroot::Result::Ok) return;
    for (const auto& e : entries) {
      const std::string path = dataroot::Join(folder, e.name);
      const std::string name = rel.empty() ? e.name : rel + "/" + e.name;
      if (e.folder) {
        OfServer(path, name);
        continue;
      }
      std::string bytes;
      const dataroot::Result r = dataroot::ReadFile(path, bytes);
      files[name] = r == dataroot::Result::NotPlain ? Records(path) : bytes;
    }
  }

  // The records of a server record file along key 0, each after its length.
  static std::string Records(const std::string& path) {
    std::string out;
    unsigned char pos[POS_BLOCK_SIZE] = {};
    std::vector<char> key(KEY_BUFFER_SIZE + path.size() + 1, 0);
    path.copy(key.data(), path.size());
    std::vector<char> data(65535);
    uint32_t len = 1024;
    int16_t st = BTRCALL(B_OPEN, pos, data.data(), &len, key.data(), KEY_BUFFER_SIZE, 0);
    if (st != B_NO_ERROR) return "open status " + std::to_string(st);
    len = uint32_t(data.size());
    for (st = BTRCALL(B_GET_FIRST, pos, data.data(), &len, key.data(), KEY_BUFFER_SIZE, 0); st == B_NO_ERROR;
         st = BTRCALL(B_GET_NEXT, pos, data.data(), &len, key.data(), KEY_BUFFER_SIZE, 0)) {
      out += std::to_string(len) + ":" + std::string(data.data(), len);
      len = uint32_t(data.size());
    }
    if (st != B_END_OF_FILE) out += "status " + std::to_string(st);
    BTRCALL(B_CLOSE, pos, nullptr, &len, nullptr, KEY_BUFFER_SIZE, 0);
    return out;
  }
};
