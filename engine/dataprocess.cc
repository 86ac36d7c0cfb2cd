#include "dataprocess.h"

#include <mutex>
#include <strings.h>
#include <vector>

#include "errors.h"

namespace kivo {

namespace {

template <class Class>
struct TAlgoRegistry {
  std::mutex mutex;
  std::vector<std::pair<std::string, Class>> entries;

  void Register(Class algoClass, const std::string& name) {
    std::lock_guard lock(mutex);
    for (auto& entry : entries) {
      if (entry.second == algoClass) {
        entry.first = name;
        return;
      }
    }
    entries.emplace_back(name, algoClass);
  }

  // Plug-in names are plain ASCII words, so an ASCII case-insensitive match is the right one.
  int Find(const std::string& name, Class* found) {
    std::lock_guard lock(mutex);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (::strcasecmp(entries[i].first.c_str(), name.c_str()) == 0) {
        if (found) *found = entries[i].second;
        return int(i);
      }
    }
    return -1;
  }
};

TAlgoRegistry<TCompressAlgoClass>& CompressRegistry() {
  static TAlgoRegistry<TCompressAlgoClass> registry;
  return registry;
}

TAlgoRegistry<TEncryptAlgoClass>& EncryptRegistry() {
  static TAlgoRegistry<TEncryptAlgoClass> registry;
  return registry;
}

// Looks the name up and makes a new plug-in only when the class differs from the current one.
template <class Registry, class Class, class Algo>
void SelectAlgo(Registry& registry, std::string_view notFound, const std::string& name, Class& current,
                std::unique_ptr<Algo>& algo, const TProgressCallback& onEncode, const TProgressCallback& onDecode) {
  Class found = nullptr;
  if (registry.Find(name, &found) < 0) DatabaseError(notFound, {name});
  if (algo && found == current) return;
  algo = found();
  current = found;
  // Through the manager's own slots, so a cursor that sets them later is still told.
  algo->OnEncodeProgress = [&onEncode](int percent) {
    if (onEncode) onEncode(percent);
  };
  algo->OnDecodeProgress = [&onDecode](int percent) {
    if (onDecode) onDecode(percent);
  };
}

}  // namespace

void RegisterCompressAlgo(TCompressAlgoClass algoClass, const std::string& name) {
  CompressRegistry().Register(algoClass, name);
}

void RegisterEncryptAlgo(TEncryptAlgoClass algoClass, const std::string& name) {
  EncryptRegistry().Register(algoClass, name);
}

int TCompressMgr::CheckAlgoName(const std::string& name) {
  const int at = CompressRegistry().Find(name, nullptr);
  if (at < 0) DatabaseError(msg::CompressAlgoNotFound, {name});
  return at;
}

void TCompressMgr::SetAlgoName(const std::string& name) {
  SelectAlgo(CompressRegistry(), msg::CompressAlgoNotFound, name, class_, algo_, OnEncodeProgress, OnDecodeProgress);
}

TCompressAlgo& TCompressMgr::Algo() {
  if (!algo_) DatabaseError(msg::GeneralError);
  return *algo_;
}

void TCompressMgr::EncodeStream(TStream& source, TStream& dest, int64_t count) { Algo().EncodeStream(source, dest, count); }
void TCompressMgr::DecodeStream(TStream& source, TStream& dest, int64_t count) { Algo().DecodeStream(source, dest, count); }

int TEncryptMgr::CheckAlgoName(const std::string& name) {
  const int at = EncryptRegistry().Find(name, nullptr);
  if (at < 0) DatabaseError(msg::EncryptAlgoNotFound, {name});
  return at;
}

void TEncryptMgr::SetAlgoName(const std::string& name) {
  SelectAlgo(EncryptRegistry(), msg::EncryptAlgoNotFound, name, class_, algo_, OnEncodeProgress, OnDecodeProgress);
}

TEncryptAlgo& TEncryptMgr::Algo() {
  if (!algo_) DatabaseError(msg::GeneralError);
  return *algo_;
}

// Every value is coded from the initial vector afresh, so the chaining state is reset after each.
void TEncryptMgr::EncodeStream(TStream& source, TStream& dest, int64_t count) {
  Algo().EncodeStream(source, dest, count);
  Algo().Reset();
}

void TEncryptMgr::DecodeStream(TStream& source, TStream& dest, int64_t count) {
  Algo().DecodeStream(source, dest, count);
  Algo().Reset();
}

void TEncryptMgr::EncodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length) {
  Algo().EncodeBuffer(source, dest, length);
  Algo().Reset();
}

void TEncryptMgr::DecodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length) {
  Algo().DecodeBuffer(source, dest, length);
  Algo().Reset();
}

void TEncryptMgr::SetMode(int mode) { Algo().SetMode(mode); }
void TEncryptMgr::SetPassword(const std::string& password) { Algo().SetPassword(password); }
void TEncryptMgr::Reset() { Algo().Reset(); }

}  // namespace kivo
