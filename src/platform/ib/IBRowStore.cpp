/*
 * Stores fetched Firebird rows in packed bytes inside growing blocks, and decodes values on
 * demand. Reset works out from a message layout how each column is stored. Append measures a row,
 * takes room for it from Allocate, and copies the null bitmap and the column bytes. Value walks a
 * stored row to the wanted column, but first checks FValues, where rows given values by the
 * program are kept as QVariantLists. Reset must come before Append, because the slots and the
 * bitmap size come from it.
 */
#include "ib/IBRowStore.h"

#include "ib/RawBytes.h"

#include <ibase.h>
#include <algorithm>
#include <cstring>

namespace {

constexpr size_t KFirstBlock = 4 * 1024;
constexpr size_t KLastBlock = 1024 * 1024;
// The blob length always takes four bytes, since a blob can exceed what two bytes can count.
constexpr unsigned char KBlobLengthBytes = 4;

// A width of 1 or 2 reads that many bytes; any other width reads 4.
size_t ReadLength(const unsigned char* p, unsigned char lengthBytes)
{
    switch (lengthBytes) {
    case 1:
        return *p;
    case 2:
        return ReadRaw<quint16>(p);
    default:
        return ReadRaw<quint32>(p);
    }
}

unsigned char* WriteLength(unsigned char* p, size_t length, unsigned char lengthBytes)
{
    switch (lengthBytes) {
    case 1:
        // The cast keeps only the low bytes, so the caller must pick a width wide enough for the
        // length.
        return WriteRaw(p, static_cast<quint8>(length));
    case 2:
        return WriteRaw(p, static_cast<quint16>(length));
    default:
        return WriteRaw(p, static_cast<quint32>(length));
    }
}

bool IsNull(const unsigned char* bitmap, size_t column)
{
    // Reads bit column%8 of byte column/8. For example, column 10 is bit 2 of byte 1.
    return (bitmap[column / 8] >> (column % 8)) & 1u;
}

} // namespace

void TIBRowStore::Reset(const TIBMessageLayout& layout)
{
    Clear();
    FColumns = layout.Columns;
    FSlots.clear();
    for (const TIBColumnInfo& c : FColumns) {
        // The length of a VARCHAR takes one byte when the column cannot hold more than 255.
        const TKind kind = c.Type == SQL_VARYING ? TKind::Varying : c.Type == SQL_BLOB ? TKind::Blob : TKind::Fixed;
        // A VARCHAR of Length 100 gets one length byte and one of 300 gets two. Fixed columns
        // store no length.
        const unsigned char lengthBytes = kind == TKind::Blob      ? KBlobLengthBytes
                                          : kind == TKind::Fixed   ? 0
                                          : c.Length <= 0xFF       ? 1
                                                                   : 2;
        FSlots.push_back({kind, lengthBytes, c.Length, c.Offset, c.NullOffset});
    }
    // The bitmap has one bit per column, rounded up to whole bytes, so 9 columns need 2 bytes.
    FBitmapBytes = (FSlots.size() + 7) / 8;
}

void TIBRowStore::Clear()
{
    // Assigning fresh containers releases their memory as well as their contents.
    FRows = decltype(FRows)();
    FValues = decltype(FValues)();
    FBlocks = decltype(FBlocks)();
    FFree = nullptr;
    FLeft = 0;
    // The next block starts again at 4 KB.
    FNextBlock = KFirstBlock;
}

// A row never moves once stored: a new block starts when the current one has no room, and a
// row larger than the next block gets a block of its own.
unsigned char* TIBRowStore::Allocate(size_t size)
{
    if (size > FLeft) {
        // With FNextBlock at 4096 and a 10000-byte row, the block is 10000 bytes and the next one
        // will be 8192.
        const size_t block = std::max(FNextBlock, size);
        FBlocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(block));
        FNextBlock = std::min(FNextBlock * 2, KLastBlock);
        FFree = FBlocks.back().get();
        FLeft = block;
    }
    unsigned char* at = FFree;
    FFree += size;
    FLeft -= size;
    return at;
}

void TIBRowStore::Append(const unsigned char* buffer, Firebird::IAttachment* attachment,
                         Firebird::ITransaction* transaction)
{
    // A nonzero short at the null offset marks the column as null in the message.
    const auto null = [buffer](const TSlot& s) { return ReadRaw<short>(buffer + s.NullOffset) != 0; };
    FBlobs.clear();
    // The first pass only measures the row. Blobs are read here so their sizes are known, then
    // kept in FBlobs, in column order, for the copy pass.
    size_t size = FBitmapBytes;
    for (const TSlot& s : FSlots) {
        if (null(s))
            continue;
        switch (s.Kind) {
        case TKind::Fixed:
            size += s.Size;
            break;
        case TKind::Varying:
            size += s.LengthBytes + ReadRaw<unsigned short>(buffer + s.Offset);
            break;
        case TKind::Blob:
            FBlobs.push_back(ReadBlob(attachment, transaction, buffer + s.Offset));
            size += s.LengthBytes + static_cast<size_t>(FBlobs.back().size());
            break;
        }
    }

    unsigned char* row = Allocate(size);
    // The bitmap starts all clear; the loop sets one bit for each null column.
    std::memset(row, 0, FBitmapBytes);
    unsigned char* p = row + FBitmapBytes;
    auto blob = FBlobs.cbegin();
    for (size_t i = 0; i < FSlots.size(); ++i) {
        const TSlot& s = FSlots[i];
        if (null(s)) {
            row[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
            continue;
        }
        const unsigned char* data = buffer + s.Offset;
        switch (s.Kind) {
        case TKind::Fixed:
            std::memcpy(p, data, s.Size);
            p += s.Size;
            break;
        case TKind::Varying: {
            // In the message a VARCHAR is a 2-byte length followed by the bytes. The store
            // rewrites that length in the slot's own width.
            const unsigned short length = ReadRaw<unsigned short>(data);
            p = WriteLength(p, length, s.LengthBytes);
            std::memcpy(p, data + 2, length);
            p += length;
            break;
        }
        case TKind::Blob: {
            const auto length = static_cast<size_t>(blob->size());
            p = WriteLength(p, length, s.LengthBytes);
            std::memcpy(p, blob->constData(), length);
            p += length;
            ++blob;
            break;
        }
        }
    }
    FRows.push_back(row);
}

void TIBRowStore::AppendValues(const QVariantList& values)
{
    auto kept = std::make_unique<QVariantList>(values);
    // FValues grows to cover the new row. The row has no bytes, only a null pointer, so Value must
    // find it in FValues.
    FValues.resize(FRows.size() + 1);
    FRows.push_back(nullptr);
    FValues.back() = std::move(kept);
}

void TIBRowStore::SetValues(int row, const QVariantList& values)
{
    const auto r = static_cast<size_t>(row);
    auto kept = std::make_unique<QVariantList>(values);
    // FValues grows only far enough to reach this row.
    if (FValues.size() <= r)
        FValues.resize(r + 1);
    FValues[r] = std::move(kept);
}

// The bytes of the row stored last go back to its block, so that rows a filter rejects as they
// are fetched cost nothing.
void TIBRowStore::Remove(int row)
{
    const auto r = static_cast<size_t>(row);
    if (const unsigned char* bytes = FRows[r]) {
        const size_t size = RowSize(bytes);
        // Only the newest allocation can be reclaimed. Bytes of other removed rows stay unused in
        // their block until Clear.
        if (bytes + size == FFree) {
            FFree -= size;
            FLeft += size;
        }
    }
    FRows.erase(FRows.begin() + row);
    // FValues may be shorter than FRows, so it is trimmed only when it reaches the row.
    if (r < FValues.size())
        FValues.erase(FValues.begin() + row);
}

size_t TIBRowStore::SizeAt(const TSlot& slot, const unsigned char* data)
{
    if (slot.Kind == TKind::Fixed)
        return slot.Size;
    // A varying column occupies its length prefix plus the bytes that prefix counts.
    return slot.LengthBytes + ReadLength(data, slot.LengthBytes);
}

size_t TIBRowStore::RowSize(const unsigned char* row) const
{
    const unsigned char* p = row + FBitmapBytes;
    for (size_t i = 0; i < FSlots.size(); ++i)
        if (!IsNull(row, i))
            p += SizeAt(FSlots[i], p);
    return static_cast<size_t>(p - row);
}

QVariant TIBRowStore::Value(int row, int column) const
{
    const auto r = static_cast<size_t>(row);
    const auto c = static_cast<size_t>(column);
    // Values given by the program take precedence over the stored bytes.
    if (r < FValues.size() && FValues[r])
        return (*FValues[r])[column];
    const unsigned char* bitmap = FRows[r];
    if (IsNull(bitmap, c))
        return {};
    // A row has few columns: walking those before this one is cheaper than keeping offsets.
    const unsigned char* p = bitmap + FBitmapBytes;
    for (size_t i = 0; i < c; ++i)
        if (!IsNull(bitmap, i))
            p += SizeAt(FSlots[i], p);
    const TSlot& s = FSlots[c];
    if (s.Kind == TKind::Fixed)
        return DecodeValue(FColumns[c], p);
    // Varying and blob data start right after their length prefix.
    const auto* bytes = reinterpret_cast<const char*>(p + s.LengthBytes);
    const auto length = static_cast<qsizetype>(ReadLength(p, s.LengthBytes));
    return s.Kind == TKind::Varying ? DecodeText(FColumns[c], bytes, length) : DecodeBlob(FColumns[c], bytes, length);
}
