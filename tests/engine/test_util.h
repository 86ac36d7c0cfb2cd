// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the engine tests: raw file bytes and typed access to the fields of a
// record buffer; the temporary folder is the one every suite uses.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/database.h"
#include "engine/dataprocess.h"
#include "engine/errors.h"
#include "engine/format.h"
#include "engine/medium.h"
#include "engine/table.h"
#include "tests/platform/test_folder.h"

namespace kivo::test {

// A stand-in cipher (xor with the password's first byte), so the access rules can be tested
// without a real plug-in.
class TFakeCipher : public TEncryptAlgo {
 public:
  static std::unique_ptr<TEncryptAlgo> Create() { return std::make_unique<TFakeCipher>(); }
  void EncodeStream(TStream& source, TStream& dest, int64_t count) override { Code(source, dest, count); }
  void DecodeStream(TStream& source, TStream& dest, int64_t count) override { Code(source, dest, count); }
  void SetPassword(const std::string& password) override { key_ = password.empty() ? 0x55 : uint8_t(password[0]); }
  void EncodeBuffer(const uint8_t* s, uint8_t* d, int64_t n) override { Xor(s, d, n); }
  void DecodeBuffer(const uint8_t* s, uint8_t* d, int64_t n) override { Xor(s, d, n); }

 private:
  void Xor(const uint8_t* s, uint8_t* d, int64_t n) {
    if (!key_) throw EDatabaseError("no key");
    for (int64_t i = 0; i < n; ++i) d[i] = uint8_t(s[i] ^ key_);
  }
  void Code(TStream& source, TStream& dest, int64_t count) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    source.SetPosition(0);
    source.Read(bytes.data(), count);
    Xor(bytes.data(), bytes.data(), count);
    dest.SetPosition(0);
    dest.SetSize(0);
    dest.Write(bytes.data(), count);
  }
  uint8_t key_ = 0;
};


// The message of the database error an action raises, or "" when it raises none.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EDatabaseError& e) {
    return e.what();
  }
  return "";
}

// Runs `work` in a child process, as another program on the same files would (it inherits no
// lock of this one while none is held). True when the work ended without an error.
inline bool InAnotherProgram(const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    int failed = 0;
    try {
      work();
    } catch (const std::exception&) {
      failed = 1;
    }
    ::_exit(failed);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status == 0;
}

// Takes the commit byte of the file for writing, as a commit does, without waiting: false when a
// read lock (or another commit) lies on it. The lock lasts as long as the descriptor.
inline bool TakeCommitByte(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = off_t(1) << 31;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether another program would have to wait to commit to the file now: true while a read lock of
// this program lies on it.
inline bool CommitsWait(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(TakeCommitByte(path) ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WEXITSTATUS(status) == 1;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset) { return GetInt32(bytes.data() + offset); }

inline std::unique_ptr<TKDOpenTable> OpenTable(const std::string& file, const std::string& table = "T") {
  TKivoDB db;
  db.SetDatabaseName(file);
  const int number = db.TableDefs().Items(db.TableDefs().Find(table)).TableNumber;
  return std::make_unique<TKDOpenTable>(OpenMedium(file, mtDisk), number);
}

inline const TFieldLayout& Field(TKDOpenTable& t, const std::string& name) {
  const int i = t.FieldIndex(name);
  if (i < 0) throw std::runtime_error("no field " + name);
  return t.Fields()[size_t(i)];
}

inline void SetInt(TKDOpenTable& t, TRecordBuffer& b, const std::string& name, int32_t v) {
  PutInt32(b.Data.data() + Field(t, name).BufferOffset, v);
}
inline int32_t GetInt(TKDOpenTable& t, const TRecordBuffer& b, const std::string& name) {
  return GetInt32(b.Data.data() + Field(t, name).BufferOffset);
}
inline void SetText(TKDOpenTable& t, TRecordBuffer& b, const std::string& name, const std::string& v) {
  const auto& f = Field(t, name);
  if (f.IsBlob())
    b.Blobs[size_t(f.BlobSlot)]->SetValue(v);
  else
    PutText(b.Data.data() + f.BufferOffset, size_t(f.Width), v);
}
inline std::string GetTextValue(TKDOpenTable& t, TRecordBuffer& b, const std::string& name) {
  const auto& f = Field(t, name);
  if (f.IsBlob()) return std::string(b.Blobs[size_t(f.BlobSlot)]->Value());
  return GetText(b.Data.data() + f.BufferOffset, size_t(f.Width));
}

// Adds one record through a fresh buffer; values are (field, int) or (field, text) pairs.
struct TValue {
  std::string field;
  std::variant<int32_t, std::string> value;
};
inline int32_t Add(TKDOpenTable& t, const std::vector<TValue>& values) {
  auto b = t.NewRecordBuffer();
  for (const auto& v : values) {
    if (std::holds_alternative<int32_t>(v.value))
      SetInt(t, *b, v.field, std::get<int32_t>(v.value));
    else
      SetText(t, *b, v.field, std::get<std::string>(v.value));
  }
  t.PostNewRecord(*b);
  return b->Bookmark;
}

// The record numbers of the cursor's rows, in order.
inline std::vector<int32_t> Rows(TKDOpenTable& t) {
  std::vector<int32_t> rows;
  t.RowOrder().for_each([&](const TRowEntry& e) { rows.push_back(e.RecordNumber); });
  return rows;
}

// The values of one field along the cursor's rows.
inline std::vector<std::string> Column(TKDOpenTable& t, const std::string& name) {
  std::vector<std::string> values;
  auto b = t.NewRecordBuffer();
  for (int64_t row = 0; row < int64_t(t.RowOrder().size()); ++row) {
    t.FetchRecord(row, *b);
    const auto& f = Field(t, name);
    values.push_back(f.IsBlob() || IsStringLike(f.Type) ? GetTextValue(t, *b, name)
                                                          : std::to_string(GetInt(t, *b, name)));
  }
  return values;
}

}  // namespace kivo::test
