#pragma once

// The layout of a Firebird message (the row or parameter buffer of a statement) and the
// conversions between its fields and QVariant values.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace Firebird {
class IAttachment;
class IMessageMetadata;
class ITransaction;
}

// One field of a message, as the prepared statement describes it.
struct TIBColumnInfo {
    QString Name;     // the column's name in the result (its alias)
    QString Field;    // the source column, empty for an expression
    QString Relation; // the source table, empty for an expression
    unsigned Type = 0; // SQL_xxx without the nullable bit
    int SubType = 0;
    unsigned Length = 0; // bytes in the message
    int Scale = 0;
    unsigned CharSet = 0;
    unsigned Offset = 0;
    unsigned NullOffset = 0;

    // Declared length in characters for text, else the byte length.
    int CharLength() const;
    bool IsText() const;
    bool IsTextBlob() const;
};

struct TIBMessageLayout {
    std::vector<TIBColumnInfo> Columns;
    unsigned Length = 0;
};

TIBMessageLayout DescribeMessage(Firebird::IMessageMetadata* metadata);

// The bytes of a blob, read completely.
QByteArray ReadBlob(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                    const unsigned char* blobId);

// The value of a field of `buffer`. Blob fields need the attachment and transaction they
// were read in; without them a blob decodes as null.
QVariant DecodeField(const TIBColumnInfo& column, const unsigned char* buffer,
                     Firebird::IAttachment* attachment = nullptr, Firebird::ITransaction* transaction = nullptr);

// The pieces of DecodeField, for rows kept in another form than the message's.
// A non-null field whose data, as the message holds it, is at `data`; a blob (of which the
// message holds only the id) decodes as null.
QVariant DecodeValue(const TIBColumnInfo& column, const unsigned char* data);
// VARCHAR text of `length` bytes: QByteArray for OCTETS, else QString.
QVariant DecodeText(const TIBColumnInfo& column, const char* bytes, qsizetype length);
// Blob contents: QString for text blobs, else QByteArray.
QVariant DecodeBlob(const TIBColumnInfo& column, const char* bytes, qsizetype length);

// A parameter message built from QVariant values. Each value travels in the type that fits it
// (text as UTF8 VARCHAR, integers, doubles, dates...) and Firebird converts it to the declared
// type, with Firebird's own errors when it cannot. Metadata is rebuilt only when the shape of
// the values changes, so a statement executed again and again reuses it.
class TIBInputMessage {
public:
    TIBInputMessage() = default;
    ~TIBInputMessage();
    TIBInputMessage(const TIBInputMessage&) = delete;
    TIBInputMessage& operator=(const TIBInputMessage&) = delete;

    void Build(const TIBMessageLayout& declared, const std::vector<QVariant>& values,
               Firebird::IAttachment* attachment, Firebird::ITransaction* transaction);
    void Reset();

    Firebird::IMessageMetadata* Metadata() const { return FMetadata; }
    const unsigned char* Buffer() const { return reinterpret_cast<const unsigned char*>(FBuffer.constData()); }

private:
    struct TShape {
        unsigned Type = 0;
        int SubType = 0;
        unsigned Length = 0;
        int Scale = 0;
        unsigned CharSet = 0;
        bool operator==(const TShape&) const = default;
    };
    static TShape ShapeOf(const TIBColumnInfo& declared, const QVariant& value);
    void Rebuild(const std::vector<TShape>& shapes);

    Firebird::IMessageMetadata* FMetadata = nullptr;
    std::vector<TShape> FShapes;
    TIBMessageLayout FLayout;
    QByteArray FBuffer;
};
