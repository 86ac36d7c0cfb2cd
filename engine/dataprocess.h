// The plug-ins through which stored values pass: compression of blob values and encryption of
// every value, chosen by the algorithm names a database file carries in its header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "streams.h"

namespace kivo {

using TProgressCallback = std::function<void(int percent)>;

class TDataProcessAlgo {
 public:
  virtual ~TDataProcessAlgo() = default;
  // Codes count bytes of source from its start into dest; source and dest may be the same stream.
  virtual void EncodeStream(TStream& source, TStream& dest, int64_t count) = 0;
  virtual void DecodeStream(TStream& source, TStream& dest, int64_t count) = 0;

  TProgressCallback OnEncodeProgress;
  TProgressCallback OnDecodeProgress;
};

class TCompressAlgo : public TDataProcessAlgo {
 public:
  virtual void SetLevel(int) {}
  virtual int GetLevel() const { return 1; }
};

class TEncryptAlgo : public TDataProcessAlgo {
 public:
  virtual void SetMode(int) {}
  virtual int GetMode() const { return 0; }
  virtual void SetPassword(const std::string& password) = 0;
  virtual void Reset() {}
  virtual void EncodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length) = 0;
  virtual void DecodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length) = 0;
};

// A plug-in class is known by the function that makes its instances.
using TCompressAlgoClass = std::unique_ptr<TCompressAlgo> (*)();
using TEncryptAlgoClass = std::unique_ptr<TEncryptAlgo> (*)();

// Registering a class again gives it the new name; another class is added at the end.
void RegisterCompressAlgo(TCompressAlgoClass algoClass, const std::string& name);
void RegisterEncryptAlgo(TEncryptAlgoClass algoClass, const std::string& name);

class TCompressMgr {
 public:
  // Position of a registered name (letter case ignored); raises "Compression algorithm module '%s' not found".
  static int CheckAlgoName(const std::string& name);
  void SetAlgoName(const std::string& name);
  bool HasAlgo() const { return algo_ != nullptr; }
  void EncodeStream(TStream& source, TStream& dest, int64_t count);
  void DecodeStream(TStream& source, TStream& dest, int64_t count);

  TProgressCallback OnEncodeProgress;
  TProgressCallback OnDecodeProgress;

 private:
  TCompressAlgo& Algo();
  TCompressAlgoClass class_ = nullptr;
  std::unique_ptr<TCompressAlgo> algo_;
};

class TEncryptMgr {
 public:
  static int CheckAlgoName(const std::string& name);
  void SetAlgoName(const std::string& name);
  bool HasAlgo() const { return algo_ != nullptr; }
  void EncodeStream(TStream& source, TStream& dest, int64_t count);
  void DecodeStream(TStream& source, TStream& dest, int64_t count);
  void EncodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length);
  void DecodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length);
  void SetMode(int mode);
  void SetPassword(const std::string& password);
  void Reset();

  TProgressCallback OnEncodeProgress;
  TProgressCallback OnDecodeProgress;

 private:
  TEncryptAlgo& Algo();
  TEncryptAlgoClass class_ = nullptr;
  std::unique_ptr<TEncryptAlgo> algo_;
};

}  // namespace kivo
