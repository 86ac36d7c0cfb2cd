// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-ins through which stored values pass: compression of blob values and encryption of
// every value, chosen by the algorithm names a database file carries in its header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/streams.h"

namespace kivo {

using TProgressCallback = std::function<void(int percent)>;

// done out of total as a whole percentage, rounded to the nearest (halves to even); 0 when total is 0.
int ProgressPercent(int64_t total, int64_t done);

class TDataProcessAlgo {
 public:
  virtual ~TDataProcessAlgo() = default;
  // Codes count bytes of source from its start into dest; source and dest may be the same stream.
  virtual void EncodeStream(TStream& source, TStream& dest, int64_t count) = 0;
  virtual void DecodeStream(TStream& source, TStream& dest, int64_t count) = 0;

  TProgressCallback OnEncodeProgress;
  TProgressCallback OnDecodeProgress;

 protected:
  static void Report(const TProgressCallback& progress, int percent) {
    if (progress) progress(percent);
  }
  static void Report(const TProgressCallback& progress, int64_t total, int64_t done) {
    Report(progress, ProgressPercent(total, done));
  }
};

class TCompressAlgo : public TDataProcessAlgo {
 public:
  virtual void SetLevel(int) {}
  virtual int GetLevel() const { return 1; }
};

class TEncryptAlgo : public TDataProcessAlgo {
 public:
  // Codes the stream in chunks of kStreamChunk bytes through EncodeBuffer or DecodeBuffer; the
  // chaining state runs on from chunk to chunk, so the stream is coded as one piece. A negative
  // count codes the whole source; a dest other than source is emptied first.
  static constexpr int64_t kStreamChunk = 4096;
  void EncodeStream(TStream& source, TStream& dest, int64_t count) override;
  void DecodeStream(TStream& source, TStream& dest, int64_t count) override;

  virtual void SetMode(int) {}
  virtual int GetMode() const { return 0; }
  virtual void SetPassword(const std::string& password) = 0;
  virtual void Reset() {}
  virtual void EncodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length) = 0;
  virtual void DecodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length) = 0;

 private:
  void CodeStream(TStream& source, TStream& dest, int64_t count, bool encode);
};

// A plug-in class is known by the function that makes its instances.
using TCompressAlgoClass = std::unique_ptr<TCompressAlgo> (*)();
using TEncryptAlgoClass = std::unique_ptr<TEncryptAlgo> (*)();

// Registering a class again gives it the new name; another class is added at the end. Both lists
// start with the engine's own plug-ins ("ZIP"; "Blowfish", "Twofish", "Gost"), put there on first
// use, so no program has to remember to register them.
void RegisterCompressAlgo(TCompressAlgoClass algoClass, const std::string& name);
void RegisterEncryptAlgo(TEncryptAlgoClass algoClass, const std::string& name);

// What the two managers share: the plug-in chosen by its registered name, made afresh only when
// the class changes, and the progress slots it reports through (so a cursor that sets them after
// the choice is still told). TAlgo is TCompressAlgo or TEncryptAlgo.
template <class TAlgo>
class TDataProcessMgr {
 public:
  using TAlgoClass = std::unique_ptr<TAlgo> (*)();

  // Position of a registered name (letter case ignored); raises "Compression algorithm module '%s'
  // not found" or "Encryption algorithm module '%s' not found".
  static int CheckAlgoName(const std::string& name);
  void SetAlgoName(const std::string& name);

  TProgressCallback OnEncodeProgress;
  TProgressCallback OnDecodeProgress;

 protected:
  TDataProcessMgr() = default;
  ~TDataProcessMgr() = default;
  // The chosen plug-in; "General error" when none was chosen.
  TAlgo& Algo();

 private:
  TAlgoClass class_ = nullptr;
  std::unique_ptr<TAlgo> algo_;
};

class TCompressMgr : public TDataProcessMgr<TCompressAlgo> {
 public:
  void EncodeStream(TStream& source, TStream& dest, int64_t count) { Algo().EncodeStream(source, dest, count); }
  void DecodeStream(TStream& source, TStream& dest, int64_t count) { Algo().DecodeStream(source, dest, count); }
};

// Every value is coded from the initial vector afresh: the chaining state is reset after each call.
class TEncryptMgr : public TDataProcessMgr<TEncryptAlgo> {
 public:
  void EncodeStream(TStream& source, TStream& dest, int64_t count);
  void DecodeStream(TStream& source, TStream& dest, int64_t count);
  void EncodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length);
  void DecodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length);
  void SetMode(int mode) { Algo().SetMode(mode); }
  void SetPassword(const std::string& password) { Algo().SetPassword(password); }
  void Reset() { Algo().Reset(); }
};

extern template class TDataProcessMgr<TCompressAlgo>;
extern template class TDataProcessMgr<TEncryptAlgo>;

}  // namespace kivo
