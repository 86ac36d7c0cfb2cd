// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/dataprocess.h"

#include <algorithm>
#include <mutex>
#include <strings.h>
#include <vector>

#include <cryptopp/secblock.h>

#include "engine/ciphers.h"
#include "engine/errors.h"
#include "engine/zip.h"

namespace kivo {

namespace {

// The list behind each plug-in manager: pairs of name and factory function, with one mutex held by
// both Register and Find. Entries are renamed or appended but not removed, so a position returned
// by Find keeps meaning the same class.
template <class Class>
struct TAlgoRegistry {
  explicit TAlgoRegistry(std::vector<std::pair<std::string, Class>> builtIn) : entries(std::move(builtIn)) {}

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
    // A name that another class already carries is not refused. Find walks from the front, so the
    // earlier entry keeps answering to it.
    entries.emplace_back(name, algoClass);
  }

  // Plug-in names are plain ASCII words, so an ASCII case-insensitive match is the right one.
  int Find(const std::string& name, Class* found) {
    std::lock_guard lock(mutex);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (::strcasecmp(entries[i].first.c_str(), name.c_str()) == 0) {
        // found may be null when only the position is wanted, as in CheckAlgoName; on a miss it is
        // left untouched.
        if (found) *found = entries[i].second;
        return int(i);
      }
    }
    return -1;
  }
};

// The engine's own plug-ins are in the lists from their first use, in this order.
TAlgoRegistry<TCompressAlgoClass>& CompressRegistry() {
  // A function-local static is built on the first call, once even with several threads, so a
  // plug-in may also be registered from another file's static initializer.
  static TAlgoRegistry<TCompressAlgoClass> registry({{"ZIP", TCompAlgo_Zip::Create}});
  return registry;
}

TAlgoRegistry<TEncryptAlgoClass>& EncryptRegistry() {
  // CheckAlgoName returns positions in this list: Blowfish 0, Twofish 1, Gost 2. Adding one in
  // front or between would shift them.
  static TAlgoRegistry<TEncryptAlgoClass> registry({{"Blowfish", TEncAlgo_Blowfish::Create},
                                                     {"Twofish", TEncAlgo_Twofish::Create},
                                                     {"Gost", TEncAlgo_Gost::Create}});
  return registry;
}

// Puts the chaining state back to the initial vector when a coding call ends, also by an error,
// so the next value starts afresh.
class TResetAfter {
 public:
  explicit TResetAfter(TEncryptAlgo& algo) : algo_(algo) {}
  TResetAfter(const TResetAfter&) = delete;
  TResetAfter& operator=(const TResetAfter&) = delete;
  // Destructors are noexcept by default, so a plug-in whose Reset throws would end the program
  // here.
  ~TResetAfter() { algo_.Reset(); }

 private:
  TEncryptAlgo& algo_;
};

// Each manager's registry and its message for a name that is not registered.
template <class TAlgo>
struct TAlgoKind;

template <>
struct TAlgoKind<TCompressAlgo> {
  static auto& Registry() { return CompressRegistry(); }
  static constexpr std::string_view NotFound = msg::CompressAlgoNotFound;
};

template <>
struct TAlgoKind<TEncryptAlgo> {
  static auto& Registry() { return EncryptRegistry(); }
  static constexpr std::string_view NotFound = msg::EncryptAlgoNotFound;
};

}  // namespace

int ProgressPercent(int64_t total, int64_t done) {
  if (total <= 0) return 0;
  const int64_t scaled = done * 100;
  int64_t percent = scaled / total;
  // Comparing twice the remainder with total finds the half without floating point. With total
  // 200, done 1 is exactly 0.5 and stays at 0, while done 3 is exactly 1.5 and goes up to 2.
  const int64_t twiceRest = 2 * (scaled % total);
  if (twiceRest > total || (twiceRest == total && percent % 2 != 0)) ++percent;
  return int(percent);
}

void TEncryptAlgo::EncodeStream(TStream& source, TStream& dest, int64_t count) { CodeStream(source, dest, count, true); }

void TEncryptAlgo::DecodeStream(TStream& source, TStream& dest, int64_t count) { CodeStream(source, dest, count, false); }

// The chunks are read and written at positions of their own, so source and dest may be one stream.
void TEncryptAlgo::CodeStream(TStream& source, TStream& dest, int64_t count, bool encode) {
  // For 10000 bytes the chunks are 4096, 4096 and 1808 bytes, and the progress reports are 0, 41,
  // 82, 100 and then 0.
  const TProgressCallback& progress = encode ? OnEncodeProgress : OnDecodeProgress;
  if (count < 0) count = source.Size();
  // When both are one stream it must keep its content, since each chunk is overwritten in place
  // after it is read.
  if (&dest != &source) dest.SetSize(0);
  CryptoPP::SecByteBlock chunk(size_t{kStreamChunk});  // wiped when freed: it holds plain text
  Report(progress, count, 0);
  int64_t done = 0;
  while (done < count) {
    source.SetPosition(done);
    const int64_t n = source.Read(chunk.data(), std::min(kStreamChunk, count - done));
    // A source shorter than count ends the loop without an error, so dest then holds fewer than
    // count bytes.
    if (n <= 0) break;
    if (encode)
      EncodeBuffer(chunk.data(), chunk.data(), n);
    else
      DecodeBuffer(chunk.data(), chunk.data(), n);
    dest.SetPosition(done);
    dest.Write(chunk.data(), n);
    done += n;
    Report(progress, count, done);
  }
  // The closing report of 0 follows the last chunk's; an error thrown by the loop skips it.
  Report(progress, 0);
}

void RegisterCompressAlgo(TCompressAlgoClass algoClass, const std::string& name) {
  CompressRegistry().Register(algoClass, name);
}

void RegisterEncryptAlgo(TEncryptAlgoClass algoClass, const std::string& name) {
  EncryptRegistry().Register(algoClass, name);
}

template <class TAlgo>
int TDataProcessMgr<TAlgo>::CheckAlgoName(const std::string& name) {
  const int at = TAlgoKind<TAlgo>::Registry().Find(name, nullptr);
  if (at < 0) DatabaseError(TAlgoKind<TAlgo>::NotFound, {PrintableText(name)});
  return at;
}

template <class TAlgo>
void TDataProcessMgr<TAlgo>::SetAlgoName(const std::string& name) {
  TAlgoClass found = nullptr;
  if (TAlgoKind<TAlgo>::Registry().Find(name, &found) < 0)
    DatabaseError(TAlgoKind<TAlgo>::NotFound, {PrintableText(name)});
  // The same class keeps its instance along with the mode and password set on it. Another class
  // starts with a new instance, so these must be set again after the change.
  if (algo_ && found == class_) return;
  // The instance is made before class_ changes, so if the factory throws, the old plug-in and its
  // class stay paired.
  algo_ = found();
  class_ = found;
  // The lambda looks up the manager's slot at each report. Capturing this is sound because the
  // manager owns the plug-in and can be neither copied nor moved.
  algo_->OnEncodeProgress = [this](int percent) {
    if (OnEncodeProgress) OnEncodeProgress(percent);
  };
  algo_->OnDecodeProgress = [this](int percent) {
    if (OnDecodeProgress) OnDecodeProgress(percent);
  };
}

template <class TAlgo>
TAlgo& TDataProcessMgr<TAlgo>::Algo() {
  if (!algo_) DatabaseError(msg::GeneralError);
  return *algo_;
}

// The member bodies are in this file and the header declares these instantiations extern, so a
// manager for another plug-in type needs its own line here.
template class TDataProcessMgr<TCompressAlgo>;
template class TDataProcessMgr<TEncryptAlgo>;

void TEncryptMgr::EncodeStream(TStream& source, TStream& dest, int64_t count) {
  // The guard needs a name: an unnamed temporary would reset before the coding starts. Algo()
  // raises here, before dest is touched, when no plug-in is chosen.
  TResetAfter reset(Algo());
  Algo().EncodeStream(source, dest, count);
}

void TEncryptMgr::DecodeStream(TStream& source, TStream& dest, int64_t count) {
  TResetAfter reset(Algo());
  Algo().DecodeStream(source, dest, count);
}

// Two calls do not chain: a value split over them is coded as two separate values, so it has to be
// passed whole.
void TEncryptMgr::EncodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length) {
  TResetAfter reset(Algo());
  Algo().EncodeBuffer(source, dest, length);
}

void TEncryptMgr::DecodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length) {
  TResetAfter reset(Algo());
  Algo().DecodeBuffer(source, dest, length);
}

}  // namespace kivo
