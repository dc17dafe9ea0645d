#pragma once

#include "ib/IBMessage.h"

#include <QVariantList>
#include <memory>
#include <vector>

// The rows of a result, kept compactly. A fetched row is copied out of the Firebird message as a
// null bitmap followed by the data of each non-null column: fixed-size types at their size, CHAR
// as delivered, VARCHAR and blobs as length and bytes (blobs are read when the row is stored,
// while the transaction lives). Rows go into blocks that double from 4 KB up to 1 MB, so that a
// short result costs little and a long one wastes at most part of a block; a value is decoded
// when read. A row given values by the program (edited, inserted) keeps those instead.
class TIBRowStore {
public:
    // Empties the store for rows of `layout`.
    void Reset(const TIBMessageLayout& layout);
    void Clear();

    int Count() const { return static_cast<int>(FRows.size()); }
    // Stores the row of the message `buffer`; blobs are read through `attachment` and `transaction`.
    void Append(const unsigned char* buffer, Firebird::IAttachment* attachment, Firebird::ITransaction* transaction);
    // A row of these values after the last one.
    void AppendValues(const QVariantList& values);
    void SetValues(int row, const QVariantList& values);
    void Remove(int row);

    // The value of `column` (from 0) in `row`, as DecodeField gives it.
    QVariant Value(int row, int column) const;

private:
    enum class TKind : unsigned char { Fixed, Varying, Blob };
    // How a column is stored.
    struct TSlot {
        TKind Kind;
        unsigned char LengthBytes; // of the length before the bytes of a VARCHAR or blob, else 0
        unsigned Size;             // of a fixed-size column
        unsigned Offset;           // in the message
        unsigned NullOffset;
    };

    // Bytes of a stored non-null column.
    static size_t SizeAt(const TSlot& slot, const unsigned char* data);
    unsigned char* Allocate(size_t size);
    // Bytes of a stored row.
    size_t RowSize(const unsigned char* row) const;

    std::vector<TIBColumnInfo> FColumns;
    std::vector<TSlot> FSlots;
    size_t FBitmapBytes = 0;
    std::vector<QByteArray> FBlobs; // those of the row being stored

    std::vector<std::unique_ptr<unsigned char[]>> FBlocks;
    unsigned char* FFree = nullptr;
    size_t FLeft = 0;
    size_t FNextBlock = 0;

    std::vector<const unsigned char*> FRows;
    // The values given to rows by the program, by row; sized only as far as such rows go, so
    // that a result nobody edits pays nothing for them.
    std::vector<std::unique_ptr<QVariantList>> FValues;
};
