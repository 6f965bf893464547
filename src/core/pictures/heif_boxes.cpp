/*
 * Checks the boxes of an HEIF or AVIF file before anything decodes it. Checker::run finds the
 * top-level meta box. read_meta reads the item info, locations, references and properties into
 * items_ and properties_. Every image item is then checked: coded items against their ispe and
 * parameter sets, and grids, overlays and identities against their sources. The coded sizes and
 * chroma formats are gathered along the way. Any failure returns the HeifBoxes as first
 * constructed, unless a verdict was set before the return. Only a file whose every check passes
 * returns Sound with its tile count, sizes and derivation.
 */
#include "core/pictures/heif_boxes.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>
#include <optional>

namespace vandrel {

namespace {

using Verdict = HeifBoxes::Verdict;

// Big-endian fields of a byte array; a read past the end sets `ok` false
// and gives 0.
struct Fields {
  // Reads stay within [at, end) of d. The byte array is held by reference, so it must outlive the
  // Fields.
  const QByteArray& d;
  qsizetype at, end;
  bool ok = true;

  quint64 read(int bytes) {
    // A failed read moves at to end, so every later read also fails and ok stays false.
    if (bytes < 0 || at + bytes > end) {
      ok = false;
      at = end;
      return 0;
    }
    quint64 v = 0;
    // Big-endian: the bytes 00 00 01 02 read as 258.
    for (int i = 0; i < bytes; ++i) v = v << 8 | quint8(d[at++]);
    return v;
  }
  quint32 u8() { return quint32(read(1)); }
  quint32 u16() { return quint32(read(2)); }
  quint32 u32() { return quint32(read(4)); }
  QByteArray type() {
    const qsizetype from = at;
    read(4);
    // Gives an empty type on failure, which matches no box name.
    return ok ? d.mid(from, 4) : QByteArray();
  }
  bool done() const { return at >= end; }
};

// Bits of a NAL unit's or an OBU's payload, most significant first.
struct Bits {
  QByteArray d;
  qint64 pos = 0;
  bool ok = true;

  quint32 bit() {
    if (pos >= qint64(d.size()) * 8) {
      ok = false;
      return 0;
    }
    // Byte pos >> 3, then bit 7 - (pos & 7), so bits come most significant first.
    const quint32 b = (quint8(d[qsizetype(pos >> 3)]) >> (7 - (pos & 7))) & 1;
    ++pos;
    return b;
  }
  quint64 read(int n) {
    quint64 v = 0;
    // Stops at the first failed bit, leaving a partial value; callers check ok before using it.
    for (int i = 0; i < n && ok; ++i) v = v << 1 | bit();
    return v;
  }
  // Exp-Golomb, as HEVC codes its sizes.
  quint64 ue() {
    int zeros = 0;
    // Counts leading zeros up to a 1, then reads that many more bits: "00101" has two zeros and
    // then "01", giving 3 + 1 = 4. More than 31 zeros fails, which keeps the shift well inside 64
    // bits.
    while (ok && bit() == 0)
      if (++zeros > 31) ok = false;
    return ok ? (quint64(1) << zeros) - 1 + read(zeros) : 0;
  }
  // AV1's variable-length code.
  quint64 uvlc() {
    int zeros = 0;
    while (ok && bit() == 0)
      if (++zeros >= 32) ok = false;
    // Gives the same value as ue() for the same bits, but allows up to 31 zeros.
    return ok ? read(zeros) + (quint64(1) << zeros) - 1 : 0;
  }
};

// Calls `child(type, fields of its body)` for each box in `outer`'s span;
// false when a box does not fit.
template <typename Child>
bool each_box(const QByteArray& d, qsizetype begin, qsizetype end, Child child) {
  qsizetype at = begin;
  while (at < end) {
    Fields head{d, at, end};
    // A 32-bit size covers the whole box, header included.
    quint64 size = head.u32();
    const QByteArray type = head.type();
    // Size 1 means a 64-bit size follows the type. Size 0 means the box runs to the end of the
    // span.
    if (size == 1) size = head.read(8);
    else if (size == 0) size = quint64(end - at);
    // The size must cover at least its own header and fit in what is left of the span. A largesize
    // box claiming 8 bytes is refused, since its header alone is 16.
    if (!head.ok || size < quint64(head.at - at) || size > quint64(end - at)) return false;
    Fields body{d, head.at, at + qsizetype(size)};
    // The child can end the walk early by returning false, which makes the whole walk fail.
    if (!child(type, body)) return false;
    at += qsizetype(size);
  }
  return true;
}

struct Extent {
  quint64 offset = 0, length = 0;  // length 0: to the end of the source
};

struct Item {
  QByteArray type;
  QList<quint32> properties;  // indices into ipco, from 1
  int construction = 0;       // 0: the file, 1: the meta box's idat
  // Added to every extent's offset.
  quint64 base = 0;
  QList<Extent> extents;
  QList<quint32> derived_from;  // dimg: tiles, or an overlay's or identity's source
};

struct Property {
  QByteArray type;
  qsizetype begin = 0, end = 0;  // of its body in the meta box
};

bool is_coded(const QByteArray& type) { return type == "hvc1" || type == "av01"; }
bool is_image(const QByteArray& type) {
  return is_coded(type) || type == "grid" || type == "iovl" || type == "iden";
}

// The coded size of an HEVC sequence parameter set and the size it shows
// after its conformance window.
struct StreamSize {
  QSize coded, shown;
  int chroma = 3;  // chroma_format_idc
};

// Drops the emulation prevention bytes (00 00 03) of a NAL unit.
QByteArray rbsp(const QByteArray& nal) {
  QByteArray out;
  out.reserve(nal.size());
  int zeros = 0;
  for (const char c : nal) {
    // After two zero bytes a 03 byte is dropped and the count restarts: 00 00 03 01 becomes 00 00
    // 01.
    if (zeros >= 2 && c == 3) {
      zeros = 0;
      continue;
    }
    zeros = c == 0 ? zeros + 1 : 0;
    out.append(c);
  }
  return out;
}

std::optional<StreamSize> hevc_sps_size(const QByteArray& nal) {
  // hevc_sps_size reads only as far as the picture size and the conformance window. mid(2) skips
  // the two-byte NAL header before the emulation bytes are dropped.
  Bits b{rbsp(nal.mid(2))};  // after the two-byte NAL header
  b.read(4);                 // sps_video_parameter_set_id
  // sps_max_sub_layers_minus1, three bits, so 0 to 7, which fits the eight-entry arrays below.
  const int sub_layers = int(b.read(3));
  b.read(1);
  // 96 bits of general profile, tier and level, skipped.
  b.read(2 + 1 + 5 + 32 + 4 + 43 + 1 + 8);  // general profile, tier and level
  bool profile[8] = {}, level[8] = {};
  for (int i = 0; i < sub_layers; ++i) {
    profile[i] = b.bit();
    level[i] = b.bit();
  }
  if (sub_layers > 0)
    for (int i = sub_layers; i < 8; ++i) b.read(2);
  for (int i = 0; i < sub_layers; ++i) {
    // The 88-bit profile and 8-bit level of each sub-layer that has them.
    if (profile[i]) b.read(88);
    if (level[i]) b.read(8);
  }
  b.ue();  // sps_seq_parameter_set_id
  const quint64 chroma = b.ue();
  if (chroma == 3) b.read(1);  // separate_colour_plane_flag
  const quint64 width = b.ue(), height = b.ue();
  // The conformance window offsets count in chroma units, not pixels.
  quint64 left = 0, right = 0, top = 0, bottom = 0;
  if (b.bit()) {
    left = b.ue();
    right = b.ue();
    top = b.ue();
    bottom = b.ue();
  }
  if (!b.ok || chroma > 3 || width == 0 || height == 0 || width > 65535 || height > 65535)
    return std::nullopt;
  // Example: 4:2:0 (chroma 1) halves both ways, so a bottom offset of 4 on 1920x1088 crops 8 rows
  // and shows 1920x1080. 4:2:2 halves only across, and 4:0:0 and 4:4:4 not at all.
  const quint64 sub_x = chroma == 1 || chroma == 2 ? 2 : 1, sub_y = chroma == 1 ? 2 : 1;
  const quint64 crop_x = sub_x * (left + right), crop_y = sub_y * (top + bottom);
  // A window that crops everything away is refused, so both shown sides stay at least 1.
  if (crop_x >= width || crop_y >= height) return std::nullopt;
  return StreamSize{QSize(int(width), int(height)),
                    QSize(int(width - crop_x), int(height - crop_y)), int(chroma)};
}

// The largest frame an AV1 sequence header allows; frames are never
// larger, and AV1 pads nothing.
std::optional<QSize> av1_sequence_size(const QByteArray& payload) {
  // The payload is the sequence header OBU's body, read up to the largest frame size.
  Bits b{payload};
  b.read(3);  // seq_profile
  b.read(1);  // still_picture
  if (b.bit()) {
    b.read(5);  // reduced_still_picture_header: seq_level_idx[0]
  } else {
    bool decoder_model = false;
    int delay_bits = 0;
    if (b.bit()) {  // timing_info_present_flag
      // num_units_in_display_tick and time_scale; num_ticks_per_picture follows only when
      // equal_picture_interval is set.
      b.read(64);
      if (b.bit()) b.uvlc();
      decoder_model = b.bit();
      if (decoder_model) {
        // buffer_delay_length_minus_1 + 1 is the width of the two buffer delays of each operating
        // point. The 42 bits after it are the decoding tick and two length fields.
        delay_bits = int(b.read(5)) + 1;
        b.read(32 + 5 + 5);
      }
    }
    const bool display_delay = b.bit();
    // operating_points_cnt_minus_1 + 1, so 1 to 32.
    const int points = int(b.read(5)) + 1;
    for (int i = 0; i < points && b.ok; ++i) {
      b.read(12);
      // A seq_level_idx above 7 is followed by seq_tier.
      if (b.read(5) > 7) b.read(1);
      // The decoder and encoder buffer delays, then low_delay_mode_flag.
      if (decoder_model && b.bit()) b.read(2 * delay_bits + 1);
      if (display_delay && b.bit()) b.read(4);
    }
  }
  const int width_bits = int(b.read(4)) + 1, height_bits = int(b.read(4)) + 1;
  // Each maximum is stored less one in as many bits as given: ten bits holding 1919 mean 1920.
  const quint64 width = b.read(width_bits) + 1, height = b.read(height_bits) + 1;
  if (!b.ok || width > 65536 || height > 65536) return std::nullopt;
  return QSize(int(width), int(height));
}

// A coded item's bytes as one run over its extents, read on demand.
class ItemData {
 public:
  ItemData(QFile& file, const QByteArray& idat, const Item& item) : file_(file), idat_(idat) {
    // The source is the file for construction 0, and otherwise the meta box's idat.
    const quint64 source = item.construction == 0 ? quint64(file.size()) : quint64(idat.size());
    for (const Extent& e : item.extents) {
      // The base is compared with source - base rather than added to the offset, so large values
      // cannot overflow past the check.
      if (item.base > source || e.offset > source - item.base) {
        ok_ = false;
        return;
      }
      const quint64 from = item.base + e.offset;
      // Length 0 means the rest of the source.
      if (e.length != 0 && e.length > source - from) {
        ok_ = false;
        return;
      }
      spans_.append({from, e.length == 0 ? source - from : e.length});
      // size_ is the sum of the spans' lengths, and read() treats their concatenation as one run
      // of bytes.
      size_ += spans_.last().length;
    }
    in_file_ = item.construction == 0;
  }

  bool ok() const { return ok_; }
  quint64 size() const { return size_; }

  // `n` bytes at `at`, or fewer where the data ends.
  QByteArray read(quint64 at, quint64 n) {
    QByteArray out;
    for (const Extent& s : spans_) {
      if (n == 0) break;
      // Whole spans before `at` are skipped. Example: with spans of 100 and 50 bytes, read(90, 20)
      // takes 10 bytes from the first and 10 from the start of the second.
      if (at >= s.length) {
        at -= s.length;
        continue;
      }
      const quint64 take = std::min(n, s.length - at);
      if (in_file_) {
        // A failed seek returns what was read so far; callers treat a short result as damage.
        if (!file_.seek(qint64(s.offset + at))) return out;
        out += file_.read(qint64(take));
      } else {
        out += idat_.mid(qsizetype(s.offset + at), qsizetype(take));
      }
      n -= take;
      at = 0;
    }
    return out;
  }

 private:
  QFile& file_;
  const QByteArray& idat_;
  QList<Extent> spans_;
  quint64 size_ = 0;
  bool in_file_ = true;
  bool ok_ = true;
};

// A decoder takes a few parameter sets and one slice or frame a tile; a
// coded item of more units is no picture.
constexpr int kMaxUnits = 4096;
// Parameter sets are a few dozen bytes.
constexpr quint64 kMaxParameterSetBytes = 1 << 16;

// Checker works on one open file. run() is the only entry point, and the read_* methods fill the
// state that the check_* methods then read.
class Checker {
 public:
  explicit Checker(QFile& file) : file_(file) {}

  HeifBoxes run();

 private:
  bool read_meta(const QByteArray& meta);
  bool read_iinf(Fields f);
  bool read_iloc(Fields f);
  bool read_iref(Fields f);
  bool read_iprp(Fields f);

  const Property* property(const Item& item, const char* type) const;
  std::optional<QSize> ispe(const Item& item) const;
  bool says(const Item& item, QSize boxes, QSize built) const;
  QByteArray derivation_header(const Item& item, int most);
  Verdict check_coded(const Item& item);
  Verdict check_hevc(const Item& item, QSize boxes, const Property& config);
  Verdict check_av1(const Item& item, QSize boxes, const Property& config);
  Verdict check_grid(const Item& item);
  Verdict check_overlay(const Item& item);
  Verdict check_identity(const Item& item);

  QFile& file_;
  // Every Property's begin and end, and every Fields used on properties, index into this copy of
  // the meta body.
  QByteArray meta_;
  QByteArray idat_;
  quint32 primary_ = 0;
  bool has_primary_ = false;
  QHash<quint32, Item> items_;
  QList<Property> properties_;
  // A running total over all iref boxes, so many small boxes cannot pass the limit either.
  int references_ = 0;
  // Records that a limit stopped reading, so that run reports TooManyItems instead of Damaged.
  Verdict too_many_ = Verdict::Sound;
  // The largest coded size over every parameter set of every coded item.
  QSize largest_;
  int widest_chroma_ = 0;
};

bool Checker::read_iinf(Fields f) {
  const quint32 version = f.u8();
  f.read(3);
  // The count is only bounded here; the infe boxes themselves are counted as they are walked.
  const quint32 count = version == 0 ? f.u16() : f.u32();
  if (count > quint32(kMaxHeifItems)) {
    too_many_ = Verdict::TooManyItems;
    return false;
  }
  int seen = 0;
  return f.ok && each_box(meta_, f.at, f.end, [&](const QByteArray& type, Fields infe) {
    if (type != "infe") return true;
    if (++seen > kMaxHeifItems) {
      too_many_ = Verdict::TooManyItems;
      return false;
    }
    const quint32 v = infe.u8();
    infe.read(3);
    // Versions 0 and 1 carry no item type, so those entries are skipped without adding an item.
    if (v < 2) return infe.ok;  // no item type: no image
    const quint32 id = v == 2 ? infe.u16() : infe.u32();
    infe.u16();  // item_protection_index
    const QByteArray item_type = infe.type();
    // A duplicate item ID fails the whole meta box.
    if (!infe.ok || items_.contains(id)) return false;
    items_[id].type = item_type;
    return true;
  });
}

bool Checker::read_iloc(Fields f) {
  const quint32 version = f.u8();
  f.read(3);
  const quint32 sizes = f.u16();
  // Four 4-bit sizes in one 16-bit field: offset, length, base offset, then index (version 1 and
  // up only). 0x4400 means 4-byte offsets and lengths with no base.
  const int offset_size = int(sizes >> 12), length_size = int(sizes >> 8 & 15),
            base_size = int(sizes >> 4 & 15), index_size = version >= 1 ? int(sizes & 15) : 0;
  // Byte widths of 0, 4 or 8 are accepted; read(0) gives 0 without moving.
  const auto valid = [](int s) { return s == 0 || s == 4 || s == 8; };
  if (version > 2 || !valid(offset_size) || !valid(length_size) || !valid(base_size) ||
      !valid(index_size))
    return false;
  const quint32 count = version < 2 ? f.u16() : f.u32();
  if (count > quint32(kMaxHeifItems)) {
    too_many_ = Verdict::TooManyItems;
    return false;
  }
  for (quint32 i = 0; i < count && f.ok; ++i) {
    const quint32 id = version < 2 ? f.u16() : f.u32();
    // The construction method is the low four bits; version 0 has none, meaning the file.
    const int construction = version >= 1 ? int(f.u16() & 15) : 0;
    f.u16();  // data_reference_index
    const quint64 base = f.read(base_size);
    const quint32 extents = f.u16();
    // At most kMaxUnits extents per item, before any of them are read.
    if (extents > quint32(kMaxUnits)) return false;
    QList<Extent> list;
    for (quint32 e = 0; e < extents && f.ok; ++e) {
      f.read(index_size);
      const quint64 offset = f.read(offset_size);
      list.append({offset, f.read(length_size)});
    }
    // Locations of items not listed in iinf are read past and dropped.
    if (auto it = items_.find(id); it != items_.end()) {
      it->construction = construction;
      it->base = base;
      it->extents = list;
    }
  }
  return f.ok;
}

bool Checker::read_iref(Fields f) {
  const quint32 version = f.u8();
  f.read(3);
  return f.ok && each_box(meta_, f.at, f.end, [&](const QByteArray& type, Fields ref) {
    // The box type is the reference type; its body holds the source ID, a count, then the target
    // IDs.
    const quint32 from = version == 0 ? ref.u16() : ref.u32();
    const quint32 count = ref.u16();
    // The count is added before the targets are read, so an oversized claim stops the walk at
    // once.
    references_ += int(count);
    if (references_ > kMaxHeifReferences) {
      too_many_ = Verdict::TooManyItems;
      return false;
    }
    QList<quint32> to;
    for (quint32 i = 0; i < count && ref.ok; ++i) to.append(version == 0 ? ref.u16() : ref.u32());
    if (!ref.ok) return false;
    // Only dimg references are kept, and only for known items.
    if (type == "dimg" && items_.contains(from)) {
      // One derivation an image: a second would leave libheif and us to
      // pick different ones.
      if (!items_[from].derived_from.isEmpty()) return false;
      items_[from].derived_from = to;
    }
    return true;
  });
}

bool Checker::read_iprp(Fields f) {
  return each_box(meta_, f.at, f.end, [&](const QByteArray& type, Fields box) {
    if (type == "ipco") {
      // Properties are numbered from 1 in the order of every ipco box, as ipma refers to them; the
      // list stops at four per allowed item.
      return each_box(meta_, box.at, box.end, [&](const QByteArray& t, Fields p) {
        if (properties_.size() >= kMaxHeifItems * 4) {
          too_many_ = Verdict::TooManyItems;
          return false;
        }
        properties_.append({t, p.at, p.end});
        return true;
      });
    }
    if (type != "ipma") return true;
    const quint32 version = box.u8();
    // Flag bit 0 makes each association 16 bits instead of 8.
    const quint32 flags = box.read(3);
    const quint32 entries = box.u32();
    if (entries > quint32(kMaxHeifItems)) {
      too_many_ = Verdict::TooManyItems;
      return false;
    }
    for (quint32 i = 0; i < entries && box.ok; ++i) {
      const quint32 id = version < 1 ? box.u16() : box.u32();
      const quint32 count = box.u8();
      QList<quint32> indices;
      for (quint32 a = 0; a < count && box.ok; ++a)
        indices.append((flags & 1) ? box.u16() & 0x7fff : box.u8() & 0x7f);
      // Associations for the same item in several entries are added together.
      if (auto it = items_.find(id); it != items_.end()) it->properties += indices;
    }
    return box.ok;
  });
}

bool Checker::read_meta(const QByteArray& meta) {
  meta_ = meta;
  Fields f{meta_, 0, meta_.size()};
  // meta is a full box, so its four bytes of version and flags come before its children.
  f.u32();  // version and flags
  // iinf first: the other boxes name its items.
  QList<std::pair<QByteArray, Fields>> boxes;
  if (!f.ok || !each_box(meta_, f.at, f.end, [&](const QByteArray& type, Fields body) {
        boxes.append({type, body});
        // Refuses a meta box of more than 64 children, since the walk fails when the 65th is
        // added.
        return boxes.size() <= 64;
      }))
    return false;
  // iinf is read first so that iloc, iref and ipma entries find their items whatever order the
  // boxes come in.
  for (auto& [type, body] : boxes)
    if (type == "iinf" && !read_iinf(body)) return false;
  for (auto& [type, body] : boxes) {
    bool ok = true;
    if (type == "pitm") {
      const quint32 version = body.u8();
      body.read(3);
      primary_ = version == 0 ? body.u16() : body.u32();
      // The primary counts only when its ID was read whole.
      has_primary_ = body.ok;
    } else if (type == "iloc") {
      ok = read_iloc(body);
    } else if (type == "iref") {
      ok = read_iref(body);
    } else if (type == "iprp") {
      ok = read_iprp(body);
    } else if (type == "idat") {
      // idat is copied out; items of construction 1 read from this copy.
      idat_ = meta_.mid(body.at, body.end - body.at);
    }
    if (!ok) return false;
  }
  return true;
}

const Property* Checker::property(const Item& item, const char* type) const {
  for (const quint32 index : item.properties)
    if (index >= 1 && index <= quint32(properties_.size()) && properties_[index - 1].type == type)
      return &properties_[index - 1];
  return nullptr;
}

std::optional<QSize> Checker::ispe(const Item& item) const {
  const Property* p = property(item, "ispe");
  if (!p) return std::nullopt;
  Fields f{meta_, p->begin, p->end};
  // Skips the version and flags; the width and height follow.
  f.u32();
  const quint32 w = f.u32(), h = f.u32();
  if (!f.ok || w == 0 || h == 0 || w > 65536 || h > 65536) return std::nullopt;
  return QSize(int(w), int(h));
}

// Whether an item's ispe says the size it builds. libheif 1.15 writes the
// ispe of a grid turned by a quarter already turned; the area is the same.
bool Checker::says(const Item& item, QSize boxes, QSize built) const {
  if (boxes == built) return true;
  const Property* turn = property(item, "irot");
  // The low bit of irot's angle is set for a quarter or three-quarter turn, and only then are the
  // swapped sides accepted. Example: ispe 3000x4000 with irot 1 agrees with a built 4000x3000.
  return turn && turn->end > turn->begin && (quint8(meta_[turn->begin]) & 1) &&
         boxes == built.transposed();
}

// The header of a grid's or an overlay's own data.
QByteArray Checker::derivation_header(const Item& item, int most) {
  ItemData data(file_, idat_, item);
  if (!data.ok()) return {};
  // Reads at most `most` bytes. Bad extents give an empty header, which then fails its first field
  // read.
  return data.read(0, quint64(most));
}

Verdict Checker::check_hevc(const Item& item, QSize boxes, const Property& config) {
  // hvcC: 22 bytes of profile and format, the NAL length size, then
  // arrays of parameter sets.
  Fields f{meta_, config.begin, config.end};
  // The first 21 bytes of hvcC are skipped; the low two bits of the next byte are
  // lengthSizeMinusOne.
  f.read(21);
  const int length_size = int(f.u8() & 3) + 1;
  const quint32 arrays = f.u8();
  int sets = 0;
  auto check_sps = [&](const QByteArray& nal) {
    const auto size = hevc_sps_size(nal);
    // The decoder allocates the coded size, padding included: the padding
    // is less than one coding block.
    if (!size || !says(item, boxes, size->shown) ||
        size->coded.width() - size->shown.width() >= 64 ||
        size->coded.height() - size->shown.height() >= 64)
      return false;
    largest_ = largest_.expandedTo(size->coded);
    widest_chroma_ = std::max(widest_chroma_, size->chroma);
    ++sets;
    return true;
  };
  for (quint32 a = 0; a < arrays && f.ok; ++a) {
    // The NAL unit type is the low six bits; 33 is a sequence parameter set.
    const quint32 type = f.u8() & 0x3f;
    const quint32 count = f.u16();
    for (quint32 n = 0; n < count && f.ok; ++n) {
      const qsizetype length = qsizetype(f.u16());
      const qsizetype from = f.at;
      // Each parameter set must fit inside the hvcC body.
      if (!f.ok || from + length > f.end) return Verdict::Damaged;
      f.at = from + length;
      if (type == 33 && !check_sps(meta_.mid(from, length))) return Verdict::Damaged;
    }
  }
  if (!f.ok) return Verdict::Damaged;
  // The data may carry parameter sets of its own, which the decoder takes
  // as readily; only the headers of its units are read.
  ItemData data(file_, idat_, item);
  if (!data.ok()) return Verdict::Damaged;
  quint64 at = 0;
  for (int units = 0; at < data.size(); ++units) {
    // Reads only the length field and the two-byte NAL header of each unit, not its payload.
    const QByteArray head = data.read(at, quint64(length_size) + 2);
    if (units >= kMaxUnits || head.size() < length_size + 2) return Verdict::Damaged;
    quint64 length = 0;
    for (int i = 0; i < length_size; ++i) length = length << 8 | quint8(head[i]);
    // A unit must hold at least its two-byte header and fit in what remains of the item.
    if (length < 2 || length > data.size() - at - quint64(length_size)) return Verdict::Damaged;
    // The NAL type is bits 1 to 6 of the first header byte.
    const int type = (quint8(head[length_size]) >> 1) & 0x3f;
    if (type == 33) {
      if (length > kMaxParameterSetBytes ||
          !check_sps(data.read(at + quint64(length_size), length)))
        return Verdict::Damaged;
    }
    at += quint64(length_size) + length;
  }
  // At least one parameter set, from hvcC or the data, must have been checked.
  return sets > 0 ? Verdict::Sound : Verdict::Damaged;
}

// Walks the OBUs of `read`'s bytes (each with its size field, as AVIF
// stores them), checking every sequence header against the boxes' size.
template <typename Read, typename Says>
int av1_sequence_headers(Read read, quint64 size, Says says, QSize* largest, bool* ok) {
  quint64 at = 0;
  int headers = 0;
  for (int units = 0; at < size; ++units) {
    const QByteArray head = read(at, 10);
    // Each failure sets *ok false and returns the headers counted so far.
    if (units >= kMaxUnits || head.isEmpty()) return *ok = false, headers;
    // obu_type is bits 3 to 6 of the first byte; type 1 is a sequence header.
    const int type = (quint8(head[0]) >> 3) & 15;
    // The extension flag adds one header byte. Without a size field, the OBU runs to the end of
    // the data.
    const bool extension = quint8(head[0]) & 4, has_size = quint8(head[0]) & 2;
    qsizetype pos = 1 + (extension ? 1 : 0);
    quint64 length = size - at - quint64(pos);
    if (has_size) {
      length = 0;
      for (int i = 0;; ++i) {
        if (pos >= head.size() || i >= 8) return *ok = false, headers;
        const quint8 byte = quint8(head[pos++]);
        // LEB128, seven bits a byte, low group first: 0x96 0x01 gives 22 + 128 = 150. More than
        // eight bytes, or bytes past the ten read, fail.
        length |= quint64(byte & 0x7f) << (7 * i);
        if (!(byte & 0x80)) break;
      }
    }
    // The header and the payload must both fit in what remains.
    if (quint64(pos) > size - at || length > size - at - quint64(pos))
      return *ok = false, headers;
    if (type == 1) {
      if (length > kMaxParameterSetBytes) return *ok = false, headers;
      const auto frame = av1_sequence_size(read(at + quint64(pos), length));
      if (!frame || !says(*frame)) return *ok = false, headers;
      *largest = largest->expandedTo(*frame);
      ++headers;
    }
    at += quint64(pos) + length;
  }
  return headers;
}

Verdict Checker::check_av1(const Item& item, QSize boxes, const Property& config) {
  bool ok = true;
  // The chroma format is in the sequence header's colour configuration,
  // which is not read here: counted as the widest.
  widest_chroma_ = 3;
  // av1C: four bytes, then the configuration OBUs.
  const qsizetype from = config.begin + 4;
  if (from > config.end) return Verdict::Damaged;
  const QByteArray obus = meta_.mid(from, config.end - from);
  const auto agrees = [&](QSize frame) { return says(item, boxes, frame); };
  // Sequence headers may sit in av1C, in the item's data, or in both; both are checked and counted
  // together.
  int headers = av1_sequence_headers(
      [&](quint64 at, quint64 n) { return obus.mid(qsizetype(at), qsizetype(n)); },
      quint64(obus.size()), agrees, &largest_, &ok);
  ItemData data(file_, idat_, item);
  if (!ok || !data.ok()) return Verdict::Damaged;
  headers += av1_sequence_headers([&](quint64 at, quint64 n) { return data.read(at, n); },
                                  data.size(), agrees, &largest_, &ok);
  // At least one sequence header must have been found and checked.
  return ok && headers > 0 ? Verdict::Sound : Verdict::Damaged;
}

Verdict Checker::check_coded(const Item& item) {
  const auto boxes = ispe(item);
  if (!boxes) return Verdict::Damaged;
  if (item.type == "hvc1") {
    const Property* config = property(item, "hvcC");
    return config ? check_hevc(item, *boxes, *config) : Verdict::Damaged;
  }
  // check_coded is reached only for coded types, so anything not hvc1 here is av01.
  const Property* config = property(item, "av1C");
  return config ? check_av1(item, *boxes, *config) : Verdict::Damaged;
}

Verdict Checker::check_grid(const Item& item) {
  const QByteArray head = derivation_header(item, 12);
  Fields f{head, 0, head.size()};
  // The grid header holds version, flags, rows and columns each stored less one, then the output
  // size in 16 or 32 bits by flag bit 0.
  const quint32 version = f.u8(), flags = f.u8();
  const quint32 rows = f.u8() + 1, columns = f.u8() + 1;
  const int field = (flags & 1) ? 4 : 2;
  const quint64 width = f.read(field), height = f.read(field);
  const auto boxes = ispe(item);
  if (!f.ok || version != 0 || !boxes || width > 65536 || height > 65536 ||
      !says(item, *boxes, QSize(int(width), int(height))) ||
      quint64(item.derived_from.size()) != quint64(rows) * columns)
    return Verdict::Damaged;
  std::optional<QSize> tile;
  for (const quint32 id : item.derived_from) {
    const auto it = items_.constFind(id);
    if (it == items_.constEnd() || !is_coded(it->type)) return Verdict::Damaged;
    const auto size = ispe(*it);
    // Every tile must be a coded item with an ispe, and all tiles must have the same size.
    if (!size || (tile && *size != *tile)) return Verdict::Damaged;
    tile = size;
  }
  // The tiles cover the output, with no row or column wholly outside it.
  const quint64 tw = quint64(tile->width()), th = quint64(tile->height());
  // Example: a width of 1000 in 2 columns of 512 passes, since 1024 >= 1000 and 512 < 1000. A
  // width of 500 fails, because the second column would lie wholly outside.
  if (columns * tw < width || (columns - 1) * tw >= width || rows * th < height ||
      (rows - 1) * th >= height)
    return Verdict::Damaged;
  return Verdict::Sound;
}

Verdict Checker::check_overlay(const Item& item) {
  const QByteArray head = derivation_header(item, 20);
  Fields f{head, 0, head.size()};
  const quint32 version = f.u8(), flags = f.u8();
  // The eight bytes of canvas colour; the layer offsets after the size are not read.
  f.read(8);  // the canvas colour
  const int field = (flags & 1) ? 4 : 2;
  const quint64 width = f.read(field), height = f.read(field);
  const auto boxes = ispe(item);
  // An overlay needs at least one source, and each source must be a coded item.
  if (!f.ok || version != 0 || !boxes || width > 65536 || height > 65536 ||
      !says(item, *boxes, QSize(int(width), int(height))) || item.derived_from.isEmpty())
    return Verdict::Damaged;
  for (const quint32 id : item.derived_from) {
    const auto it = items_.constFind(id);
    if (it == items_.constEnd() || !is_coded(it->type)) return Verdict::Damaged;
  }
  return Verdict::Sound;
}

Verdict Checker::check_identity(const Item& item) {
  if (item.derived_from.size() != 1) return Verdict::Damaged;
  const auto it = items_.constFind(item.derived_from.first());
  // Only onto a coded image or a grid: a chain could loop.
  if (it == items_.constEnd() || !(is_coded(it->type) || it->type == "grid"))
    return Verdict::Damaged;
  return Verdict::Sound;
}

HeifBoxes Checker::run() {
  HeifBoxes out;
  // The top-level boxes up to meta; it comes first or soon after ftyp.
  qint64 at = 0;
  const qint64 file_size = file_.size();
  QByteArray meta;
  // At most 64 top-level boxes are looked at before meta.
  for (int boxes = 0; boxes < 64 && at + 8 <= file_size; ++boxes) {
    if (!file_.seek(at)) return out;
    // Sixteen bytes hold the size, the type and a possible 64-bit size.
    const QByteArray head = file_.read(16);
    if (head.size() < 8) return out;
    Fields f{head, 0, head.size()};
    quint64 size = f.u32();
    const QByteArray type = f.type();
    if (size == 1) size = f.read(8);
    else if (size == 0) size = quint64(file_size - at);
    // A box must cover its own header and end within the file.
    if (!f.ok || size < quint64(f.at) || size > quint64(file_size - at)) return out;
    if (type == "meta") {
      const qint64 body = qint64(size) - f.at;
      // A meta body over kMaxHeifMetaBytes is reported as TooManyItems without being read.
      if (body > kMaxHeifMetaBytes) {
        out.verdict = Verdict::TooManyItems;
        return out;
      }
      if (!file_.seek(at + f.at)) return out;
      meta = file_.read(body);
      if (meta.size() != body) return out;
      break;
    }
    at += qint64(size);
  }
  if (meta.isEmpty()) return out;
  if (!read_meta(meta)) {
    // A failure caused by a limit is reported as TooManyItems; every other failure is Damaged.
    out.verdict = too_many_ == Verdict::TooManyItems ? too_many_ : Verdict::Damaged;
    return out;
  }
  // With no primary item, or one of a type that is not an image, the default result is returned.
  if (!has_primary_ || !items_.contains(primary_) || !is_image(items_[primary_].type))
    return out;
  // Every item is checked, not only the primary's sources, and any one that is not Sound rejects
  // the file.
  for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
    Verdict v = Verdict::Sound;
    if (is_coded(it->type)) v = check_coded(*it);
    else if (it->type == "grid") v = check_grid(*it);
    else if (it->type == "iovl") v = check_overlay(*it);
    else if (it->type == "iden") v = check_identity(*it);
    if (v != Verdict::Sound) return out;
  }
  const Item* primary = &items_[primary_];
  // One step is enough: check_identity has made sure the source exists and is a coded item or a
  // grid.
  if (primary->type == "iden") primary = &items_[primary->derived_from.first()];
  out.tiles = primary->type == "grid" || primary->type == "iovl"
                  ? int(primary->derived_from.size())
                  : 1;
  out.largest_coded = largest_;
  out.chroma_format = widest_chroma_;
  out.derived = primary->type == "grid" || primary->type == "iovl";
  out.verdict = Verdict::Sound;
  return out;
}

}  // namespace

// A file that cannot be opened gives the default result.
HeifBoxes check_heif_boxes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return Checker(file).run();
}

}  // namespace vandrel
